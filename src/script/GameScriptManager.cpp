/*
 * Loads, replays, records and saves a level's two scripts: the build script, whose lines become
 * live objects, and the input scripts, one per named player. Becoming current loads both and then
 * builds the objects; saving the build script first refreshes its lines from the live objects.
 * Replay and recording share player(), which hands out a script with its cursors for the current
 * level time. Cursors move forward with the clock and start over when it goes back. This works
 * only while events and intervals stay sorted by time, so each insert and erase must keep that
 * order.
 */
#include "script/GameScriptManager.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "gamepad/GamepadManager.h"
#include "obj/base/GameObject.h"
#include "obj/system/GameObjectManager.h"
#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/PlatformError.h"
#include "platform/files/PathSafety.h"
#include "platform/text/Html.h"
#include "script/GameBuildClassTable.h"
#include "support/core/GameSupport.h"

#include <cstdio>

namespace {

// The two marks are put into the words of a say event, where mark() swaps one for the other.
constexpr const char* kStartMark = "[SIS]";
constexpr const char* kEndMark = "[EIS]";
constexpr std::size_t kMaxPlayers = 10000;

// Recorded words are cut to what a stored script may hold, so a saved script always reads back.
std::string storable(const std::string& words) {
    if (words.size() <= GameInputScript::MAX_WORDS_LENGTH) return words;
    // The cut steps back over UTF-8 continuation bytes so that no character is split. If a
    // three-byte character starts at byte 65535, byte 65536 is a continuation byte and the cut
    // moves to 65535, dropping the whole character.
    std::size_t cut = GameInputScript::MAX_WORDS_LENGTH;
    while (cut > 0 && (static_cast<unsigned char>(words[cut]) >> 6) == 2) --cut;
    return words.substr(0, cut);
}

// Null when there is no level or no game. A non-null result therefore proves that the level is
// set, which the save methods rely on when they read its index.
GameSupport* supportOf(GameLevel* level) {
    return level && level->game() ? level->game()->gameSupport() : nullptr;
}

}  // namespace

GameScriptManager::GameScriptManager(GameLevel* gameLevel) : gameLevel_(gameLevel) { registerClassAliases(); }

GameScriptManager::~GameScriptManager() = default;

std::string GameScriptManager::getBuildScriptPath(int gameLevelIndex) {
    return "levelscript_" + std::to_string(gameLevelIndex) + "_b.dat";
}

std::string GameScriptManager::getInputScriptPath(int gameLevelIndex) {
    return "levelscript_" + std::to_string(gameLevelIndex) + "_i.dat";
}

void GameScriptManager::registerClassAliases() {
    static const char* const kAliases[] = {"Vector.<String>",
                                           "GameBuildScript",
                                           "GISOptSubElement",
                                           "GISSaySubElement",
                                           "Vector.<GISSaySubElement>",
                                           "Vector.<GISOptSubElement>",
                                           "Vector.<Vector.<GISOptSubElement>>",
                                           "GameInputScript"};
    for (const char* alias : kAliases) wk::amf::AmfAliasRegistry::global().registerClassAlias(alias);
}

int GameScriptManager::currentLevelTime() const { return gameLevel_ ? gameLevel_->levelTime() : 0; }

// The message can hold names taken from a script, so it is escaped for the dialog; stderr gets it
// as it is.
void GameScriptManager::report(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    if (gameLevel_ && gameLevel_->game() && gameLevel_->game()->gameInfoManager())
        gameLevel_->game()->gameInfoManager()->setRenderDialog(wk::escapeHtml(message));
}

// The build script must be loaded before rebuild, which works on levelBuildScript_ and would
// otherwise build the lines held from before.
void GameScriptManager::gotToBeCurrent() {
    loadBuildScript();
    loadInputScript();
    rebuild();
}

void GameScriptManager::loadScriptFile(const std::string& path, const std::function<bool(const wk::amf::Value&)>& decode) {
    GameSupport* support = supportOf(gameLevel_);
    if (!support) return;
    // A script that cannot be read, or is of another type, is kept aside by the store (so the
    // level's next save does not destroy it), named once, and the level starts without it.
    support->loadUsableObject(path, decode);
}

void GameScriptManager::loadBuildScript() {
    // Cleared first, so a level without a usable file starts empty and does not keep the lines
    // loaded before.
    levelBuildScript_ = GameBuildScript();
    const int index = gameLevel_ ? gameLevel_->currentIndex() : 0;
    loadScriptFile(getBuildScriptPath(index), [this](const wk::amf::Value& value) {
        std::optional<GameBuildScript> script = GameBuildScript::fromAmf(value);
        if (!script) return false;
        levelBuildScript_ = std::move(*script);
        return true;
    });
}

void GameScriptManager::loadInputScript() {
    // lastPlayer_ points into the two maps cleared next, so it is dropped with them.
    lastPlayer_ = {nullptr, nullptr};
    levelInputScript_d_.clear();
    levelInputScriptIndex_d_.clear();
    const int index = gameLevel_ ? gameLevel_->currentIndex() : 0;
    loadScriptFile(getInputScriptPath(index), [this](const wk::amf::Value& value) {
        const wk::amf::Dictionary* d = value.asDictionary();
        if (!d) return false;
        if (d->entries.size() > kMaxPlayers) throw wk::PlatformError("input script: too many players");
        // Scripts are decoded into a local map, so a fault in the tenth player throws before any
        // of the first nine reaches levelInputScript_d_.
        std::map<std::string, GameInputScript> scripts;
        for (const auto& [key, script] : d->entries) {
            const wk::amf::Text* name = key.asString();
            if (!name) throw wk::PlatformError("input script: a player name is not a text");
            scripts[*name] = GameInputScript::fromAmf(script);
        }
        levelInputScript_d_ = std::move(scripts);
        return true;
    });
}

// Builds an object for each line and gathers the problems into one report. A line with an unsafe
// name is dropped for good. A line whose class is unknown, whose name is taken or whose build
// fails is kept, so the next save still writes it.
void GameScriptManager::rebuild() {
    if (!gameLevel_ || !gameLevel_->gameObjectManager()) return;
    GameObjectManager& registry = *gameLevel_->gameObjectManager();
    std::vector<std::string> problems;
    std::vector<std::string> kept;
    kept.reserve(levelBuildScript_.buildScript_v.size());
    // The loop walks a copy, because a build that appends to buildScript_v could move the strings
    // it is reading.
    const std::vector<std::string> lines = levelBuildScript_.buildScript_v;
    for (const std::string& line : lines) {
        const std::string alias = GameBuildScript::getBuildClassAlias(line);
        const std::string name = GameBuildScript::getUniqueName(line);
        // Unique names become file names of the object's texture and setting.
        if (!wk::isPlainFileName(name)) {
            problems.push_back("a built object with the unsafe name \"" + name + "\" is removed");
            continue;
        }
        kept.push_back(line);
        const GameBuildClassTable::BuildClass* buildClass = GameBuildClassTable::find(alias);
        if (!buildClass || !buildClass->buildObject || !buildClass->build) {
            problems.push_back("\"" + name + "\" has the unknown class \"" + alias + "\"");
            continue;
        }
        if (registry.findByName(name)) {
            problems.push_back("\"" + name + "\" is already in the level");
            continue;
        }
        // A PlatformError from one object becomes a problem text, and the remaining lines are
        // still built.
        try {
            std::unique_ptr<GameObject> object = buildClass->buildObject(line, gameLevel_);
            if (!object || !buildClass->build(std::move(object), line))
                problems.push_back("\"" + name + "\" cannot be built");
        } catch (const wk::PlatformError& error) {
            problems.push_back("\"" + name + "\" cannot be built: " + error.what());
        }
    }
    // Lines appended while building (none are expected) stay behind the kept ones.
    for (std::size_t i = lines.size(); i < levelBuildScript_.buildScript_v.size(); ++i)
        kept.push_back(levelBuildScript_.buildScript_v[i]);
    levelBuildScript_.buildScript_v = std::move(kept);
    if (problems.empty()) return;
    std::string message = getBuildScriptPath(gameLevel_->currentIndex()) + ": ";
    // At most three problems are spelled out: five give three texts and "and 2 more".
    const std::size_t shown = std::min<std::size_t>(problems.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) message += (i ? "; " : "") + problems[i];
    if (problems.size() > shown) message += "; and " + std::to_string(problems.size() - shown) + " more";
    report(message + ".");
}

// Brings each line up to date from its live object, then stores the script. The lines in memory
// are refreshed even when there is no support to save through and the result is false.
bool GameScriptManager::saveBuildScript() {
    if (gameLevel_ && gameLevel_->gameObjectManager()) {
        const GameObjectManager& registry = *gameLevel_->gameObjectManager();
        for (std::string& line : levelBuildScript_.buildScript_v) {
            const GameObject* live = registry.findByName(GameBuildScript::getUniqueName(line));
            const GameBuildClassTable::BuildClass* buildClass =
                GameBuildClassTable::find(GameBuildScript::getBuildClassAlias(line));
            // Without a live object or a usable class the line keeps its last text, so objects
            // that could not be built survive the save.
            if (!live || !buildClass || !buildClass->getBuildScriptWords) continue;
            if (std::optional<std::string> words = buildClass->getBuildScriptWords(*live)) line = std::move(*words);
        }
    }
    GameSupport* support = supportOf(gameLevel_);
    if (!support) return false;
    return support->saveObject(levelBuildScript_.toAmf(), getBuildScriptPath(gameLevel_->currentIndex()));
}

bool GameScriptManager::saveInputScript() {
    GameSupport* support = supportOf(gameLevel_);
    if (!support) return false;
    std::vector<std::pair<wk::amf::Value, wk::amf::Value>> entries;
    entries.reserve(levelInputScript_d_.size());
    // player() adds an entry for a name it has not met, so a player who was merely asked about is
    // saved too, with empty tracks.
    for (const auto& [name, script] : levelInputScript_d_) entries.emplace_back(wk::amf::Value(name), script.toAmf());
    return support->saveObject(wk::amf::Value::dictionary(std::move(entries)),
                               getInputScriptPath(gameLevel_->currentIndex()));
}

// Finds or creates the script and cursors of a name. The last pair is remembered, so repeated
// calls for one player skip both map lookups. The remembered pointers need containers that leave
// entries in place when others are added, as std::map does, and must be reset wherever entries are
// removed.
GameScriptManager::Player GameScriptManager::player(const std::string& name, int t) {
    if (!lastPlayer_.script || name != lastName_) {
        lastPlayer_ = {&levelInputScript_d_[name], &levelInputScriptIndex_d_[name]};
        lastName_ = name;
    }
    GameInputScript& script = *lastPlayer_.script;
    GameInputScriptIndex& index = *lastPlayer_.index;
    // The clock went back (time in after a time stop): scan again from the start, so every
    // element at the new time is found and recording inserts in order.
    if (t < index.lastLevelTime) index = GameInputScriptIndex();
    // Stored on each call, so the next call for this player can tell whether the clock went back.
    index.lastLevelTime = t;
    return {&script, &index};
}

// Gives 0 while an interval holds t, 1 when one ends exactly at t, 2 when the next one is still to
// come and 3 when none is left. For a single interval 100-200, time 50 gives 2, 100 and 150 give
// 0, 200 gives 1 and 201 gives 3. The cursor passes only intervals that ended before t, so asking
// again at the same time gives the same answer.
int GameScriptManager::optState(const std::vector<GISOptSubElement>& track, std::size_t& cursor, int t) const {
    while (cursor < track.size()) {
        const GISOptSubElement& e = track[cursor];
        if (e.endLevelTime < t) {
            ++cursor;
            continue;
        }
        // Tested before the start, so at 200 the touching intervals 100-200 and 200-300 give 1,
        // and from 201 on 0.
        if (e.endLevelTime == t) return 1;
        if (e.startLevelTime <= t) return 0;
        return 2;
    }
    return 3;
}

// Words are returned only at their exact time: if the clock steps from 490 to 510, an event at 500
// is passed over. The pointer leads into the script, so it must not be kept across a change to the
// say events.
const std::string* GameScriptManager::getInputScriptSayForNow(const std::string& name) {
    const int t = currentLevelTime();
    Player p = player(name, t);
    std::vector<GISSaySubElement>& says = p.script->say_v;
    std::size_t& cursor = p.index->say_index;
    while (cursor < says.size() && says[cursor].levelTime < t) ++cursor;
    if (cursor < says.size() && says[cursor].levelTime == t && says[cursor].words) return &*says[cursor].words;
    return nullptr;
}

int GameScriptManager::optStateForNow(const std::string& name, int keyCodeOrder) {
    // An order out of range answers like a finished track, before player() could create an entry
    // for the name.
    if (keyCodeOrder < 0 || keyCodeOrder >= GameInputScript::KEY_COUNT) return 3;
    const int t = currentLevelTime();
    Player p = player(name, t);
    const auto k = static_cast<std::size_t>(keyCodeOrder);
    return optState(p.script->opt_v[k], p.index->opt_index[k], t);
}

// False at the release time itself, where the state is 1 and bInputScriptOptTapForNow answers true
// instead.
bool GameScriptManager::bInputScriptOptDownForNow(const std::string& name, int keyCodeOrder) {
    return optStateForNow(name, keyCodeOrder) == 0;
}

bool GameScriptManager::bInputScriptOptTapForNow(const std::string& name, int keyCodeOrder) {
    return optStateForNow(name, keyCodeOrder) == 1;
}

// Sets the words at the current time, replacing an event already there; null words delete that
// event.
void GameScriptManager::updateInputScriptForSayForNow(const std::string& name, const std::string* words) {
    const int t = currentLevelTime();
    Player p = player(name, t);
    std::vector<GISSaySubElement>& says = p.script->say_v;
    std::size_t& cursor = p.index->say_index;
    while (cursor < says.size() && says[cursor].levelTime < t) ++cursor;
    if (cursor < says.size() && says[cursor].levelTime == t) {
        if (words) {
            says[cursor].words = storable(*words);
        } else {
            says.erase(says.begin() + static_cast<std::ptrdiff_t>(cursor));
        }
        return;
    }
    // Events before the cursor are earlier than t and the one at it is later, so inserting here
    // keeps the order. The cursor then stands on the new event, and replay at the same time finds
    // it.
    if (words) says.insert(says.begin() + static_cast<std::ptrdiff_t>(cursor), GISSaySubElement{t, storable(*words)});
}

// Puts markText into the event at the current time, creating the event if needed. The first
// opposite mark is replaced where it stands, so "hi[EIS]" marked as start becomes "hi[SIS]".
// Without one, the mark goes to the end unless it is already there, so marking twice adds nothing.
void GameScriptManager::mark(const std::string& name, const char* markText, const char* opposite) {
    const int t = currentLevelTime();
    Player p = player(name, t);
    std::vector<GISSaySubElement>& says = p.script->say_v;
    std::size_t& cursor = p.index->say_index;
    while (cursor < says.size() && says[cursor].levelTime < t) ++cursor;
    if (cursor < says.size() && says[cursor].levelTime == t) {
        std::string words = says[cursor].words.value_or(std::string());
        const std::size_t at = words.find(opposite);
        if (at != std::string::npos) words.replace(at, std::char_traits<char>::length(opposite), markText);
        if (words.find(markText) == std::string::npos) words = storable(words + markText);
        says[cursor].words = std::move(words);
        return;
    }
    says.insert(says.begin() + static_cast<std::ptrdiff_t>(cursor), GISSaySubElement{t, std::string(markText)});
}

void GameScriptManager::markStartInputScriptForSayForNow(const std::string& name) { mark(name, kStartMark, kEndMark); }

void GameScriptManager::markEndInputScriptForSayForNow(const std::string& name) { mark(name, kEndMark, kStartMark); }

// Records that the key is up at t, overwriting what the track says about that time. An interval
// begun earlier is closed or shortened to end at t: released at 250, both an open one from 100 and
// 100-400 become 100-250. Intervals that ended before t are passed, and those starting later stay
// until the clock reaches them.
void GameScriptManager::recordKeyUp(std::vector<GISOptSubElement>& track, std::size_t& cursor, int t) {
    while (cursor < track.size()) {
        GISOptSubElement& e = track[cursor];
        if (e.startLevelTime < t) {
            if (e.bOpen()) {
                e.endLevelTime = t;
                // Intervals the open one reached over and that are not yet absorbed would now
                // overlap it; what starts at or before the release goes.
                const auto next = track.begin() + static_cast<std::ptrdiff_t>(cursor) + 1;
                auto last = next;
                while (last != track.end() && last->startLevelTime <= t) ++last;
                track.erase(next, last);
                return;
            }
            if (e.endLevelTime >= t) {
                e.endLevelTime = t;
                return;
            }
            ++cursor;
            continue;
        }
        if (e.startLevelTime == t) {
            // Ending this interval at t would leave it empty, so it goes. The next one slides into
            // the cursor's place, so the cursor must not advance.
            track.erase(track.begin() + static_cast<std::ptrdiff_t>(cursor));
            continue;
        }
        return;
    }
}

// Records that the key is held at t by leaving an open interval that covers t. With 100-200 and
// 300-400, holding at 150 opens the first and leaves the second alone. Still held at 310, the open
// interval absorbs the second; released at 250 instead, the track becomes 100-250 and 300-400.
// Older recording is thus lost only as far as the clock has come.
void GameScriptManager::recordKeyHeld(std::vector<GISOptSubElement>& track, std::size_t& cursor, int t) {
    while (true) {
        if (cursor >= track.size()) {
            track.push_back(GISOptSubElement{t, GISOptSubElement::OPEN_END});
            return;
        }
        GISOptSubElement& e = track[cursor];
        if (e.startLevelTime > t) {
            track.insert(track.begin() + static_cast<std::ptrdiff_t>(cursor), GISOptSubElement{t, GISOptSubElement::OPEN_END});
            return;
        }
        if (e.bOpen()) {
            const auto next = track.begin() + static_cast<std::ptrdiff_t>(cursor) + 1;
            auto last = next;
            while (last != track.end() && last->startLevelTime <= t) ++last;
            track.erase(next, last);
            return;
        }
        if (e.endLevelTime < t) {
            ++cursor;
            continue;
        }
        // This closed interval holds t or ends at it, so it is extended rather than followed by a
        // new one. The loop runs once more, now into the open branch, which absorbs later
        // intervals and returns.
        e.endLevelTime = GISOptSubElement::OPEN_END;
    }
}

void GameScriptManager::updateInputScriptForOptForNow(const std::string& name) {
    std::array<int, GameInputScript::KEY_COUNT> held{};
    // Keys start as -1, so without a gamepad manager each one is recorded as not held.
    held.fill(-1);
    const GamepadManager* pad = gameLevel_ && gameLevel_->game() ? gameLevel_->game()->gamepadManager() : nullptr;
    if (pad)
        for (int k = 0; k < GameInputScript::KEY_COUNT; ++k) held[k] = pad->getStateGameDown(GameInputScript::KEY_CODES[k]);
    updateInputScriptForOptForNow(name, held);
}

void GameScriptManager::updateInputScriptForOptForNow(const std::string& name,
                                                      const std::array<int, GameInputScript::KEY_COUNT>& held) {
    const int t = currentLevelTime();
    Player p = player(name, t);
    for (std::size_t k = 0; k < GameInputScript::KEY_COUNT; ++k) {
        // A state other than 1 counts as up. Key-up must run for idle keys too, since that is what
        // clears an older recording as the clock passes over it.
        if (held[k] == 1) {
            recordKeyHeld(p.script->opt_v[k], p.index->opt_index[k], t);
        } else {
            recordKeyUp(p.script->opt_v[k], p.index->opt_index[k], t);
        }
    }
}

// Drops what lies after the current time but keeps what touches it. At 200, say events at 100, 200
// and 300 lose the last, and a track of 100-300 and 400-500 keeps 100-300 whole, its end not cut
// to 200.
void GameScriptManager::removeInputScriptFromNowOn(const std::string& name) {
    const int t = currentLevelTime();
    Player p = player(name, t);
    std::vector<GISSaySubElement>& says = p.script->say_v;
    std::size_t& cursor = p.index->say_index;
    while (cursor < says.size() && says[cursor].levelTime < t) ++cursor;
    // The event at the current time stays, so the first one erased is the one after it.
    const std::size_t keepSays = cursor < says.size() && says[cursor].levelTime == t ? cursor + 1 : cursor;
    says.erase(says.begin() + static_cast<std::ptrdiff_t>(std::min(keepSays, says.size())), says.end());
    for (std::size_t k = 0; k < GameInputScript::KEY_COUNT; ++k) {
        std::vector<GISOptSubElement>& track = p.script->opt_v[k];
        std::size_t& c = p.index->opt_index[k];
        while (c < track.size() && track[c].endLevelTime < t) ++c;
        std::size_t keep = c;
        if (c < track.size() && track[c].startLevelTime <= t) keep = c + 1;  // ends at t or holds t
        track.erase(track.begin() + static_cast<std::ptrdiff_t>(std::min(keep, track.size())), track.end());
    }
}

void GameScriptManager::removeInputScript(const std::string& name) {
    // The remembered pointers may lead to the entries erased next. With a null script, player()
    // looks the name up again, even if it equals lastName_.
    lastPlayer_ = {nullptr, nullptr};
    levelInputScript_d_.erase(name);
    levelInputScriptIndex_d_.erase(name);
}
