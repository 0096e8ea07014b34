/*
 * Drives the UI controls through a Stage with simulated pointer, key and text events and checks
 * their state and the signals they send. Controls are put under the stage root, counters are
 * connected to their signals, events go in through the stage, and the control is removed again
 * while both objects are alive. Pictograms are tested without a stage, by comparing the triangles
 * they draw. A rule that recurs in the list tests is that changes made from code send no signal,
 * while changes made by the user do.
 */
#include "platform/display/Graphics2D.h"
#include "platform/stage/Stage.h"
#include "platform/ui/ButtonTextField.h"
#include "platform/ui/ListControl.h"
#include "platform/ui/Pictogram.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"

#include <gtest/gtest.h>

#include <cmath>

#include <set>
#include <string>

namespace {

using wk::KeyEvent;

// Move, press and release share one spot, so the sequence cannot turn into a drag.
void clickAt(wk::Stage& stage, double x, double y) {
    stage.pointerMove(x, y);
    stage.pointerDown(x, y);
    stage.pointerUp(x, y);
}

KeyEvent key(int code) {
    KeyEvent e;
    e.keyCode = code;
    return e;
}

// The left, right and turn pictograms are mirror images of their partners.
TEST(Pictogram, MovesAndTurnsComeInMirroredPairs) {
    // Reduces a drawing to a set of points in tenths of a pixel, which ignores triangle order and
    // float noise. Mirroring maps x to 40 - x: a vertex at 29.98 becomes 10.02 and is stored as
    // 100, the same as an unmirrored vertex at 10.02.
    const auto points = [](const char* label, bool mirror) {
        wk::Graphics2D g;
        wk::Pictogram::draw(g, label, 0, 0, 40, 40, 0x000000);
        std::set<std::pair<long, long>> out;
        for (const auto& v : g.triangles())
            out.insert({std::lround((mirror ? 40.0f - v.x : v.x) * 10), std::lround(v.y * 10)});
        return out;
    };
    EXPECT_EQ(points("\"", true), points("!", false));
    EXPECT_EQ(points("%", true), points("&", false));
    // "\"" points left: its leftmost ink is at the arrowhead's tip, level with the middle.
    wk::Graphics2D g;
    wk::Pictogram::draw(g, "\"", 0, 0, 40, 40, 0x000000);
    float minX = 40, yAtMin = 0;
    for (const auto& v : g.triangles())
        if (v.x < minX) minX = v.x, yAtMin = v.y;
    EXPECT_NEAR(yAtMin, 20, 3);
}

TEST(Pictogram, EveryOneCharacterLabelHasItsOwnIcon) {
    // Holds complete vertex lists, so two labels drawn alike would collapse into one entry and
    // leave fewer than 14.
    std::set<std::vector<float>> shapes;
    for (const char* label : {"*", "'", "~", "+", "-", "?", "\"", "@", "%", "!", "&", "#", "$", ">"}) {
        ASSERT_TRUE(wk::Pictogram::isPictogram(label)) << label;
        wk::Graphics2D g;
        wk::Pictogram::draw(g, label, 0, 0, 40, 40, 0x000000);
        ASSERT_FALSE(g.triangles().empty()) << label;
        std::vector<float> xy;
        for (const auto& v : g.triangles()) {
            xy.push_back(v.x);
            xy.push_back(v.y);
            EXPECT_GE(v.x, 0) << label;
            EXPECT_LE(v.x, 40) << label;
        }
        shapes.insert(xy);
    }
    EXPECT_EQ(shapes.size(), 14u);
    // The whole label has to match: ">" is an icon but ">>" is not, and a single character such as
    // "a" does not qualify by its length.
    EXPECT_FALSE(wk::Pictogram::isPictogram(">>"));
    EXPECT_FALSE(wk::Pictogram::isPictogram("OK"));
    EXPECT_FALSE(wk::Pictogram::isPictogram("a"));
}

TEST(QORButton, PointerAndKeyboardClickOnlyWhileEnabled) {
    wk::Stage stage(640, 480);
    wk::QORButton ok("*");
    ok.setSize(40, 40);
    ok.setPosition(100, 100);
    stage.root().addChild(ok);
    int clicks = 0, presses = 0, releases = 0, outs = 0;
    // The connections are declared after the button and the counters, so they are destroyed first
    // and no handler outlives what it refers to.
    wk::ScopedConnection c1 = ok.clicked.connect([&] { ++clicks; });
    wk::ScopedConnection c2 = ok.pressed.connect([&] { ++presses; });
    wk::ScopedConnection c3 = ok.released.connect([&] { ++releases; });
    wk::ScopedConnection c4 = ok.rolledOut.connect([&] { ++outs; });
    EXPECT_FALSE(ok.labelField().visible());  // drawn as an icon

    clickAt(stage, 120, 120);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    // The button covers 100 to 140 on both axes, so this move leaves it and sends rolledOut once.
    stage.pointerMove(300, 300);
    EXPECT_EQ(outs, 1);

    ok.focus();
    // Enter (13) and Space (32) each click the focused button, taking the count from 1 to 3. Once
    // the focus is gone, Enter does nothing.
    stage.keyPressed(key(13));
    stage.keyPressed(key(32));
    EXPECT_EQ(clicks, 3);
    stage.setFocus(nullptr);
    stage.keyPressed(key(13));
    EXPECT_EQ(clicks, 3);

    ok.setEnabled(false);
    clickAt(stage, 120, 120);
    // Disabling also blocks a click made from code, not just the pointer.
    ok.performClick();
    EXPECT_EQ(clicks, 3);
    // Still 1 from the first pointer click: the keyboard clicks did not send pressed either.
    EXPECT_EQ(presses, 1);
    stage.root().removeChild(ok);
}

TEST(QORButton, TextLabelsAreCentredText) {
    wk::QORButton b("{auto-cycle}");
    b.setSize(200, 40);
    EXPECT_TRUE(b.labelField().visible());
    EXPECT_EQ(b.labelField().text(), "{auto-cycle}");
    // Equal margins on both sides: a label 80 wide would stand at x = 60, and 60 * 2 + 80 = 200.
    EXPECT_NEAR(b.labelField().x() * 2 + b.labelField().width(), 200, 1e-9);
}

TEST(ButtonTextField, ClickAndLayout) {
    wk::Stage stage(640, 480);
    wk::ButtonTextField b;
    b.textField().setText("[walk]");
    b.buttonWidth = std::max(b.textField().textWidth() + 8, 40.0);
    b.buttonHeight = 40;
    // Takes no arguments, so the text, width and height must be stored before this call.
    b.onResize();
    stage.root().addChild(b);
    int clicks = 0;
    wk::ScopedConnection c = b.clicked.connect([&] { ++clicks; });
    clickAt(stage, 5, 20);
    EXPECT_EQ(clicks, 1);
    clickAt(stage, b.buttonWidth + 20, 20);
    EXPECT_EQ(clicks, 1);
    stage.root().removeChild(b);
}

TEST(TextInputControl, TypingBackspaceRestrictAndLimit) {
    wk::Stage stage(640, 480);
    wk::TextInputControl input;
    input.setSize(300, 40);
    input.setPlaceholder("Choose one...");
    stage.root().addChild(input);
    int changes = 0, enters = 0;
    wk::ScopedConnection c1 = input.changed.connect([&] { ++changes; });
    wk::ScopedConnection c2 = input.entered.connect([&] { ++enters; });
    // The placeholder lives only in the inner text field, and the control's own text() stays empty
    // while it shows.
    EXPECT_EQ(input.textField().text(), "Choose one...");

    stage.textInput.emit("ignored");  // not focused
    EXPECT_EQ(input.text(), "");
    clickAt(stage, 10, 10);
    ASSERT_TRUE(input.bFocused());
    stage.textInput.emit("h\xc3\xa9");
    // A single-line input drops the line break but keeps the letters that came with it.
    stage.textInput.emit("llo\n");
    EXPECT_EQ(input.text(), "h\xc3\xa9llo");
    EXPECT_EQ(input.textField().text(), "h\xc3\xa9llo");
    stage.keyPressed(key(8));
    stage.keyPressed(key(8));
    stage.keyPressed(key(8));
    stage.keyPressed(key(8));
    EXPECT_EQ(input.text(), "h");  // the two-byte letter went whole
    stage.keyPressed(key(13));
    EXPECT_EQ(enters, 1);
    // Two accepted text events and four backspaces. The unfocused input and Enter count for
    // nothing.
    EXPECT_EQ(changes, 6);

    input.setRestrict([](char32_t c) { return (c >= 'a' && c <= 'z') || c == '_'; });
    input.setMaxChars(4);
    // Characters are filtered one by one, not the string as a whole. After "h", 'A' and '-' are
    // refused, while '_', 'b' and 'c' bring the text to four characters, so 'd' and 'e' no longer
    // fit.
    stage.textInput.emit("A_b-cde");
    EXPECT_EQ(input.text(), "h_bc");
    input.setText("");
    EXPECT_EQ(input.textField().text(), "Choose one...");
    stage.textInput.emit("\xff\xfe");  // malformed bytes are refused
    EXPECT_EQ(input.text(), "");
    stage.root().removeChild(input);
}

TEST(TextInputControl, CaretMovesByCharactersAndEditsWhereItStands) {
    wk::Stage stage(640, 480);
    wk::TextInputControl input;
    stage.root().addChild(input);
    input.focus();
    input.setText("a\xc3\xa9z");
    // The caret is a byte offset, and setText() leaves it at the end: 1 + 2 + 1 bytes. It moves by
    // whole characters, so the two Left keys take it from 4 to 3 and then to 1.
    EXPECT_EQ(input.caret(), 4u);
    stage.keyPressed(key(37));  // Left over "z"
    stage.keyPressed(key(37));  // Left over the two-byte letter
    EXPECT_EQ(input.caret(), 1u);
    stage.textInput.emit("[");
    EXPECT_EQ(input.text(), "a[\xc3\xa9z");
    // The typed "[" moved the caret to 2, in front of the two-byte letter, so Delete removes bytes
    // 2 and 3 together.
    stage.keyPressed(key(46));  // Delete takes the letter whole
    EXPECT_EQ(input.text(), "a[z");
    // Key 36 puts the caret at the start and key 35 puts it at the end.
    stage.keyPressed(key(36));
    stage.keyPressed(key(8));  // nothing before the caret
    EXPECT_EQ(input.text(), "a[z");
    stage.keyPressed(key(35));
    stage.keyPressed(key(8));
    EXPECT_EQ(input.text(), "a[");
    stage.keyPressed(key(39));  // Right at the end stays
    EXPECT_EQ(input.caret(), 2u);
    stage.root().removeChild(input);
}

TEST(TextInputControl, MultilineTakesLineBreaksAndWraps) {
    wk::Stage stage(640, 480);
    wk::TextInputControl input;
    input.setSize(120, 200);
    input.setMultiline(true);
    stage.root().addChild(input);
    input.focus();
    int enters = 0;
    wk::ScopedConnection c = input.entered.connect([&] { ++enters; });
    stage.textInput.emit("first line");
    // In multiline mode Enter goes into the text as a line break and does not send entered.
    stage.keyPressed(key(13));
    stage.textInput.emit("second\nthird");
    EXPECT_EQ(input.text(), "first line\nsecond\nthird");
    EXPECT_EQ(enters, 0);
    // Two breaks give three lines, and wrapping at the width of 120 may add more.
    EXPECT_GE(input.textField().layout().lines().size(), 3u);
    stage.root().removeChild(input);
}

TEST(TextInputControl, ThePlaceholderKeepsItsOwnFormat) {
    wk::TextInputControl input;
    wk::TextFormat small;
    small.size = 14;
    wk::TextFormat large;
    large.size = 28;
    input.setPlaceholder("Say something");
    input.setTextFormat(large);
    input.setPlaceholderFormat(small);
    // The field holds one default format and switches it with what is shown. While the input is
    // empty that is the placeholder's 14, even though the text format was set to 28.
    EXPECT_EQ(input.textField().defaultTextFormat().size, 14.0);
    input.setText("hi");
    EXPECT_EQ(input.textField().defaultTextFormat().size, 28.0);
    const double typedHeight = input.textField().textHeight();
    input.setText("");
    EXPECT_EQ(input.textField().text(), "Say something");
    EXPECT_LT(input.textField().textHeight(), typedHeight);
}

// A list of 12 rows, 20 high, in a box of 100: five rows show, and the scroll range is 7 rows or
// 140 pixels. The data string of row i is i * 10.
class ListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        list.setSize(200, 100);
        list.setRowHeight(20);  // five rows shown
        for (int i = 0; i < 12; ++i) list.addItem({"item " + std::to_string(i), std::to_string(i * 10)});
        stage.root().addChild(list);
        // Connected after the rows are added, so the counters see only what a test does.
        c1 = list.changed.connect([this] { ++changes; });
        c2 = list.scrolled.connect([this] { ++scrolls; });
    }
    void TearDown() override { stage.root().removeChild(list); }
    wk::Stage stage{640, 480};
    wk::ListControl list;
    int changes = 0, scrolls = 0;
    // Declared last and so destroyed first, while the list and the counters still exist.
    wk::ScopedConnection c1, c2;
};

TEST_F(ListFixture, SelectAndScrollFromCodeSendNothing) {
    EXPECT_EQ(list.visibleRowCount(), 5);
    EXPECT_EQ(list.maxScrollPosition(), 7);
    list.select(8);
    // scrollTo() moves just far enough to show the row. Row 8 becomes the last of five, so the top
    // is 8 - 4 = 4, and row 2 then lies above the top and becomes the top itself.
    list.scrollTo(8);
    EXPECT_EQ(list.scrollPosition(), 4);
    list.scrollTo(2);
    EXPECT_EQ(list.scrollPosition(), 2);
    list.setScrollPosition(100);
    EXPECT_EQ(list.scrollPosition(), 7);
    // An index outside the list clears the selection and is not clamped, unlike the scroll
    // position above.
    list.select(99);
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(scrolls, 0);
}

TEST_F(ListFixture, ClicksDragsAndKeysSelectAndScroll) {
    // 45 / 20 falls in row 2, counted from 0.
    clickAt(stage, 50, 45);  // third row
    EXPECT_EQ(list.selectedIndex(), 2);
    ASSERT_NE(list.selected(), nullptr);
    EXPECT_EQ(list.selected()->data, "20");
    EXPECT_EQ(changes, 1);
    clickAt(stage, 50, 45);  // same row: no change
    EXPECT_EQ(changes, 1);

    stage.pointerMove(50, 90);
    stage.pointerDown(50, 90);
    stage.pointerMove(50, 30);  // drag up by three rows
    stage.pointerUp(50, 30);
    // The pointer went up 60 pixels, which is three rows of 20.
    EXPECT_EQ(list.scrollPosition(), 3);
    EXPECT_GE(scrolls, 1);
    EXPECT_EQ(list.selectedIndex(), 2);  // a drag is no click

    // The earlier clicks gave the list the focus, so keys reach it. Down goes from 2 to 3, End to
    // 11, Page Up back by the five visible rows to 6, and Home to 0.
    stage.keyPressed(key(40));
    EXPECT_EQ(list.selectedIndex(), 3);
    stage.keyPressed(key(35));
    EXPECT_EQ(list.selectedIndex(), 11);
    EXPECT_EQ(list.scrollPosition(), 7);
    stage.keyPressed(key(33));
    EXPECT_EQ(list.selectedIndex(), 6);
    stage.keyPressed(key(36));
    EXPECT_EQ(list.selectedIndex(), 0);
    EXPECT_EQ(list.scrollPosition(), 0);
    // One from the first click and four from the keys.
    EXPECT_EQ(changes, 5);
}

TEST_F(ListFixture, EditingKeepsTheSelectionOnItsItem) {
    list.select(5);
    // Inserting or removing a row above the selection shifts the index with the item and sends no
    // change.
    list.addItemAt({"new", ""}, 0);
    EXPECT_EQ(list.selectedIndex(), 6);
    list.removeItemAt(0);
    EXPECT_EQ(list.selectedIndex(), 5);
    list.replaceItemAt({"five", "5"}, 5);
    EXPECT_EQ(list.selected()->label, "five");
    // Removing the selected item clears the selection, and the next row does not inherit it.
    list.removeItemAt(5);
    EXPECT_EQ(list.selectedIndex(), -1);
    // With 11 rows left, 6 is the furthest position, so removeAll() has to pull it back to 0.
    list.setScrollPosition(6);
    list.removeAll();
    EXPECT_EQ(list.length(), 0);
    EXPECT_EQ(list.scrollPosition(), 0);
    EXPECT_EQ(list.itemAt(0), nullptr);
    clickAt(stage, 50, 10);
    EXPECT_EQ(changes, 0);
}

TEST_F(ListFixture, PixelModeScrollsByPixelsAndOnlyUserScrollsAreSent) {
    list.setPixelMode(true);
    EXPECT_DOUBLE_EQ(list.maxScrollPosition(), 12 * 20 - 100);
    list.setScrollPosition(30.5);
    EXPECT_DOUBLE_EQ(list.scrollPosition(), 30.5);
    // A row is (position + y) / 20 rounded down: 30.5 / 20 gives 1, and 40.5 / 20 gives 2.
    EXPECT_EQ(list.rowAt({50, 0}), 1);   // half of row 1 is above the top
    EXPECT_EQ(list.rowAt({50, 10}), 2);
    list.setScrollPosition(500);
    EXPECT_DOUBLE_EQ(list.scrollPosition(), 140);
    // (140 + 99) / 20 is 11.95, so the last visible pixel belongs to the last row.
    EXPECT_EQ(list.rowAt({50, 99}), 11);
    EXPECT_EQ(scrolls, 0);

    // The wheel moves one row per notch; towards the user scrolls down.
    list.setScrollPosition(30.5);
    stage.pointerMove(50, 50);
    stage.pointerWheel(-1);
    EXPECT_DOUBLE_EQ(list.scrollPosition(), 50.5);
    // Three notches up would be 60 pixels, more than the 50.5 available, so the position stops at
    // 0.
    stage.pointerWheel(3);
    EXPECT_DOUBLE_EQ(list.scrollPosition(), 0);
    stage.pointerWheel(1);  // already at the top: nothing moves, nothing is sent
    EXPECT_EQ(scrolls, 2);

    // A drag of the rows follows the pointer to the pixel.
    stage.pointerDown(50, 80);
    stage.pointerMove(50, 53);
    stage.pointerUp(50, 53);
    EXPECT_DOUBLE_EQ(list.scrollPosition(), 27);
    EXPECT_EQ(list.selectedIndex(), -1);

    // The thumb (100 * 100 / 240 high) drags along the bar from where it was taken.
    const int before = scrolls;
    const double thumb = 100.0 * 100 / 240;
    // The thumb is about 41.7 high, which leaves 58.3 of free track. At position 27 of 140 its top
    // stands at about 11.25.
    const double top = (100 - thumb) * 27 / 140;
    // x = 197 is on the bar at the right edge of the 200 wide list, and the extra 2 takes the
    // thumb just below its top.
    stage.pointerMove(197, top + 2);
    stage.pointerDown(197, top + 2);
    // Half of the free track stands for half of the scroll range, which adds 70 to the 27.
    stage.pointerMove(197, top + 2 + (100 - thumb) / 2);
    EXPECT_NEAR(list.scrollPosition(), 27 + 70, 1e-9);
    // Far below the list: the drag goes on outside its bounds and stops at the maximum.
    stage.pointerMove(197, 400);
    stage.pointerUp(197, 400);
    EXPECT_DOUBLE_EQ(list.scrollPosition(), 140);
    // One signal for each of the two moves. Taking and releasing the thumb send none.
    EXPECT_EQ(scrolls, before + 2);
    EXPECT_EQ(list.selectedIndex(), -1);  // no row was picked
    EXPECT_EQ(changes, 0);
}

TEST_F(ListFixture, RowModeWheelMovesWholeRows) {
    stage.pointerMove(50, 50);
    stage.pointerWheel(-2);
    EXPECT_EQ(list.scrollPosition(), 2);
    // In row mode a fraction is brought to a whole row, here from 2.4 to 2.
    list.setScrollPosition(2.4);
    EXPECT_EQ(list.scrollPosition(), 2);
    // One wheel event of two notches sends one signal, and setting the position from code sends
    // none.
    EXPECT_EQ(scrolls, 1);
}

}  // namespace
