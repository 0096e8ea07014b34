#pragma once

#include "tests/obj/player/script/human/HumanPlayerTestSupport.h"

#include "game/GameInfoManager.h"
#include "platform/display/TextBlock.h"

#include <gtest/gtest.h>

#include <set>

// A running test level with the human clips, generated Jacks under any name, and props whose
// requested files come from the generated pack.
namespace leveltest {

// Engine file names (".awd", ".atf") map to the generated ".glb" and ".png" files.
inline std::string generatedName(const std::string& requested) {
    const auto dot = requested.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : requested.substr(dot);
    if (ext == ".awd") return requested.substr(0, dot) + ".glb";
    if (ext == ".atf") return requested.substr(0, dot) + ".png";
    return requested;
}

struct LevelWorld {
    humantest::JackWorld jacks;
    std::set<std::string> loaded;

    GameLevel& level() { return jacks.level(); }
    MainGame& game() { return jacks.w.game; }
    humantest::ByteSupport& store() { return jacks.w.game.store(); }
    GameInfoManager& info() { return *game().gameInfoManager(); }
    std::string message() { return info().messageTextField()->text(); }
    bool bMessageShown() { return info().messageTextField()->visible(); }

    // Loads every requested file not loaded yet.
    void loadRequested() {
        for (const std::string& uri : store().requested) {
            const std::string file = generatedName(uri.substr(uri.rfind('/') + 1));
            if (!loaded.insert(file).second) continue;
            const std::string failure = humantest::loadInto(jacks.w, file);
            if (!failure.empty()) ADD_FAILURE() << failure;
        }
    }

    // Constructs the prop, loads its files and bears it.
    template <class T>
    T* add(const std::string& name) {
        auto o = std::make_unique<T>(name, &level());
        T* raw = o.get();
        loadRequested();
        level().gameObjectManager()->registerThenBirth(std::move(o));
        return raw;
    }
    humantest::TestJack& human(const std::string& name) { return jacks.jack(name); }

    // One tick of the level clock, then the action's tick.
    template <class Action>
    void tick(Action& action, int n = 1) {
        for (int i = 0; i < n; ++i) {
            jacks.w.stage.step();
            action.onTimeTick();
        }
    }
};

}  // namespace leveltest
