/*
 * Saves the store's story path before replacing it and restores it on destruction, so nested
 * guards unwind in reverse order.
 */
#include "support/file/ScopedStoryPath.h"

#include "support/file/GameSupportFile.h"

#include <utility>

ScopedStoryPath::ScopedStoryPath(GameSupportFile& store, std::optional<std::string> path)
    : store_(store), saved_(store.currentStoryPath()) {
    store_.setCurrentStoryPath(std::move(path));
}

ScopedStoryPath::~ScopedStoryPath() { store_.setCurrentStoryPath(std::move(saved_)); }
