#pragma once

#include "script/GameBuildScript.h"
#include "script/GameInputScript.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class GameLevel;

// The two scripts of the current level: the build script (one line per built object, rebuilt
// when the level becomes current) and the input scripts (one recording per script player, read
// back at the level time on every tick). Both live in memory from gotToBeCurrent on and reach
// the story only when a save is asked for.
class GameScriptManager {
public:
    explicit GameScriptManager(GameLevel* gameLevel);
    virtual ~GameScriptManager();

    GameScriptManager(const GameScriptManager&) = delete;
    GameScriptManager& operator=(const GameScriptManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

    static std::string getBuildScriptPath(int gameLevelIndex);
    static std::string getInputScriptPath(int gameLevelIndex);
    // The eight class aliases of the two script files; done once for the run, before any load.
    static void registerClassAliases();

    // Loads both scripts and rebuilds the built objects, in line order.
    virtual void gotToBeCurrent();

    GameBuildScript& levelBuildScript() { return levelBuildScript_; }
    const GameBuildScript& levelBuildScript() const { return levelBuildScript_; }
    void loadBuildScript();
    // Refreshes every line from its live object, then writes the file; false when the write failed.
    virtual bool saveBuildScript();
    void loadInputScript();
    // Writes every input script (cursors are not stored); false when the write failed.
    virtual bool saveInputScript();

    // Replay at the current level time. The words point into the script: read them before the
    // same player's script is written again.
    const std::string* getInputScriptSayForNow(const std::string& name);
    bool bInputScriptOptDownForNow(const std::string& name, int keyCodeOrder);
    bool bInputScriptOptTapForNow(const std::string& name, int keyCodeOrder);

    // Recording at the current level time.
    void updateInputScriptForSayForNow(const std::string& name, const std::string* words);
    // Records the eight tracks from the live held states of W A S D I J K L (1 is held).
    void updateInputScriptForOptForNow(const std::string& name);
    void updateInputScriptForOptForNow(const std::string& name, const std::array<int, GameInputScript::KEY_COUNT>& held);
    void markStartInputScriptForSayForNow(const std::string& name);
    void markEndInputScriptForSayForNow(const std::string& name);
    void removeInputScriptFromNowOn(const std::string& name);
    void removeInputScript(const std::string& name);

    const std::map<std::string, GameInputScript>& levelInputScript_d() const { return levelInputScript_d_; }

protected:
    // The level time every operation reads; tests may drive it directly.
    virtual int currentLevelTime() const;
    // Tells the player something went wrong with the level's files.
    virtual void report(const std::string& message);

private:
    struct Player {
        GameInputScript* script;
        GameInputScriptIndex* index;
    };
    // The player's script and cursors, created when missing; cursors set back when the clock was.
    Player player(const std::string& name, int t);
    int optState(const std::vector<GISOptSubElement>& track, std::size_t& cursor, int t) const;
    // optState for the player's key now; 3 (nothing more on the track) for a key out of range.
    int optStateForNow(const std::string& name, int keyCodeOrder);
    static void recordKeyUp(std::vector<GISOptSubElement>& track, std::size_t& cursor, int t);
    static void recordKeyHeld(std::vector<GISOptSubElement>& track, std::size_t& cursor, int t);
    void mark(const std::string& name, const char* mark, const char* opposite);
    // Reads a script file and hands it to decode; a file that cannot be read or decoded is kept
    // aside under its name plus ".bad" and reported, and decode's work is dropped.
    void loadScriptFile(const std::string& path, const std::function<bool(const wk::amf::Value&)>& decode);
    void rebuild();

    GameLevel* gameLevel_;
    GameBuildScript levelBuildScript_;
    std::map<std::string, GameInputScript> levelInputScript_d_;
    std::map<std::string, GameInputScriptIndex> levelInputScriptIndex_d_;
    // A player asks several times per tick; map entries stay put while others are added.
    std::string lastName_;
    Player lastPlayer_{nullptr, nullptr};
};
