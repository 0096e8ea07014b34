/*
 * Drives a file browser through its widgets over a real temporary folder and checks its rows, name
 * field, current folder and answers. The fixture creates the files and folders and subscribes to
 * the answers before a test opens the browser, so `answers` keeps them in the order they come.
 * Tests open the browser with a filter and sometimes a name, then type, click rows or press a
 * button. One browser serves several openings within a test, because some of its state must carry
 * over from one opening to the next.
 */
#include "platform/files/TemporaryFolder.h"
#include "support/file/MobSimpleFileBrowser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const MobFileFilter kZip{"Qorvane Archive(*.zip)", "*.zip"};
const MobFileFilter kImages{"Images: (*.jpeg, *.jpg, *.gif, *.png)", "*.jpeg; *.jpg; *.gif; *.png"};

class BrowserTest : public ::testing::Test {
protected:
    BrowserTest() : browser(wk::FsPath(root.path())) {
        // The names probe the edges of the filters: mixed case for sorting, an upper-case
        // extension, a second dot inside a name, and a bare "zip" with no dot.
        for (const char* f : {"beta.zip", "Alpha.zip", "history.zip", "old_history.zip", "UPPER.ZIP", "notes.txt",
                              "a.b.zip", "photo.PNG", "cat.jpeg", "zip"})
            wk::FsPath(root / f).writeBytes({});
        for (const char* d : {"docs", "History"}) wk::FsPath(root / d).makeFolder();
        connection = browser.answered.connect([this](const MobFileBrowserEvent& e) { answers.push_back(e); });
    }
    // Disconnecting comes first, so the cancel that closes a browser left open is not recorded as
    // an answer.
    ~BrowserTest() override {
        connection.disconnect();
        if (browser.bOpen()) browser.pressCancel();
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (int i = 0; i < browser.fileList.length(); ++i) out.push_back(browser.fileList.itemAt(i)->label);
        return out;
    }
    // Compares the whole label, so a folder is found only with its leading slash; -1 means no row
    // has it.
    int rowOf(const std::string& label) const {
        for (int i = 0; i < browser.fileList.length(); ++i)
            if (browser.fileList.itemAt(i)->label == label) return i;
        return -1;
    }

    // Order matters: the browser is built from `root`, and `stage` is declared before the browser
    // so that it is destroyed after it.
    wktest::TemporaryFolder root;
    wk::Group2D stage;
    MobSimpleFileBrowser browser;
    std::vector<MobFileBrowserEvent> answers;
    wk::ScopedConnection connection;
};

TEST_F(BrowserTest, ListsFoldersAndMatchingFilesSortedIgnoringCase) {
    browser.open(stage, std::nullopt, kZip);
    // Folders come before files and the way up before both. UPPER.ZIP is not among the expected
    // rows, whereas photo.PNG is expected under the image filter below.
    EXPECT_EQ(labels(), (std::vector<std::string>{"/..", "/docs", "/History", "a.b.zip", "Alpha.zip", "beta.zip",
                                                  "history.zip", "old_history.zip"}));
    // The label of the first row is just "/..", while its data holds the full path of the parent
    // folder.
    EXPECT_EQ(browser.fileList.itemAt(0)->data, wk::FsPath(root.path()).parent().native());
    EXPECT_EQ(browser.textInput.placeholder(), "Qorvane Archive(*.zip)");
    EXPECT_EQ(browser.extensionLabel.text(), ".zip");
    browser.pressCancel();

    browser.open(stage, std::nullopt, kImages);
    EXPECT_EQ(labels(), (std::vector<std::string>{"/..", "/docs", "/History", "cat.jpeg", "photo.PNG"}));
    // Four patterns give no single extension to show, unlike the one pattern of the zip filter.
    EXPECT_EQ(browser.extensionLabel.text(), "");
}

TEST_F(BrowserTest, TheNameSelectsTheRowWhereItStartsEarliest) {
    struct Case {
        std::string typed;
        std::string selected;  // "" keeps the selection as it was
    };
    const std::vector<Case> cases = {
        {"history", "history.zip"},  // at 1 in "/History", at 0 in "history.zip"
        {"HIST", "history.zip"},
        {"/hi", "/History"},
        {"a", "a.b.zip"},  // at 0 in "a.b.zip" and in "Alpha.zip": the first row wins
        {"old", "old_history.zip"},
        {"zzz", "old_history.zip"},  // no row holds it: the selection stays
        {"..", "/.."},
    };
    // The cases share one opening and run in order: "zzz" expects the row that "old" selected just
    // before it.
    browser.open(stage, std::nullopt, kZip);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        browser.textInput.setText(c.typed);
        // The fatal check guards the dereference that follows.
        ASSERT_NE(browser.fileList.selected(), nullptr);
        EXPECT_EQ(browser.fileList.selected()->label, c.selected);
    }
}

TEST_F(BrowserTest, OpeningForAStoryShowsItsNameAndKeepsItForTheNextOpening) {
    browser.open(stage, std::string("history"), kZip);
    EXPECT_EQ(browser.textInput.text(), "history");
    EXPECT_EQ(browser.fileList.selected()->label, "history.zip");
    browser.pressOk();
    browser.open(stage, std::nullopt, kZip);  // an import after an export
    EXPECT_EQ(browser.textInput.text(), "history");
    // An empty name counts like no name: the text of the earlier opening stays.
    browser.open(stage, std::string(), kZip);
    EXPECT_EQ(browser.textInput.text(), "history");
}

TEST_F(BrowserTest, RowClicksWalkFoldersAndFillTheName) {
    browser.open(stage, std::string("typed"), kZip);
    browser.clickRow(rowOf("a.b.zip"));
    // Under the zip filter only the final ".zip" is cut, so the inner dot survives. Under the
    // image filter, at the end of this test, the name keeps its extension.
    EXPECT_EQ(browser.textInput.text(), "a.b");
    browser.clickRow(rowOf("/docs"));
    EXPECT_EQ(browser.currentDir().native(), root / "docs");
    // The folder is empty, so only the way up is left, and walking into it does not touch the
    // name.
    EXPECT_EQ(labels(), std::vector<std::string>{"/.."});
    EXPECT_EQ(browser.textInput.text(), "a.b");
    browser.clickRow(0);
    EXPECT_EQ(browser.currentDir().native(), root.path());
    browser.pressOk();
    browser.open(stage, std::nullopt, kImages);
    EXPECT_EQ(browser.currentDir().native(), root.path());  // kept from the last opening
    browser.clickRow(rowOf("photo.PNG"));
    EXPECT_EQ(browser.textInput.text(), "photo.PNG");
}

TEST_F(BrowserTest, OkAndCancelAnswerOnceWithTheFolderAndTheTextAsTyped) {
    browser.open(stage, std::nullopt, kZip);
    EXPECT_TRUE(browser.bOpen());
    browser.textInput.setText("");
    browser.pressOk();
    browser.pressOk();  // closed: nothing more
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].type, MobFileBrowserEvent::OK);
    EXPECT_EQ(answers[0].dirPath, root.path());
    // An empty text is still an answer: the name is present but empty. After a cancel both the
    // folder and the name are absent.
    EXPECT_EQ(answers[0].fileName, std::string());
    EXPECT_FALSE(browser.bOpen());

    browser.open(stage, std::nullopt, kZip);
    browser.pressCancel();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].type, MobFileBrowserEvent::CANCEL);
    EXPECT_FALSE(answers[1].dirPath);
    EXPECT_FALSE(answers[1].fileName);
}

TEST_F(BrowserTest, AFolderThatCannotBeListedShowsOnlyTheWayUp) {
    browser.open(stage, std::nullopt, kZip);
    browser.listFolder(wk::FsPath(root / "missing"));
    EXPECT_EQ(labels(), std::vector<std::string>{"/.."});
    // The parent of root/missing is root, so the way up works even from a folder that does not
    // exist.
    browser.clickRow(0);
    EXPECT_EQ(browser.currentDir().native(), root.path());
}

}  // namespace
