#pragma once

// The real game on the desktop host under the offscreen driver, in a temporary documents folder
// (or a given one, to start the game again over the same stories), driven by SDL events.

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "gameobject/Gallery.h"
#include "level/gallery/LevelActionGallery.h"
#include "obj/base/BuildableGameObject.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GOCommonElementIcon.h"
#include "obj/system/GameObjectManager.h"
#include "platform/assetpack/AssetPack.h"
#include "platform/bytes/Amf3.h"
#include "platform/core/Clock.h"
#include "platform/display/TextBlock.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/host/Host.h"
#include "platform/host/SdlEvents.h"
#include "platform/image/Image.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"
#include "platform/stage/Stage.h"
#include "say/GameQuickWordsUI.h"
#include "say/GameSayManager.h"
#include "script/GameBuildScript.h"
#include "script/GameBuildScriptLine.h"
#include "support/core/GameSupport.h"
#include "support/file/GameSupportFile.h"
#include "wanderkite/app/WanderkiteDesktop.h"
#include "wanderkite/embed/EmbedAssetList_wander_kite_desktop.h"
#include "wanderkite/embed/EmbedFileList_wander_kite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace hostedgame {

namespace fs = std::filesystem;

constexpr int W = 800;
constexpr int H = 480;

struct HostedGame {
    // root holds the documents folder and the settings file; empty: a fresh temporary folder.
    // packPath: the asset pack the game reads (the generated one by default).
    explicit HostedGame(std::string rootPath = {}, const std::string& packPath = WK_ASSET_PACK)
        : root(rootPath.empty() ? folder.path() : std::move(rootPath)), pack(wk::AssetPack::open(packPath)) {
        ::setenv("WK_DOCUMENTS_DIR", (fs::path(root) / "docs").c_str(), 1);
        ::setenv("WK_SETTINGS_FILE", (fs::path(root) / "settings.json").c_str(), 1);
        wk::Clock::setRuntimeSource([this] { return now; });
        wk::HostOptions o;
        o.headless = true;
        o.width = W;
        o.height = H;
        host = std::make_unique<wk::Host>(o);
        game = std::make_unique<WanderkiteDesktop>(&files, &assets);
        host->stage().root().addChild(*game);
        game->placeOnStage(host->stage());
    }
    ~HostedGame() {
        host->stage().root().removeChild(*game);
        game.reset();
        host.reset();
        wk::Clock::resetSources();
        ::unsetenv("WK_DOCUMENTS_DIR");
        ::unsetenv("WK_SETTINGS_FILE");
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            now += 40;
            host->iterate();
        }
    }
    // Frames until level 0 runs and offers the quick word.
    bool waitForLevel() {
        for (int i = 0; i < 400; ++i) {
            if (game->currentGameLevel() && game->currentGameLevel()->renderCount() > 5 && quickWord("[image]"))
                return true;
            frame();
        }
        return false;
    }
    wk::ButtonTextField* quickWord(const std::string& label) {
        GameQuickWordsUI* bar = level().gameSayManager()->gameQuickWordsUI();
        for (int i = 0; bar && bar->onStage() && i < bar->buttonCount(); ++i)
            if (bar->button(i)->textField().text() == label) return bar->button(i);
        return nullptr;
    }
    void click(double x, double y) {
        sdlevents::button(SDL_MOUSEBUTTONDOWN, static_cast<int>(x), static_cast<int>(y));
        frame();
        sdlevents::button(SDL_MOUSEBUTTONUP, static_cast<int>(x), static_cast<int>(y));
        frame(2);
    }
    void clickWord(const std::string& label) {
        wk::ButtonTextField* b = quickWord(label);
        ASSERT_NE(b, nullptr) << label;
        const wk::Point2D p = b->localToStage({b->buttonWidth / 2, b->buttonHeight / 2});
        click(p.x, p.y);
    }
    void tap(SDL_Keycode sym) {
        sdlevents::key(SDL_KEYDOWN, sym);
        frame();
        sdlevents::key(SDL_KEYUP, sym);
        frame();
    }
    // Where an object's middle shows on the stage.
    glm::dvec3 onStage(BuildableGameObject& object) {
        wk::Entity* e = object.getMainEntity();
        const glm::dvec3 centre(e->sceneTransform() * glm::dvec4(e->bounds().centre(), 1.0));
        return level().camera().projectToStage(
            centre, wk::ViewRect{level().x(), level().y(), level().viewWidth(), level().viewHeight()});
    }
    int count(const wk::Image& shot, int x0, int y0, int x1, int y1, const std::function<bool(std::uint32_t)>& test) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, shot.height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, shot.width()); ++x) n += test(shot.getPixel(x, y) & 0xFFFFFF);
        return n;
    }
    static bool green(std::uint32_t c) { return (c >> 16) < 90 && ((c >> 8) & 255) > 190 && (c & 255) < 90; }
    // Pixels other than the black background within r of a stage point.
    int inked(const wk::Image& shot, const glm::dvec3& p, int r) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        return count(shot, x - r, y - r, x + r + 1, y + r + 1, [](std::uint32_t c) { return c != 0; });
    }
    // White pixels in the bottom right corner, where the edit-state icons show.
    int corner(const wk::Image& shot) {
        return count(shot, W - 60, H - 60, W, H, [](std::uint32_t c) {
            return (c >> 16) > 200 && ((c >> 8) & 255) > 200 && (c & 255) > 200;
        });
    }
    int clockPixels() {
        const auto shot = host->captureFrame();
        return count(*shot, W - 100, H - 30, W, H, green);
    }

    GameLevel& level() { return *game->currentGameLevel(); }
    GameObjectManager& registry() { return *level().gameObjectManager(); }
    GOCommonElement& shared() { return *static_cast<GOCommonElement*>(registry().getGOCommonElement()); }
    fs::path storyFile(const std::string& name) {
        const GameSupportFile& store = *game->gameSupport()->gameSupportFile();
        return fs::path(root) / "docs" / GameSupportFile::DISK_DIR / game->uniqueName() /
               store.currentStoryPath().value_or("") / name;
    }

    wktest::TemporaryFolder folder;
    std::string root;
    std::int64_t now = 100000;
    std::unique_ptr<wk::AssetPack> pack = wk::AssetPack::open(WK_ASSET_PACK);
    EmbedFileList_wander_kite files{*pack};
    EmbedAssetList_wander_kite_desktop assets{*pack};
    std::unique_ptr<wk::Host> host;
    std::unique_ptr<WanderkiteDesktop> game;
};

// The game in an empty gallery: a later visit of the run (no tutorial over the view) with its
// room and its narrator hidden and the camera looking level, for tests of what the player adds.
struct EmptyGalleryGame : HostedGame {
    explicit EmptyGalleryGame(std::string rootPath = {}) : HostedGame(std::move(rootPath)) {
        LevelActionGallery::setCountForTest(0);
    }
    ~EmptyGalleryGame() { LevelActionGallery::resetCountForTest(); }
    bool waitForLevel() {
        if (!HostedGame::waitForLevel()) return false;
        if (auto* gallery = dynamic_cast<Gallery*>(registry().findByName("Gallery")); gallery && gallery->galleryMesh())
            gallery->galleryMesh()->setVisible(false);
        if (auto* jack = dynamic_cast<HumanPlayer*>(registry().findByName("Jack")); jack && jack->bodyMesh())
            jack->bodyMesh()->setVisible(false);
        level().camera().setRotationX(0.0);
        frame();
        return true;
    }
};

}  // namespace hostedgame
