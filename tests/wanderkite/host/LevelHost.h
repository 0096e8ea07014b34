#pragma once

// The real game entered into one level from the gallery, paused there, with checks of what its
// objects add to the frame where they project.

#include "tests/wanderkite/host/HostedGame.h"

#include "level/common/LevelScene.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"

namespace hostedgame {

struct LevelHost {
    HostedGame g;

    // From the gallery's first frames into the level of that index, run a few frames and paused
    // there so that only what a test changes changes the picture.
    bool enter(int index, const std::string& name, bool bPause = true) {
        for (int i = 0; i < 400 && !(g.game->currentGameLevel() && g.level().renderCount() > 2); ++i) g.frame();
        if (!g.game->requestToBeCurrent(index)) return false;
        for (int i = 0; i < 600; ++i) {
            if (g.game->currentGameLevel() && g.level().uniqueName() == name && g.level().renderCount() > 3) {
                if (bPause) g.level().requestLevelPause();
                g.frame(2);
                return true;
            }
            g.frame();
        }
        return false;
    }
    glm::dvec3 onStage(wk::Entity& e) {
        const glm::dvec3 centre(e.sceneTransform() * glm::dvec4(e.bounds().centre(), 1.0));
        GameLevel& level = g.level();
        return level.camera().projectToStage(centre, wk::ViewRect{level.x(), level.y(), level.viewWidth(), level.viewHeight()});
    }
    // Pixels near where `at` projects (the mesh itself by default) that change when only the
    // mesh is hidden; -1 out of view.
    int shownBy(wk::Mesh* mesh, int r = 6, wk::Entity* at = nullptr) {
        if (!mesh) return -1;
        const glm::dvec3 p = onStage(at ? *at : *mesh);
        if (p.z <= 0 || p.x < r || p.y < r || p.x > W - r || p.y > H - r) return -1;
        const auto shown = g.host->captureFrame();
        mesh->setVisible(false);
        g.frame();
        const auto hidden = g.host->captureFrame();
        mesh->setVisible(true);
        g.frame();
        int n = 0;
        for (int y = static_cast<int>(p.y) - r; y < static_cast<int>(p.y) + r; ++y)
            for (int x = static_cast<int>(p.x) - r; x < static_cast<int>(p.x) + r; ++x)
                n += (shown->getPixel(x, y) & 0xFFFFFF) != (hidden->getPixel(x, y) & 0xFFFFFF);
        return n;
    }
    // Words typed into the say screen as a user would: R opens it, the old line is erased, the
    // text comes in SDL's text events (each at most 31 bytes) and Enter says it.
    void say(const std::string& words) {
        g.tap(SDLK_r);
        g.frame();
        for (int i = 0; i < 120; ++i) {
            sdlevents::key(SDL_KEYDOWN, SDLK_BACKSPACE);
            sdlevents::key(SDL_KEYUP, SDLK_BACKSPACE);
        }
        g.frame();
        for (std::size_t i = 0; i < words.size(); i += 16) sdlevents::text(words.substr(i, 16).c_str());
        g.frame();
        g.tap(SDLK_RETURN);
        g.frame(2);
    }
    wk::Mesh* body(const char* name) {
        HumanPlayer* h = LevelScene::findHuman(&g.level(), name);
        return h ? h->bodyMesh() : nullptr;
    }
    // Seated, a body's bounds centre may fall under a desk: a human is looked for at its head.
    int humanShown(const char* name) {
        HumanPlayer* h = LevelScene::findHuman(&g.level(), name);
        if (!h || h->boneAttachMeshes().empty()) return -1;
        return shownBy(h->bodyMesh(), 6, h->boneAttachMeshes().front().second);
    }
    template <class T>
    T* find(const char* name) {
        return LevelScene::find<T>(&g.level(), name);
    }
};

}  // namespace hostedgame
