#pragma once

// The real game entered into one level from the gallery, paused there (or left running for a
// scenario), with checks of what its objects add to the frame where they project.

#include "tests/wanderkite/host/PlayedGame.h"

#include "level/common/LevelScene.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"

namespace hostedgame {

struct LevelHost {
    PlayedGame g;

    // From the gallery's first frames into the level of that index, run a few frames and paused
    // there so that only what a test changes changes the picture.
    bool enter(int index, const std::string& name, bool bPause = true) {
        for (int i = 0; i < 400 && !(g.game->currentGameLevel() && g.level().renderCount() > 2); ++i) g.frame();
        if (!g.game->requestToBeCurrent(index)) return false;
        if (!g.runUntilLevel(name, 4)) return false;
        if (bPause) g.level().requestLevelPause();
        g.frame(2);
        return true;
    }
    // Pixels near where the mesh projects that change when only it is hidden; -1 out of view.
    int shownBy(wk::Mesh* mesh, int r = 6) { return mesh ? g.shownBy(*mesh, r) : -1; }
    int humanShown(const char* name) { return g.humanShown(name); }
    // Words typed into the say screen's command dialog.
    void say(const std::string& words) { g.command(words); }
    wk::Mesh* body(const char* name) {
        HumanPlayer* h = g.human(name);
        return h ? h->bodyMesh() : nullptr;
    }
    template <class T>
    T* find(const char* name) {
        return LevelScene::find<T>(&g.level(), name);
    }
};

}  // namespace hostedgame
