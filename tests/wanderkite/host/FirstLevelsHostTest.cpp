// The gallery, the childhood and the school as a player meets them in the real game on the desktop
// host under the offscreen driver: the narrator's lines after the tutorial, the classroom as the
// school starts, and a pack that lacks one of a character's assets.

#include "tests/wanderkite/host/PlayedGame.h"

#include "gameobject/ExamPaper.h"
#include "gameobject/Pencil.h"
#include "level/gallery/LevelActionGallery.h"
#include "level/gallery/LevelSentenceGallery_en.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "platform/assetpack/AssetPackWriter.h"
#include "platform/scene/Mesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using hostedgame::PlayedGame;

// The first gallery of a run: the plot opens on the first tick past the tutorial (90000 ms without
// touch) and Jack says his three lines in his banner, 201 ticks apart; then nothing more.
TEST(FirstLevelsOnTheHost, JacksThreeLinesFollowTheTutorialInHisBanner) {
    LevelActionGallery::resetCountForTest();
    PlayedGame g;
    ASSERT_TRUE(g.runUntilLevel("gallery", 3));
    HumanPlayer* jack = g.human("Jack");
    ASSERT_NE(jack, nullptr);
    const std::vector<std::string>& lines = LevelSentenceGallery_en::lines();
    ASSERT_EQ(lines.size(), 3u);
    g.runTo(90040);  // the opening
    const auto offered = [&](const std::string& line) {
        const auto refs = jack->getReferenceSentence_v();
        return refs && std::find(refs->begin(), refs->end(), line) != refs->end();
    };
    EXPECT_TRUE(offered(lines[0]));
    int saidAt = 90040;
    // The frames between the looks at the banner undrawn.
    std::optional<hostedgame::Undrawn> undrawn(g);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        if (!undrawn) undrawn.emplace(g);
        g.runTo(saidAt + 200 * 40);
        EXPECT_NE(jack->getSayingWords(), lines[i]) << "not before the 201st tick";
        g.frame();
        ASSERT_EQ(jack->getSayingWords(), lines[i]);
        saidAt = g.level().levelTime();
        if (i + 1 < lines.size()) {
            EXPECT_TRUE(offered(lines[i + 1]));
        }
        // The banner shows the line at his head.
        g.frame(30);
        wk::Mesh* banner = jack->humanPlayerSayWordsHandler()->saySprite3D();
        ASSERT_NE(banner, nullptr);
        g.level().requestLevelPause();
        undrawn.reset();
        g.frame();
        EXPECT_GT(g.coverage(*banner), 150) << "the banner is drawn";
        g.level().requestLevelResume();
        g.frame();
    }
    EXPECT_EQ(saidAt, 90040 + 3 * 201 * 40);
    // Nothing after the last line: the banner ends with its 8000 ms and no other line follows.
    undrawn.emplace(g);
    g.frame(205);
    EXPECT_EQ(jack->getSayingWords(), "");
    g.runTo(saidAt + 3 * 8040);
    EXPECT_EQ(jack->getSayingWords(), "");
}

// The classroom just after the school starts: Andy2 seated between Wang and Amanda, a paper and a
// pencil on each desk, Ada, Lucy and John behind; each changes the frame where it projects.
TEST(FirstLevelsOnTheHost, TheSchoolStartsWithItsStudentsPapersAndPencils) {
    PlayedGame g;
    ASSERT_TRUE(g.runUntilLevel("gallery", 3));
    ASSERT_TRUE(g.game->requestToBeCurrent(2));
    ASSERT_TRUE(g.runUntilLevel("school", 4));
    g.level().requestLevelPause();
    g.frame(2);
    for (const char* name : {"Andy2", "Wang", "Amanda"}) EXPECT_GT(g.humanShown(name), 10) << name;
    // The back row shows where it comes into view.
    for (const char* name : {"Ada", "Lucy", "John"}) {
        const int shown = g.humanShown(name);
        if (shown >= 0) {
            EXPECT_GT(shown, 10) << name;
        }
    }
    const double andyX = g.jointOnStage(*g.human("Andy2"), 13).x;
    const double wangX = g.jointOnStage(*g.human("Wang"), 13).x, amandaX = g.jointOnStage(*g.human("Amanda"), 13).x;
    EXPECT_LT((wangX - andyX) * (amandaX - andyX), 0) << "Andy2 sits between them";
    int papers = 0, pencils = 0;
    for (int i = 1; i <= 6; ++i) {
        auto* paper = LevelScene::find<ExamPaper>(&g.level(), "ExamPaper" + std::to_string(i));
        auto* pencil = LevelScene::find<Pencil>(&g.level(), "Pencil" + std::to_string(i));
        ASSERT_TRUE(paper && pencil) << i;
        const int paperShown = g.shownBy(*paper->paperMesh());
        const int pencilShown = g.shownBy(*pencil->pencilMesh(), 3);
        if (paperShown >= 0) {
            EXPECT_GT(paperShown, 10) << "paper " << i;
        }
        if (pencilShown >= 0) {
            EXPECT_GT(pencilShown, 3) << "pencil " << i;
        }
        papers += paperShown > 10;
        pencils += pencilShown > 3;
    }
    // The camera close behind Andy2 sees his desk and Amanda's.
    EXPECT_GE(papers, 2);
    EXPECT_GE(pencils, 2);
}

// A pack without the texture of Wang's hair, and one where it cannot be read, so that the
// school's loaded assets lack it: the game starts, entering the school names it and the class on
// the overlay, Wang and his twin stay out, and the classroom runs on.
TEST(FirstLevelsOnTheHost, AnAssetMissingFromAPackIsNamedOnTheOverlayAndTheSchoolRunsOn) {
    for (const bool bDropped : {true, false}) {
        SCOPED_TRACE(bDropped ? "file left out" : "file unreadable");
        wktest::TemporaryFolder packFolder;
        const std::string packPath = (std::filesystem::path(packFolder.path()) / "less.pack").string();
        {
            const auto full = wk::AssetPack::open(WK_ASSET_PACK);
            wk::AssetPackWriter writer;
            for (const std::string& name : full->names()) {
                std::vector<std::uint8_t> bytes = *full->read(name);
                if (name == "t_asia_hair.png") {
                    if (bDropped) continue;
                    bytes.assign({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
                }
                writer.add(name, std::move(bytes));
            }
            writer.write(packPath);
        }
        PlayedGame g({}, packPath);
        EXPECT_EQ(g.assets.missingFiles(), bDropped ? std::vector<std::string>{"t_asia_hair.png"} : std::vector<std::string>{});
        ASSERT_TRUE(g.runUntilLevel("gallery", 3));
        ASSERT_TRUE(g.game->requestToBeCurrent(2));
        // The error shows on the overlay as the school starts (the spirit's first words replace it
        // on the next render).
        std::string shown;
        for (int i = 0; i < 400 && !(g.level().uniqueName() == "school" && g.level().renderCount() > 3); ++i) {
            g.frame();
            if (g.info().messageTextField()->visible() && g.message().find("cannot be born") != std::string::npos)
                shown = g.message();
        }
        ASSERT_EQ(g.level().uniqueName(), "school");
        EXPECT_NE(shown.find("t_asia_hair"), std::string::npos) << shown;
        EXPECT_NE(shown.find("HumanPlayer_Wang"), std::string::npos) << shown;
        EXPECT_EQ(g.human("Wang"), nullptr);
        EXPECT_EQ(g.human("Wang_Robe"), nullptr);
        ASSERT_NE(g.human("Andy2"), nullptr);
        const int t = g.level().levelTime();
        {
            const hostedgame::Undrawn undrawn(g);
            g.frame(20);
        }
        EXPECT_EQ(g.level().levelTime(), t + 20 * 40);
        g.frame();
        EXPECT_GT(g.humanShown("Andy2"), 10);
    }
}

}  // namespace

namespace {

// A story whose "score.dat" cannot be read: the store names the file on the overlay and keeps its
// bytes, the score counts from 0, and the gallery runs on.
TEST(FirstLevelsOnTheHost, AnUnreadableScoreFileIsNamedAndKept) {
    wktest::TemporaryFolder root;
    std::filesystem::path score;
    {
        PlayedGame first(root.path());
        ASSERT_TRUE(first.runUntilLevel("gallery", 2));
        score = first.storyFile("score.dat");
    }
    const std::string hostile = "\x0a\x0b\x01not a score";
    std::filesystem::create_directories(score.parent_path());
    std::ofstream(score, std::ios::binary) << hostile;

    PlayedGame g(root.path());
    ASSERT_TRUE(g.runUntilLevel("gallery", 2));
    const std::string shown = g.info().messageTextField()->text();
    EXPECT_NE(shown.find("score.dat"), std::string::npos) << shown;
    EXPECT_EQ(g.info().scoreTextField()->text(), "S:0,L:0");
    EXPECT_TRUE(PlayedGame::bKeptIn(score.parent_path(), hostile)) << "the unreadable score is lost";
    const int t = g.level().levelTime();
    g.frame(5);
    EXPECT_EQ(g.level().levelTime(), t + 5 * 40);
}

}  // namespace
