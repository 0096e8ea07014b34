// The real game on the desktop host under the offscreen driver, in a temporary documents folder,
// driven only by SDL mouse and key events: build mode from the quick word to the stored line.

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "obj/base/BuildableGameObject.h"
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

namespace {

namespace fs = std::filesystem;

constexpr int W = 800;
constexpr int H = 480;

struct HostedGame {
    HostedGame() {
        ::setenv("WK_DOCUMENTS_DIR", (fs::path(folder.path()) / "docs").c_str(), 1);
        ::setenv("WK_SETTINGS_FILE", (fs::path(folder.path()) / "settings.json").c_str(), 1);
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
        return fs::path(folder.path()) / "docs" / GameSupportFile::DISK_DIR / game->uniqueName() /
               store.currentStoryPath().value_or("") / name;
    }

    wktest::TemporaryFolder folder;
    std::int64_t now = 100000;
    std::unique_ptr<wk::AssetPack> pack = wk::AssetPack::open(WK_ASSET_PACK);
    EmbedFileList_wander_kite files{*pack};
    EmbedAssetList_wander_kite_desktop assets{*pack};
    std::unique_ptr<wk::Host> host;
    std::unique_ptr<WanderkiteDesktop> game;
};

TEST(BuildModeOnTheHost, AQuickWordAClickCDAndGameStoreOneMovedCopy) {
    HostedGame g;
    ASSERT_TRUE(g.waitForLevel());
    g.frame(5);
    EXPECT_GT(g.clockPixels(), 10);

    // 1. "[image]": the eighteen pictures in their grid, and no clock.
    g.clickWord("[image]");
    ASSERT_TRUE(g.registry().bBuilding());
    g.frame();
    const auto& templates = g.registry().templates();
    ASSERT_EQ(templates.size(), 18u);
    std::unique_ptr<wk::Image> shot = g.host->captureFrame();
    for (const auto& t : templates) {
        const glm::dvec3 p = g.onStage(*t);
        EXPECT_GT(g.inked(*shot, p, 6), 0) << t->uniqueName();
    }
    EXPECT_LE(g.clockPixels(), 2);

    // 2. A click on a template selects it: its tag shows under it.
    BuildableGameObject& templ = *templates[1];
    const glm::dvec3 at = g.onStage(templ);
    const int belowBefore = g.inked(*shot, at + glm::dvec3(0, 60, 0), 30);
    g.click(at.x, at.y);
    ASSERT_EQ(g.registry().ref_BGO_Change(), &templ);
    EXPECT_EQ(g.shared().labelControl()->parent(), templ.getMainEntity());
    shot = g.host->captureFrame();
    EXPECT_GT(g.inked(*shot, at + glm::dvec3(0, 60, 0), 30), belowBefore + 20);

    // 3. C: a copy, selected in move, and the move icon in the bottom right corner.
    const int cornerBefore = g.corner(*shot);
    g.tap(SDLK_c);
    BuildableGameObject* copy = g.registry().ref_BGO_Change();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &templ);
    EXPECT_TRUE(copy->bBuilt());
    EXPECT_EQ(g.registry().changeState(), GameObjectManager::CHANGESTATE_MOVE);
    EXPECT_TRUE(g.shared().moveBmp()->onStage());
    shot = g.host->captureFrame();
    EXPECT_GT(g.corner(*shot), cornerBefore + 50);
    const glm::dvec3 copyAt = g.onStage(*copy);
    EXPECT_GT(g.inked(*shot, copyAt, 6), 0);

    // 4. D held for ten renders: the copy moves with the camera, so the grid shifts on screen.
    const double copyX = copy->getMainEntity()->scenePosition().x;
    const glm::dvec3 gridAt = g.onStage(*templates[0]);
    sdlevents::key(SDL_KEYDOWN, SDLK_d);
    g.frame(10);
    sdlevents::key(SDL_KEYUP, SDLK_d);
    g.frame();
    const double movedX = copy->getMainEntity()->scenePosition().x;
    EXPECT_GT(std::abs(movedX - copyX), 10);
    EXPECT_GT(std::abs(g.onStage(*templates[0]).x - gridAt.x), 10);
    EXPECT_NEAR(g.onStage(*copy).x, copyAt.x, 1.0);
    EXPECT_NEAR(g.onStage(*copy).y, copyAt.y, 1.0);
    shot = g.host->captureFrame();
    EXPECT_GT(g.inked(*shot, copyAt, 6), 0);

    // 5. "game": the grid and the icon go, the copy stays.
    const std::string copyName = copy->uniqueName();
    const std::string alias = templ.getBuildClassAlias();
    g.clickWord("game");
    EXPECT_FALSE(g.registry().bBuilding());
    EXPECT_FALSE(g.shared().moveBmp()->onStage());
    for (const auto& t : templates) EXPECT_EQ(t->getMainEntity()->parent(), nullptr);
    g.frame();
    shot = g.host->captureFrame();
    EXPECT_GT(g.inked(*shot, g.onStage(*copy), 6), 0);
    int gridInk = 0;
    for (const auto& t : templates) {
        const glm::dvec3 p = g.onStage(*t);
        if (glm::length(glm::dvec2(p - g.onStage(*copy))) > 60) gridInk += g.inked(*shot, p, 6);
    }
    EXPECT_EQ(gridInk, 0);
    EXPECT_LE(g.corner(*shot), cornerBefore);

    // 6. The story's build script holds the copy, where it was left.
    std::ifstream in(g.storyFile("levelscript_0_b.dat"), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const std::optional<GameBuildScript> script = GameBuildScript::fromAmf(wk::amf::Amf3Reader(bytes.data(), bytes.size()).read());
    ASSERT_TRUE(script);
    ASSERT_EQ(script->buildScript_v.size(), 1u);
    const std::optional<GameBuildScriptLine> line = GameBuildScriptLine::parse(script->buildScript_v[0]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->classAlias, alias);
    EXPECT_EQ(line->uniqueName, copyName);
    EXPECT_EQ(line->uniqueName.rfind("ob", 0), 0u) << line->uniqueName;
    EXPECT_DOUBLE_EQ(line->position[0], movedX);
}

// A folder where the build script goes: the store names the file, and build mode still ends.
TEST(BuildModeOnTheHost, AFolderInPlaceOfTheBuildScriptIsReportedByNameAndBuildModeEnds) {
    HostedGame g;
    ASSERT_TRUE(g.waitForLevel());
    const fs::path script = g.storyFile("levelscript_0_b.dat");
    fs::create_directories(script / "in_the_way");
    g.clickWord("[image]");
    const glm::dvec3 at = g.onStage(*g.registry().templates()[0]);
    g.click(at.x, at.y);
    g.tap(SDLK_c);
    BuildableGameObject* copy = g.registry().ref_BGO_Change();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->bBuilt());

    g.clickWord("game");
    const std::string shown = g.game->gameInfoManager()->messageTextField()->text();
    EXPECT_NE(shown.find("Cann't write to file"), std::string::npos) << shown;
    EXPECT_NE(shown.find(script.string()), std::string::npos) << shown;
    EXPECT_FALSE(g.registry().bBuilding());
    EXPECT_EQ(g.registry().ref_BGO_Change(), nullptr);
    EXPECT_FALSE(g.shared().moveBmp()->onStage());
    EXPECT_TRUE(fs::is_directory(script));
    EXPECT_TRUE(fs::exists(script / "in_the_way"));
    // The level goes on with the copy in it.
    EXPECT_EQ(copy->getMainEntity()->parent(), static_cast<wk::SceneNode*>(&g.level().scene()));
    EXPECT_TRUE(g.quickWord("[image]"));
}

}  // namespace
