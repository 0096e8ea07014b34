#pragma once

#include <optional>
#include <string>

// The answer of one opening of the file browser.
struct MobFileBrowserEvent {
    static constexpr const char* OK = "MobFileBrowserEvent_Ok";
    static constexpr const char* CANCEL = "MobFileBrowserEvent_Cancel";

    std::string type;
    // Both set for OK only: the folder shown, and the text of the input exactly as typed.
    std::optional<std::string> dirPath;
    std::optional<std::string> fileName;
};

// What the browser lists: a description (the input's placeholder) and extension patterns
// separated by ";", such as "*.zip". A single pattern matches its case exactly and a clicked
// file gives its name without the extension; several match in any case and give the whole name.
struct MobFileFilter {
    std::string description;
    std::string extension;
};
