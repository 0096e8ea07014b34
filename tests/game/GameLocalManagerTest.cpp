/*
 * These tests drive the local story screen of a running game whose store lives in a temporary
 * folder. Each test opens the screen with a chosen current story, selects a row, and either
 * presses a button or hands the screen the store's answer directly. They then check the message,
 * whether the controls are enabled, whether the screen stays open and whether a level switch is
 * pending. A switch is only requested at first, so the tests step the stage until it has been
 * carried out before they go on.
 */
#include "tests/game/StoreSupport.h"

#include "game/GameLocalManager.h"
#include "game/Qorcore.h"
#include "platform/display/TextBlock.h"
#include "support/file/ScopedStoryPath.h"

#include <gtest/gtest.h>

// Makes the tag that prepareLocal asks for. A class of this name at global scope may be defined in
// several test files of one program only if the definitions stay identical.
class QorcoreTestAccess {
public:
    static qorcore tag() { return qorcore(); }
};

namespace {

using wk::amf::Value;

// A game over a store with four stories, run to its first level, the screen open.
class LocalScreenTest : public ::testing::Test {
protected:
    LocalScreenTest() {
        stage.root().addChild(game);
        game.placeOnStage(stage);
        // Steps until the first level has rendered at least once, giving up after ten steps so
        // that a failed start cannot hang the run.
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
        GameSupportDesktopFile& file = game.file();
        // The creation times are fixed because the list is sorted by labels that begin with them.
        file.registerStory("older", "first one", std::string("2025-12-31 11:00:00"));
        file.registerStory("newer", "second one", std::string("2026-02-01 09:30:00"));
        file.registerStory("mine", "the current", std::string("2026-01-15 10:00:00"));
        {
            // While the guard lives, the store writes into the named story's folder; its end
            // restores the path, so each save has its own block. The merge test later looks for
            // this score of 1.
            ScopedStoryPath s(file, "newer");
            file.saveObject(Value(1), "score.dat");
        }
        {
            ScopedStoryPath s(file, "older");
            file.saveObject(Value(2), "unlocklevel.dat");
        }
    }
    // Takes the game off the stage while both still exist, since the members are destroyed only
    // after this body.
    ~LocalScreenTest() override { stage.root().removeChild(game); }

    void open(const std::string& current) {
        // The current story has to be set before the screen is prepared, as the list puts it
        // first. The step afterwards lets the level take up what the screen requested.
        game.gameSupport()->setCurrentStoryPath(current);
        local().prepareLocal(QorcoreTestAccess::tag());
        stage.step();
    }
    GameLocalManager& local() { return *game.gameLocalManager(); }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int i = 0; i < local().localList.length(); ++i) out.push_back(local().localList.itemAt(i)->data);
        return out;
    }
    // Picks the row by story name and then emits the change signal by hand, which makes the screen
    // load the description. An unknown name leaves the selection as it was, but the signal still
    // goes out.
    void select(const std::string& story) {
        for (int i = 0; i < local().localList.length(); ++i) {
            if (local().localList.itemAt(i)->data == story) local().localList.select(i);
        }
        local().localList.changed.emit();
    }
    std::string message() { return game.gameInfoManager()->messageTextField()->text(); }
    // Not the opposite of noneEnabled: with some controls on and others off both return false, so
    // a half finished enable or disable fails either check. Controls of other types are passed
    // over.
    bool allEnabled() {
        for (wk::Node2D* c : local().controls()) {
            if (auto* b = dynamic_cast<wk::QORButton*>(c); b && !b->enabled()) return false;
            if (auto* t = dynamic_cast<wk::TextInputControl*>(c); t && !t->enabled()) return false;
            if (auto* l = dynamic_cast<wk::ListControl*>(c); l && !l->enabled()) return false;
        }
        return true;
    }
    bool noneEnabled() {
        for (wk::Node2D* c : local().controls()) {
            if (auto* b = dynamic_cast<wk::QORButton*>(c); b && b->enabled()) return false;
            if (auto* t = dynamic_cast<wk::TextInputControl*>(c); t && t->enabled()) return false;
            if (auto* l = dynamic_cast<wk::ListControl*>(c); l && l->enabled()) return false;
        }
        return true;
    }

    // The order of these members matters. The game is built from the log and the folder's path, so
    // it comes last and is destroyed first.
    wktest::TemporaryFolder docs;
    CallLog log;
    wk::Stage stage{640, 480};
    StoreGame game{&log, docs.path()};
};

TEST_F(LocalScreenTest, OpeningBlocksTheLevelAndListsTheCurrentStoryFirstThenLabelsDescending) {
    // Starting the game may have logged the same calls, so the counts below begin from an empty
    // log.
    log.clear();
    open("mine");
    EXPECT_TRUE(local().bShown());
    EXPECT_FALSE(game.currentGameLevel()->visible());
    EXPECT_EQ(log.count("pad.stop"), 1);
    EXPECT_EQ(log.count("scripts.saveInput"), 1);
    // After the current story the labels run downwards. "_#default" comes before every dated label
    // because the underscore sorts after the digits, and 2026-02-01 (newer) comes before
    // 2025-12-31 (older).
    EXPECT_EQ(rows(), (std::vector<std::string>{"mine", "default", "newer", "older"}));
    EXPECT_EQ(local().localList.itemAt(1)->label, "_#default");
    EXPECT_EQ(local().localList.itemAt(0)->label, "2026-01-15 10:00:00#mine");
    EXPECT_EQ(local().localList.selectedIndex(), 0);
    EXPECT_EQ(local().localTextInput.text(), "the current");
    select("older");
    EXPECT_EQ(local().localTextInput.text(), "first one");

    log.clear();
    local().localCloseBtn.performClick();
    EXPECT_FALSE(local().bShown());
    EXPECT_TRUE(game.currentGameLevel()->visible());
    EXPECT_EQ(log.count("pad.start"), 1);
}

TEST_F(LocalScreenTest, TheThreeRefusalsOnlyShowTheirMessage) {
    // The button is a pointer to member, so the table can name it without a screen object and the
    // loop applies it to the live one.
    struct Case {
        std::string current;
        std::string selected;
        wk::QORButton GameLocalManager::*button;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"mine", "mine", &GameLocalManager::localMakeCurrentBtn,
         "This is the current story,\nand you don't need to make it current"},
        {"default", "newer", &GameLocalManager::localMergeBtn,
         "The current story is the default story,\nand you have to make other story current then merge"},
        {"mine", "mine", &GameLocalManager::localMergeBtn,
         "The story from which to merge is the current story,\nand you need to select other story then merge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        open(c.current);
        select(c.selected);
        (local().*c.button).performClick();
        EXPECT_EQ(message(), c.message);
        EXPECT_TRUE(local().bShown());
        EXPECT_TRUE(allEnabled());
        // A refusal must leave no level switch behind and the screen usable, not just show its
        // text.
        EXPECT_EQ(game.levelRequestToBeCurrent(), nullptr);
        // Closes the screen so that the next case opens it afresh with another current story.
        local().localCloseBtn.performClick();
    }
}

TEST_F(LocalScreenTest, TheStoresAnswersEnableTheControlsAndSwitchWhereTheyShould) {
    // One answer from the store and what it must lead to. switchLevel of 0 or more expects a
    // pending switch to switchStory, and an empty shown means that the message is not compared.
    struct Case {
        const char* what;
        std::function<void(GameLocalManager&)> answer;
        std::string selected;
        bool staysOpen;
        int switchLevel;  // -1: no switch
        std::string switchStory;
        std::string shown;
    };
    // Only two answers close the screen and switch: a merge, which reloads the current story
    // "mine", and a deletion of the current story, which falls back to "default". Deleting another
    // story leaves the screen open.
    const std::vector<Case> cases = {
        {"merged", [](GameLocalManager& l) { l.successMerge("Success Merged"); }, "newer", false, 0, "mine",
         "Success Merged"},
        {"merge failed", [](GameLocalManager& l) { l.failMerge("Fail to merge,\nx"); }, "newer", true, -1, "",
         "Fail to merge,\nx"},
        {"deleted another", [](GameLocalManager& l) { l.successDelete("Success Deleted"); }, "newer", true, -1, "",
         "Success Deleted"},
        {"deleted the current", [](GameLocalManager& l) { l.successDelete("Success Deleted"); }, "mine", false, 0,
         "default", "Success Deleted"},
        {"delete failed", [](GameLocalManager& l) { l.failDelete("Fail to delete"); }, "newer", true, -1, "",
         "Fail to delete"},
        {"exported", [](GameLocalManager& l) { l.successExport("Success Exported"); }, "newer", true, -1, "",
         "Success Exported"},
        {"export failed", [](GameLocalManager& l) { l.failExport("Fail to export"); }, "newer", true, -1, "",
         "Fail to export"},
        {"export cancelled", [](GameLocalManager& l) { l.cancelExport(); }, "newer", true, -1, "", ""},
        {"imported", [](GameLocalManager& l) { l.successImport("Success Imported"); }, "newer", true, -1, "",
         "Success Imported"},
        {"import failed", [](GameLocalManager& l) { l.failImport("Fail to import"); }, "newer", true, -1, "",
         "Fail to import"},
        {"import cancelled", [](GameLocalManager& l) { l.cancelImport(); }, "newer", true, -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open("mine");
        select(c.selected);
        game.gameInfoManager()->setRenderDialog("");
        local().localExportBtn.performClick();  // busy: every control disabled
        ASSERT_TRUE(noneEnabled());
        // The export's browser is on the stage; it is no part of this table.
        game.file().fileBrowser().pressCancel();
        // The cancel ended the first export, so a second click makes the screen busy again and the
        // answer has something to release.
        local().localExportBtn.performClick();
        // Opening the screen saved the script input once; clearing here makes the count below
        // cover the answer alone.
        log.clear();
        c.answer(local());
        EXPECT_TRUE(allEnabled());
        EXPECT_EQ(local().bShown(), c.staysOpen);
        if (!c.shown.empty()) {
            EXPECT_EQ(message(), c.shown);
        }
        if (c.switchLevel >= 0) {
            ASSERT_NE(game.levelRequestToBeCurrent(), nullptr);
            EXPECT_EQ(game.gameSupport()->getCurrentStoryPath(), std::optional<std::string>(c.switchStory));
            EXPECT_EQ(log.count("scripts.saveInput"), 0);  // the switch saves nothing
            // Carries the pending switch out, in at most five steps, so that the next case does
            // not start with one waiting.
            for (int i = 0; i < 5 && game.levelRequestToBeCurrent(); ++i) stage.step();
        } else {
            EXPECT_EQ(game.levelRequestToBeCurrent(), nullptr);
        }
        if (local().bShown()) {
            // The second export's browser is still waiting when the screen stays open, so it is
            // cancelled before the screen closes.
            game.file().fileBrowser().pressCancel();
            local().localCloseBtn.performClick();
        }
        // Gives the entry for "mine" its first description and date again, so every case starts
        // from the same one.
        game.file().registerStory("mine", "the current", std::string("2026-01-15 10:00:00"));
    }
}

TEST_F(LocalScreenTest, MakeCurrentSwitchesToLevelZeroOfTheSelectedStorySavingTheScripts) {
    open("mine");
    select("older");
    // Cleared after opening, which saves the script input itself, so the single save counted below
    // belongs to the switch.
    log.clear();
    local().localMakeCurrentBtn.performClick();
    EXPECT_FALSE(local().bShown());
    ASSERT_NE(game.levelRequestToBeCurrent(), nullptr);
    EXPECT_EQ(game.levelRequestToBeCurrent()->currentIndex(), 0);
    EXPECT_EQ(game.gameSupport()->getCurrentStoryPath(), std::optional<std::string>("older"));
    EXPECT_EQ(log.count("scripts.saveInput"), 1);
}

TEST_F(LocalScreenTest, EveryKeystrokeOfTheDescriptionSavesTheRegistry) {
    open("mine");
    select("older");
    // The typed text arrives through the stage, so the input needs the focus first. Selecting
    // "older" has filled it with "first one", and each character is added at its end.
    local().localTextInput.focus();
    stage.textInput.emit("!");
    EXPECT_EQ(*game.file().loadStory_a().asArray()->find("older")->member("description")->asString(), "first one!");
    stage.textInput.emit("?");
    // The registry is kept in a local because older points into it; the pointer would dangle if
    // the value were a temporary.
    const Value registry = game.file().loadStory_a();
    const Value* older = registry.asArray()->find("older");
    EXPECT_EQ(*older->member("description")->asString(), "first one!?");
    // Saving the description must rewrite the entry without touching its creation time, on which
    // the list order depends.
    EXPECT_EQ(*older->member("createdAt")->asString(), "2025-12-31 11:00:00");
}

TEST_F(LocalScreenTest, AnUnreadableRegistryIsShownAndListsTheCurrentStoryAlone) {
    // Overwrites the registry with two bytes that do not read as one, after the fixture has
    // registered its stories, so opening the screen is what meets the damage.
    wk::FsPath(docs.path() + "/qor_story/wanderkite/storyreg.dat").writeBytes(std::vector<std::uint8_t>{0x0a, 0xff});
    open("mine");
    EXPECT_TRUE(local().bShown());
    EXPECT_NE(message().find("storyreg.dat"), std::string::npos);
    // The store keeps the broken registry aside and starts a new one, which holds "default".
    EXPECT_TRUE(wk::FsPath(docs.path() + "/qor_story/wanderkite/storyreg.dat.bad").exists());
    // "mine" is listed because it is the current story, even though the new registry does not hold
    // it; "newer" and "older" are gone from the list.
    EXPECT_EQ(rows(), (std::vector<std::string>{"mine", "default"}));
    local().localCloseBtn.performClick();
}

// Unlike the table of answers, this goes through the real store: the button starts the work and
// the store itself calls back.
TEST_F(LocalScreenTest, MergeAndRemoveRunThroughTheStore) {
    open("mine");
    select("newer");
    local().localMergeBtn.performClick();
    EXPECT_FALSE(local().bShown());
    EXPECT_EQ(message(), "Success Merged");
    // The merge asks for a switch to the current story, and it has to finish before the files are
    // read.
    for (int i = 0; i < 5 && game.levelRequestToBeCurrent(); ++i) stage.step();
    {
        ScopedStoryPath s(game.file(), "mine");
        std::int32_t score = 0;
        // asInt reports whether the value is an integer and writes it to score. The 1 was saved
        // under "newer", so finding it under "mine" shows that the merge copied it.
        ASSERT_TRUE(game.file().loadObject("score.dat")->asInt(score));
        EXPECT_EQ(score, 1);
    }
    open("mine");
    select("older");
    local().localDeleteBtn.performClick();
    EXPECT_EQ(message(), "Success Deleted");
    EXPECT_TRUE(local().bShown());
    // Only "older" has left the list. "newer" is still there, so merging does not remove the story
    // it was taken from.
    EXPECT_EQ(rows(), (std::vector<std::string>{"mine", "default", "newer"}));
}

}  // namespace
