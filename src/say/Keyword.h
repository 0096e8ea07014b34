#pragma once

#include <string>
#include <string_view>
#include <vector>

// The word vocabulary and the tests every handler of words reads them with. Words are a text or
// none (nullptr here); they are a command when they contain "[", and name a keyword by containing
// it, closing "]" included. Tests are case-sensitive.
class Keyword {
public:
    static constexpr const char* Test = "[test]";
    static constexpr const char* Video = "[video]";
    static constexpr const char* Picture = "[photo]";
    static constexpr const char* Story = "[story]";
    static constexpr const char* Pause = "[pause]";
    static constexpr const char* Resume = "[resume]";
    static constexpr const char* Replay = "[replay]";
    static constexpr const char* Level_Increase = "[level+]";
    static constexpr const char* Level_Decrease = "[level-]";
    static constexpr const char* Free_ = "[free]";
    static constexpr const char* Control_ = "[control]";
    static constexpr const char* Watch_ = "[watch]";
    static constexpr const char* Attention_ = "[attention]";
    static constexpr const char* Rename_ = "[rename]";
    static constexpr const char* Do_Something_1 = "[do something 1]";
    static constexpr const char* Do_Something_2 = "[do something 2]";
    static constexpr const char* Switch_FOV = "[switch view]";
    static constexpr const char* Attach_Control = "[attach]";
    static constexpr const char* Detach_Control = "[detach]";
    static constexpr const char* Change_Face = "[face]";
    static constexpr const char* Build = "[image]";
    static constexpr const char* Set_Camera_Move_Speed_ = "[set camera move speed]";
    static constexpr const char* Set_Camera_Rotate_Speed_ = "[set camera rotate speed]";
    static constexpr const char* Set_Move_Joint_Rate_ = "[set move joint rate]";
    static constexpr const char* Set_Rotate_Joint_Rate_ = "[set rotate joint rate]";
    static constexpr const char* Move_Joint_ = "[move joint]";
    static constexpr const char* Move_Joint_By_ = "[move joint by]";
    static constexpr const char* Rotate_Joint_ = "[rotate joint]";
    static constexpr const char* Reset = "[reset]";
    static constexpr const char* Reset_Joint_ = "[reset joint]";
    static constexpr const char* Pose = "[pose]";
    static constexpr const char* Active = "[active]";
    static constexpr const char* Time_Stop = "[stop]";
    static constexpr const char* Time_In = "[start]";
    static constexpr const char* Action = "[action]";
    static constexpr const char* Action_Manager = "[action manager]";
    static constexpr const char* Act_ = "[act]";
    static constexpr const char* Stand = "[stand]";
    static constexpr const char* Sit = "[sit]";
    static constexpr const char* Left_Hand_Lay_Aside_ = "[left hand lay aside]";
    static constexpr const char* Right_Hand_Lay_Aside_ = "[right hand lay aside]";
    static constexpr const char* Left_Hand_Pick_Up_ = "[left hand pick up]";
    static constexpr const char* Right_Hand_Pick_Up_ = "[right hand pick up]";
    static constexpr const char* Left_Hand_Throw_Away_ = "[left hand throw away]";
    static constexpr const char* Right_Hand_Throw_Away_ = "[right hand throw away]";
    static constexpr const char* Move_To_ = "[move to]";
    static constexpr const char* Follow_ = "[follow]";
    static constexpr const char* Follow_Me_ = "[follow me]";
    static constexpr const char* Remove_Future_Control = "[remove future control]";
    static constexpr const char* Run = "[run]";
    static constexpr const char* Walk = "[walk]";
    static constexpr const char* Speed_Increase = "[speed+]";
    static constexpr const char* Speed_Decrease = "[speed-]";
    static constexpr const char* Set_Move_Speed_ = "[set move speed]";
    static constexpr const char* Set_Move_Acceleration_ = "[set move acceleration]";
    static constexpr const char* Set_Rotate_Speed_ = "[set rotate speed]";
    static constexpr const char* Set_Rotate_Acceleration_ = "[set rotate acceleration]";
    static constexpr const char* Set_MODE_Fly = "[fly]";
    static constexpr const char* Set_MODE_Ground = "[step]";
    static constexpr const char* Set_Language_English = "[set language english]";
    static constexpr const char* Set_Language_Native = "[set language native]";
    static constexpr const char* _Motion_By_OPT = "[_motion_by_opt]";
    static constexpr const char* _Motion_By_Inertial = "[_motion_by_inertial]";
    static constexpr const char* _Start_Input_Script = "[SIS]";
    static constexpr const char* _End_Input_Script = "[EIS]";
    static constexpr const char* Param_Hook_Hotkey_C = "{hook hotkey(c)}";
    static constexpr const char* Param_Hook_Hotkey_N = "{hook hotkey(n)}";
    static constexpr const char* Param_Auto_Cycle = "{auto-cycle}";

    // Whether words are a command (contain "[").
    static bool bHasKeyword(const std::string* words);
    // Whether words contain the keyword text (closing "]" included).
    static bool bHasKeywordOf(const std::string* words, std::string_view keyword);
    // The same test for an option text such as "{auto-cycle}".
    static bool bHasParamOf(const std::string* words, std::string_view param);
    // The text after the first "]"; words without "]" come back whole.
    static std::string getKeywordParam(const std::string& words);

    // A number parameter: the longest leading decimal number, NaN when there is none.
    static double readNumber(std::string_view text);
    // The parameter read as a number, when it is one other than 0 (out is left alone otherwise).
    static bool readNonZeroParam(const std::string& words, double& out);
    // A list parameter split at every ",".
    static std::vector<std::string> splitList(std::string_view text);

    // One braced group found by the option scan: its text between the braces, where it stood in
    // the words, and its value when it reads as a number (NaN otherwise).
    struct Option {
        std::string text;
        std::size_t position = 0;  // of its "{" in the words as they stood when it was found
        double number = 0;
        bool bNumber() const { return number == number; }
    };
    // Scans the braced groups of words from the left, removing each; rest (when given) receives
    // the words less every group found. The scan ends when a "{" or a "}" is missing, or when a
    // "}" stands before the first "{".
    static std::vector<Option> scanOptions(std::string_view words, std::string* rest = nullptr);
    // The first group that reads as a number, written as it stood ("{1.50}"); empty when none.
    static std::string firstNumberOption(std::string_view words);
};
