#pragma once

#include <optional>
#include <string>

class GameSupportFile;

// Sets the store's current story path for one operation and puts the previous one back on
// every way out, exceptions included.
class ScopedStoryPath {
public:
    ScopedStoryPath(GameSupportFile& store, std::optional<std::string> path);
    ~ScopedStoryPath();
    ScopedStoryPath(const ScopedStoryPath&) = delete;
    ScopedStoryPath& operator=(const ScopedStoryPath&) = delete;

private:
    GameSupportFile& store_;
    std::optional<std::string> saved_;
};
