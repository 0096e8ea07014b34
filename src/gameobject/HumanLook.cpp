/*
 * Derives the files to load from a character's look, so the list cannot drift from the pieces
 * worn.
 */
#include "gameobject/HumanLook.h"

#include <algorithm>

std::vector<std::string> HumanLook::textureIds() const {
    std::vector<std::string> ids;
    auto add = [&ids](const char* id) {
        // Compares text, not pointers, so equal ids from separate literals count once.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.emplace_back(id);
    };
    for (const Piece& p : body) add(p.texture);
    for (const Item& i : head) add(i.texture);
    return ids;
}

std::vector<std::string> HumanLook::requestedFiles() const {
    std::vector<std::string> files;
    for (const char* m : modelFiles) files.push_back(std::string(m) + ".awd");
    for (const std::string& t : textureIds()) files.push_back(t + ".atf");
    return files;
}
