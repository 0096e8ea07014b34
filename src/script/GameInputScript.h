#pragma once

#include "platform/bytes/AmfValue.h"

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

// One say event of an input script: the words said at a level time (ms).
struct GISSaySubElement {
    int levelTime = 0;
    std::optional<std::string> words;
};

// One hold interval of a key: held from startLevelTime, released at endLevelTime. The largest int
// as end marks an open interval (held from its start on, no release recorded).
struct GISOptSubElement {
    static constexpr int OPEN_END = INT_MAX;
    int startLevelTime = 0;
    int endLevelTime = OPEN_END;
    bool bOpen() const { return endLevelTime == OPEN_END; }
    bool operator==(const GISOptSubElement&) const = default;
};

// The recording of one script player: its say events in increasing time, and one track of hold
// intervals per logical key W A S D I J K L in increasing start time.
class GameInputScript {
public:
    static constexpr int KeyIndex_W = 0;
    static constexpr int KeyIndex_A = 1;
    static constexpr int KeyIndex_S = 2;
    static constexpr int KeyIndex_D = 3;
    static constexpr int KeyIndex_I = 4;
    static constexpr int KeyIndex_J = 5;
    static constexpr int KeyIndex_K = 6;
    static constexpr int KeyIndex_L = 7;
    static constexpr int KEY_COUNT = 8;
    // The logical key codes of the tracks, in key order.
    static constexpr std::array<int, KEY_COUNT> KEY_CODES = {87, 65, 83, 68, 73, 74, 75, 76};
    static constexpr std::array<const char*, KEY_COUNT> TRACK_NAMES = {"opt_W_v", "opt_A_v", "opt_S_v", "opt_D_v",
                                                                      "opt_I_v", "opt_J_v", "opt_K_v", "opt_L_v"};
    // Bounds on what a stored script may hold; files come from other people's stories.
    static constexpr std::size_t MAX_WORDS_LENGTH = 65536;

    std::vector<GISSaySubElement> say_v;
    std::array<std::vector<GISOptSubElement>, KEY_COUNT> opt_v;

    // The track of a key order; nullptr outside 0..7.
    std::vector<GISOptSubElement>* getOpt_v(int keyCodeOrder);
    const std::vector<GISOptSubElement>* getOpt_v(int keyCodeOrder) const;

    // The stored shape: a "GameInputScript" object with typed vectors.
    wk::amf::Value toAmf() const;
    // Reads the stored shape; a value of any other shape (wrong aliases, times out of order,
    // overlapping or empty intervals, over-long words) raises PlatformError saying what is wrong.
    static GameInputScript fromAmf(const wk::amf::Value& value);
};

// The replay and recording cursors of one script, never stored. lastLevelTime lets the cursors
// follow the level clock when it is set back.
struct GameInputScriptIndex {
    std::size_t say_index = 0;
    std::array<std::size_t, GameInputScript::KEY_COUNT> opt_index{};
    int lastLevelTime = INT_MIN;
};
