#pragma once

#include "platform/bytes/AmfValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A level's build script: one line per built object, in the order of building. A line has
// sixteen fields, each ended by ";".
class GameBuildScript {
public:
    static constexpr const char* BUILD_SPLIT_TAG = ";";
    // Bounds on what a stored script may hold; files come from other people's stories.
    static constexpr std::size_t MAX_LINES = 100000;
    static constexpr std::size_t MAX_LINE_LENGTH = 4096;

    std::vector<std::string> buildScript_v;

    // Field i of a line as written ("" past the last field that ends with ";").
    static std::string getField(std::string_view line, int index);
    static std::string getBuildClassAlias(std::string_view line) { return getField(line, 0); }
    static std::string getUniqueName(std::string_view line) { return getField(line, 1); }
    static std::string getNickname(std::string_view line) { return getField(line, 2); }

    // Removes the first line whose unique name is uniqueName; false when there is none.
    bool removeLineOf(std::string_view uniqueName);

    // The stored shape: a "GameBuildScript" object whose buildScript_v is a vector of texts.
    wk::amf::Value toAmf() const;
    // None when the value is no GameBuildScript; a GameBuildScript of another inner shape (lines
    // that are not texts, too many or too long) raises PlatformError saying what is wrong.
    static std::optional<GameBuildScript> fromAmf(const wk::amf::Value& value);
};
