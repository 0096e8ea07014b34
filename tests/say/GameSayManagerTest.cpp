/*
 * Tests the say screen and the quick words bar inside a running game, together with the option and
 * translation helpers of GameSayManager. A test opens the UI through the manager, acts on it with
 * stage events, and then runs frames, because confirmed words are not visible until the next frame
 * has run. While the say screen is open the level is blocked. inputWords() tells three states
 * apart: null for no words, an empty string for empty words that were confirmed, and the text
 * itself.
 */
#include "tests/game/GameTestSupport.h"

#include "game/Qorcore.h"
#include "platform/input/InputMethod.h"
#include "say/GameQuickWordsUI.h"
#include "say/GameSayManager.h"
#include "say/GameSayUI.h"
#include "utils/QORUtils.h"

#include <gtest/gtest.h>

// Makes the qorcore value that the manager's handle calls take as their last argument. It stands
// outside the unnamed namespace because inside it would be a different type from the global class
// of this name.
class QorcoreTestAccess {
public:
    static qorcore tag() { return qorcore(); }
};

namespace {

wk::KeyEvent key(int code) {
    wk::KeyEvent e;
    e.keyCode = code;
    return e;
}

// Keeps null apart from an empty string, so a comparison shows which of the two was published.
std::string words(const std::string* w) { return w ? *w : std::string("<null>"); }

class SayFixture : public ::testing::Test {
protected:
    void SetUp() override { g.startUp(); }
    GameSayManager& say() { return *g.level().gameSayManager(); }
    GameSayUI& ui() { return *say().gameSayUI(); }
    // A braced list passed here is gone once the call returns, so later typing and choosing work
    // from what the manager took during the call.
    void open(const std::vector<std::string>& entries, bool sentences) {
        say().handleSayInput(&entries, sentences, QorcoreTestAccess::tag());
    }
    void type(const std::string& text) { g.stage.textInput.emit(text); }
    void press(int code) { g.stage.keyPressed(key(code)); }
    void clickAt(double x, double y) {
        g.stage.pointerMove(x, y);
        g.stage.pointerDown(x, y);
        g.stage.pointerUp(x, y);
    }
    // Converts a point inside the node to stage coordinates, so the click also lands on nested
    // nodes.
    void clickOn(const wk::Node2D& node) {
        const wk::Point2D p = node.localToStage({node.width() / 4, node.height() / 2});
        clickAt(p.x, p.y);
    }
    RunningGame g;
};

TEST_F(SayFixture, TypedWordsConfirmedByEnterReachTheFirstTickAfterTheScreenCloses) {
    open({"[walk]", "[run]", "[sit]"}, false);
    ASSERT_TRUE(ui().onStage());
    EXPECT_TRUE(say().bSayUIOpen());
    EXPECT_EQ(g.log.count("pad.stop"), 1);
    EXPECT_EQ(g.stage.focus(), &ui().sayTextInput);
    EXPECT_TRUE(wk::InputMethod::enabled());
    EXPECT_DOUBLE_EQ(ui().alpha(), 0.75);
    const double b = QORUtils::getBtnSize();
    EXPECT_DOUBLE_EQ(ui().okButton.x(), 640 - b);
    // Without the option bar the list starts one button height down. With the bar it starts two
    // down, which the option tests account for in their click positions.
    EXPECT_DOUBLE_EQ(ui().tipList.y(), b + 4);
    g.frames(1);
    EXPECT_TRUE(g.level().bLevelBlocked());
    // Taken after a blocked frame, so the later check for t + 40 shows that level time stood still
    // until the screen closed.
    const int t = g.level().levelTime();

    type("r");
    EXPECT_EQ(ui().tipList.selectedIndex(), 1);  // "r" stands first in "run"
    type("u");
    // Choosing with the arrows replaces the typed "ru" with the complete item.
    press(40);  // Down chooses the next item
    EXPECT_EQ(ui().sayTextInput.text(), "[sit]");
    press(38);
    EXPECT_EQ(ui().sayTextInput.text(), "[run]");
    press(13);
    EXPECT_FALSE(ui().onStage());
    EXPECT_EQ(g.log.count("pad.start"), 1);
    EXPECT_EQ(g.stage.focus(), nullptr);
    EXPECT_FALSE(wk::InputMethod::enabled());
    // Enter only closes the screen, and the words wait for the next frame.
    EXPECT_EQ(say().inputWords(), nullptr);
    g.frames(1);
    EXPECT_FALSE(g.level().bLevelBlocked());
    EXPECT_EQ(g.level().levelTime(), t + 40);
    EXPECT_EQ(words(say().inputWords()), "[run]");
    // The words last for one tick and are gone in the next.
    g.frames(1);
    EXPECT_EQ(say().inputWords(), nullptr);
}

TEST_F(SayFixture, ClickingOkWithAnEmptyInputPublishesTheEmptyTextAndEscapeCancels) {
    open({"[walk]", "[run]"}, false);
    EXPECT_EQ(ui().sayTextInput.text(), "");  // two entries: the input keeps its (empty) text
    clickOn(ui().okButton);
    g.frames(1);
    // Confirming an empty input counts as saying something, so the result is an empty string and
    // not null as after a cancel.
    EXPECT_EQ(words(say().inputWords()), "");

    open({"[walk]"}, false);
    EXPECT_EQ(ui().sayTextInput.text(), "[walk]");  // one entry fills the input
    EXPECT_EQ(ui().tipList.selectedIndex(), 0);
    press(27);
    EXPECT_FALSE(ui().onStage());
    g.frames(1);
    EXPECT_EQ(say().inputWords(), nullptr);

    open({"[sit]", "[stand]"}, false);
    // Cancelling discards the words for the game but not the text in the input. With two entries
    // nothing overwrites it.
    EXPECT_EQ(ui().sayTextInput.text(), "[walk]");  // kept from the last opening
    clickOn(ui().cancelButton);
    g.frames(1);
    EXPECT_EQ(say().inputWords(), nullptr);
}

TEST_F(SayFixture, TypingSelectsTheItemWithTheEarliestMatch) {
    open({"[follow me]", "[move to]", "[follow]", "[attention]"}, false);
    struct Case {
        const char* typed;
        int selected;
    };
    // "[Fol" ignores case and fits items 0 and 2 at the same place, so the first one wins. "zzz"
    // fits nothing and leaves the selection from "tent" at 3.
    for (const Case& c : {Case{"[Fol", 0}, Case{"to", 1}, Case{"{hook", 0}, Case{"tent", 3}, Case{"zzz", 3}}) {
        ui().sayTextInput.setText(c.typed);
        EXPECT_EQ(ui().tipList.selectedIndex(), c.selected) << c.typed;
    }
}

TEST_F(SayFixture, ChoosingAnItemCarriesOptionsOverOnlyWithTheOptionBar) {
    open({"[act]Clap", "[act]Wave"}, true);
    ui().sayTextInput.setText("x{1.20}{hook hotkey(n)}{3}");
    // The list starts at two button heights plus 4 and its rows are one button high, so 1.5 rows
    // further down is the middle of the second row.
    clickAt(20, 2 * QORUtils::getBtnSize() + 4 + QORUtils::getBtnSize() * 1.5);  // second row
    // The item replaces the free text "x". The named option comes first, then the first number,
    // and the second number {3} is dropped.
    EXPECT_EQ(ui().sayTextInput.text(), "[act]Wave{hook hotkey(n)}{1.20}");

    open({"[walk]", "[run]"}, false);
    EXPECT_FALSE(ui().bOptionBarShown());
    ui().sayTextInput.setText("{auto-cycle}{2.00}");
    clickAt(20, QORUtils::getBtnSize() + 4 + QORUtils::getBtnSize() * 0.5);  // first row
    EXPECT_EQ(ui().sayTextInput.text(), "[walk]");
}

TEST_F(SayFixture, OptionButtonsToggleAndStepTheSpeed) {
    open({"[act]Clap"}, true);
    ui().sayTextInput.setText("");
    struct Case {
        const char* before;
        const char* button;
        const char* after;
    };
    // Without a speed, either rate button starts at 1.00. Otherwise the number is taken out,
    // stepped by 0.1 and appended with two decimals, so {1.5} in the middle becomes {1.40} at the
    // end. The other buttons add their option, or remove it if it is there.
    for (const Case& c : {
             Case{"", "{rate+}", "{1.00}"},
             Case{"{1.00}", "{rate+}", "{1.10}"},
             Case{"a{1.5}b{auto-cycle}", "{rate-}", "ab{auto-cycle}{1.40}"},
             Case{"", "{rate-}", "{1.00}"},
             Case{"{0.15}", "{rate-}", "{0.10}"},
             Case{"{0.00}", "{rate-}", "{0.10}"},  // the speed never goes below 0.1
             Case{"a}b{2}", "{rate+}", "a}b{2}{1.00}"},  // the scan ends at a stray "}"
             Case{"[act]Clap", "{auto-cycle}", "[act]Clap{auto-cycle}"},
             Case{"[act]Clap{auto-cycle}", "{auto-cycle}", "[act]Clap"},
             Case{"{hook hotkey(c)}x", "{hook hotkey(c)}", "x"},
         }) {
        ui().sayTextInput.setText(c.before);
        say().onSayOption(c.button);
        EXPECT_EQ(ui().sayTextInput.text(), c.after) << c.before << " " << c.button;
    }
    // Real clicks: on the button, and on the bar beside it.
    ui().sayTextInput.setText("");
    clickOn(ui().autoCycleButton);
    EXPECT_EQ(ui().sayTextInput.text(), "{auto-cycle}");
    // The gap between buttons is live: 1.5 to the left of the auto-cycle button, a click on the
    // bar toggles {hook hotkey(n)}.
    const wk::Point2D gap = ui().optionBar.localToStage({ui().autoCycleButton.x() - 1.5, 5});
    clickAt(gap.x, gap.y);
    EXPECT_EQ(ui().sayTextInput.text(), "{auto-cycle}{hook hotkey(n)}");
}

TEST_F(SayFixture, QuickWordsOnlyTheLastClickBeforeARenderCounts) {
    const std::vector<std::string> quick = {"[walk]", "[run]", "[sit]"};
    say().handleQuickWords(&quick, QorcoreTestAccess::tag());
    GameQuickWordsUI& bar = *say().gameQuickWordsUI();
    ASSERT_TRUE(bar.onStage());
    ASSERT_EQ(bar.buttonCount(), 3);
    const double b = QORUtils::getBtnSize();
    EXPECT_DOUBLE_EQ(bar.button(0)->x(), 4);
    // A button is as wide as its text plus 8, but at least one button size, with a gap of 4 before
    // the next.
    EXPECT_DOUBLE_EQ(bar.button(1)->x(), 4 + std::max(bar.button(0)->textField().textWidth() + 8, b) + 4);
    clickOn(*bar.button(0));
    clickOn(*bar.button(2));
    // Clicks are held until the frame runs, so the second replaces the first before either is
    // published.
    EXPECT_EQ(say().inputWords(), nullptr);
    g.frames(1);
    EXPECT_EQ(words(say().inputWords()), "[sit]");
    EXPECT_FALSE(g.level().bLevelBlocked());

    // A tap during the tick replaces the published words at once.
    const std::string tap = "[do something 1]";
    say().updateInputWords(&tap);
    EXPECT_EQ(words(say().inputWords()), tap);
    // A null list empties the bar.
    say().handleQuickWords(nullptr, QorcoreTestAccess::tag());
    EXPECT_EQ(bar.buttonCount(), 0);
}

TEST_F(SayFixture, TooManyQuickWordsSqueezeTheBarToTheStageWidth) {
    std::vector<std::string> quick;
    for (int i = 0; i < 30; ++i) quick.push_back("[set camera rotate speed]" + std::to_string(i));
    say().handleQuickWords(&quick, QorcoreTestAccess::tag());
    GameQuickWordsUI& bar = *say().gameQuickWordsUI();
    const wk::ButtonTextField& last = *bar.button(29);
    // The right margin of 4 counts as part of the width that is scaled to fit 640.
    const double end = last.x() + last.buttonWidth + 4;
    EXPECT_LT(bar.scaleX(), 1);
    EXPECT_NEAR(end * bar.scaleX(), 640, 1e-6);
    EXPECT_DOUBLE_EQ(last.y(), bar.button(0)->y());  // one row
    quick.resize(2);
    say().handleQuickWords(&quick, QorcoreTestAccess::tag());
    // The scale is worked out afresh for each list, so a short one gets back to full size.
    EXPECT_DOUBLE_EQ(bar.scaleX(), 1);
}

TEST(SayTranslation, LeadingKeywordOnlyAndUnknownKeywordsStay) {
    // Translation needs no running level. With English as the language, keywords come back
    // unchanged.
    GameSayManager say(nullptr);
    EXPECT_EQ(say.language(), "en");
    EXPECT_EQ(say.translateLeadingToLocal("[walk]fast"), "[walk]fast");
    EXPECT_EQ(say.translateLeadingToEnglish("[unknown]x"), "[unknown]x");
    EXPECT_EQ(say.translateLeadingToEnglish("no keyword"), "no keyword");
    EXPECT_EQ(say.toLocal("[SIS]"), "[SIS]");
    say.setToEnglish();
    EXPECT_EQ(say.toEnglish("[stop]"), "[stop]");
}

}  // namespace
