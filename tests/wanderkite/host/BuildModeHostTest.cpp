// The real game on the desktop host under the offscreen driver, in a temporary documents folder,
// driven only by SDL mouse and key events: build mode from the quick word to the stored line.

#include "tests/wanderkite/host/HostedGame.h"

namespace {

using namespace hostedgame;

TEST(BuildModeOnTheHost, AQuickWordAClickCDAndGameStoreOneMovedCopy) {
    EmptyGalleryGame g;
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
    EmptyGalleryGame g;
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
