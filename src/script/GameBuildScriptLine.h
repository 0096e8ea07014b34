#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One line of a level's build script: sixteen fields, each ended by ";" (also the last), no
// escaping. Fields: class alias; unique name; nickname; cloned texture path; position x, y, z;
// rotation x, y, z (degrees); scale x, y, z; red, green, blue offset.
struct GameBuildScriptLine {
    static constexpr char BUILD_SPLIT_TAG = ';';
    static constexpr std::size_t FIELD_COUNT = 16;

    std::string classAlias;
    std::string uniqueName;
    std::string nickname;
    std::string clonedTexturePath;
    std::array<double, 3> position{0.0, 0.0, 0.0};
    std::array<double, 3> rotation{0.0, 0.0, 0.0};
    std::array<double, 3> scale{1.0, 1.0, 1.0};
    std::array<double, 3> colorOffset{0.0, 0.0, 0.0};

    // None when the line has fewer than sixteen fields, or when its unique name (or a non-empty
    // texture path) is no plain file name: those become file names of the story.
    static std::optional<GameBuildScriptLine> parse(std::string_view line);
    // The text of the line. A ";" in the nickname is written as "," so the line keeps its
    // sixteen fields.
    std::string write() const;
    // Appends the text to out (reusing its capacity).
    void writeTo(std::string& out) const;

    // Fields of a line as written ("" past the last).
    static std::string getBuildClassAlias(std::string_view line) { return field(line, 0); }
    static std::string getUniqueName(std::string_view line) { return field(line, 1); }
    static std::string getNickname(std::string_view line) { return field(line, 2); }
    static std::string field(std::string_view line, std::size_t index);
    static std::vector<std::string_view> split(std::string_view line);

    // The shortest decimal text that reads back to the same value: whole values below 1e21
    // without a point, exponent form below 0.000001 and from 1e21 on ("1e-7", "1e+21"), NaN as
    // "NaN", infinities as "Infinity" and "-Infinity".
    static std::string formatNumber(double value);
    static void appendNumber(std::string& out, double value);
    // The longest leading decimal number of the text (white space skipped; sign, digits,
    // fraction, exponent); NaN when there is none. "inf", "nan" and hexadecimal text are none.
    static double parseNumber(std::string_view text);
};
