#pragma once

#include "tests/gameobject/CatalogueWorld.h"
#include "tests/obj/player/script/human/HumanPlayerTestSupport.h"

#include "game/GameInfoManager.h"
#include "platform/display/TextBlock.h"

#include <gtest/gtest.h>

#include <set>

// A running test level with the human clips, generated Jacks under any name, and props whose
// requested files come from the generated pack.
namespace leveltest {

struct LevelWorld : packassets::PropBearer<LevelWorld> {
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
            const std::string file = catalogue::generatedName(uri.substr(uri.rfind('/') + 1));
            if (!loaded.insert(file).second) continue;
            const std::string failure = humantest::loadInto(jacks.w, file);
            if (!failure.empty()) ADD_FAILURE() << failure;
        }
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
