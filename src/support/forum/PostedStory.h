#pragma once

#include <string>

// One story of the forum's list, as the forum screen shows it and downloads it.
struct PostedStory {
    std::string createdAt;    // "2026-12-27 18:04:11"
    std::string name;         // the server's name of the package file; the local folder's name
    std::string url;          // where the package is fetched from
    std::string description;
};
