/*
 * Builds the editor's screen as a tree of display nodes and lays it out for the stage. The
 * constructor links the nodes and sets what does not depend on size; setRoot connects the resize
 * and alpha button handlers while the screen is on a stage. onResize derives fonts, sizes and
 * positions from the button size and the stage's width and height. The progress bar is drawn in
 * its own fixed units and stretched by its scale, so its drawing code ignores the stage size.
 */
#include "animators/GameCustomAnimUI.h"

#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

#include <cmath>

namespace {

constexpr std::uint32_t kBlue = 0x0000FF;

// What the name box takes: letters A to Z and a to z, digits and "_".
bool nameChar(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_';
}

void setupTimeField(wk::TextBlock& field, const char* text) {
    field.setMultiline(true);
    field.setText(text);
    field.setTextColor(kBlue);
    field.setAlpha(0.75);
    field.setSelectable(false);
    field.setMouseEnabled(false);
}

void setupList(wk::ListControl& list) {
    list.setPixelMode(true);
    list.setAlpha(0.75);
}

void place(wk::QORButton& btn, double x, double y, double w, double h) {
    btn.setSize(w, h);
    btn.setPosition(x, y);
}

}  // namespace

GameCustomAnimUI::GameCustomAnimUI() {
    setupList(frameList);
    setupList(animList);
    animNameTextInput.setMultiline(false);
    animNameTextInput.setAlpha(0.5);
    animNameTextInput.setTextFormat(QORUtils::getTextFormatM());
    animNameTextInput.setRestrict(nameChar);
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{&frameList, &addFrameBtn, &delFrameBtn, &animList, &addAnimBtn,
                                                           &delAnimBtn, &animNameTextInput})
        editContainer.addChild(*n);

    // These layers ignore the mouse, leaving the mover, added last and so above them, to take the
    // presses on the bar.
    for (wk::Shape2D* layer : {&progressBarBackground, &progressBarFrame, &progressBarPointer, &progressBarTimeLine}) {
        layer->setMouseEnabled(false);
        layer->setCacheHint(true);
        progressBar.addChild(*layer);
    }
    progressBar.addChild(progressBarMover);

    // Two rows in one field, hence the multiline setup; onResize fits the font with the same
    // sample text.
    setupTimeField(progressBarCurrentTime_MS, "00\n00");
    setupTimeField(progressBarCurrentTime_F, "00");
    progressStartTime.textField().setText("00:00");
    progressEndTime.textField().setText("00:00");

    frameBmp.setAlpha(0.75);
    frameBmp.setSmoothing(true);
    frameBmpContainer.setMouseChildren(false);
    frameBmpContainer.addChild(frameBmp);

    timeTextFormat1.align = wk::TextAlign::Center;
    timeTextFormat2.align = wk::TextAlign::Center;
    timeTextFormat3.align = wk::TextAlign::Left;

    // Added first, so it lies beneath the other controls; onClickAlphaButton puts it back at index
    // 0 for the same reason.
    addChild(editContainer);
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{
             &okBtn, &cancelBtn, &progressBar, &progressBarCurrentTime_MS, &progressBarCurrentTime_F, &progressStartTime,
             &progressEndTime, &alphaButton, &editModeBtn, &editLeftBtn, &editRightBtn, &frameBmpContainer, &copyFrameBtn,
             &pasteFrameBtn, &cutFrameBtn, &mirorFrameBtn})
        addChild(*n);
    drawProgressBar();
}

// The nodes are linked by reference and belong to this object, so the links are cut here, before
// the members and then the base are destroyed.
GameCustomAnimUI::~GameCustomAnimUI() {
    if (parent()) parent()->removeChild(*this);
    removeAllChildren();
    editContainer.removeAllChildren();
    progressBar.removeAllChildren();
    frameBmpContainer.removeAllChildren();
}

void GameCustomAnimUI::setRoot(wk::DisplayRoot* root) {
    // The stage is read before and after the base call, so that entering and leaving can be told
    // apart.
    wk::Stage* before = stage();
    Group2D::setRoot(root);
    wk::Stage* now = stage();
    if (now && !before) {
        resizeConnection_ = now->listen(wk::StageEvent::Resize, [this] { onResize(); });
        alphaConnection_ = alphaButton.clicked.connect([this] { onClickAlphaButton(); });
        // Lays out at once, as no resize event need follow the entry.
        onResize();
    } else if (!now && before) {
        resizeConnection_.disconnect();
        alphaConnection_.disconnect();
        // The focus is cleared through the stage just left, because stage() no longer gives one
        // here.
        before->setFocus(nullptr);
    }
}

// Cycles through three looks: full, half transparent, then removed from the tree. The next press
// brings the container back at full alpha.
void GameCustomAnimUI::onClickAlphaButton() {
    if (bEditContainerShown()) {
        if (editContainer.alpha() > 0.5) editContainer.setAlpha(0.5);
        else removeChild(editContainer);
    } else {
        editContainer.setAlpha(1);
        addChildAt(editContainer, 0);
    }
}

// Tries sizes downwards from start - 1 and keeps the first at which the sample, with a gutter on
// both sides, fits the box. A start of 20 tries 19 first; if nothing down to 2 fits, the size is
// 1. The format is changed in place, so callers must apply it afterwards.
double GameCustomAnimUI::fitTextSize(wk::TextFormat& format, int start, const std::string& sample, double width,
                                     double height) {
    int size = start - 1;
    for (; size > 1; --size) {
        format.size = size;
        timeTextField.setDefaultTextFormat(format);
        timeTextField.setText(sample);
        if (timeTextField.textWidth() + 2 * wk::TextBlock::kGutter <= width &&
            timeTextField.textHeight() + 2 * wk::TextBlock::kGutter <= height)
            break;
    }
    format.size = std::max(size, 1);
    return *format.size;
}

// Each shape is cleared before it is drawn, so the repeated calls from onResize do not pile up.
void GameCustomAnimUI::drawProgressBar() {
    wk::Graphics2D& bar = progressBar.graphics();
    bar.clear();
    bar.beginFill(0xFFFFFF, 0.5);
    bar.drawRect(0, 0, BAR_WIDTH, BAR_HEIGHT);
    bar.endFill();

    wk::Graphics2D& bg = progressBarBackground.graphics();
    bg.clear();
    bg.beginFill(0xFFFFFF, 0.75);
    bg.drawRect(0, 0, BAR_WIDTH, BAR_HEIGHT);
    bg.endFill();
    bg.lineStyle(1, 0xC0C0C0, 0.75);
    for (int x = 0; x < BAR_WIDTH; x += 4) {
        bg.moveTo(x, 0);
        bg.lineTo(x, BAR_HEIGHT);
    }
    bg.lineStyleNone();
    // Lines stand 4 units apart and a grey block fills the first of each five cells: 0 to 4, 20 to
    // 24 and so on.
    for (int x = 0; x < BAR_WIDTH; x += 20) {
        bg.beginFill(0xA0A0A0, 0.75);
        bg.drawRect(x, 0, 4, BAR_HEIGHT);
        bg.endFill();
    }

    wk::Graphics2D& pointer = progressBarPointer.graphics();
    pointer.clear();
    pointer.lineStyle(1, kBlue, 0.75);
    pointer.drawRect(1, 0, 2, BAR_HEIGHT);
    pointer.lineStyleNone();

    wk::Graphics2D& mover = progressBarMover.graphics();
    mover.clear();
    // Fully transparent, this fill shows nothing but gives the mover an area the size of the bar
    // to be hit on.
    mover.beginFill(0xFFFFFF, 0);
    mover.drawRect(0, 0, BAR_WIDTH, BAR_HEIGHT);
    mover.endFill();
}

// Does nothing off the stage. Gaps are 4 pixels: with a button size of 40 and a width of 1000, the
// bar runs from 112 to 888, the frame field starts at 892, the end time at 912 and OK at 956.
void GameCustomAnimUI::onResize() {
    const wk::Stage* s = stage();
    if (!s) return;
    const double W = s->width();
    const double H = s->height();
    const double b = QORUtils::getBtnSize();

    fitTextSize(timeTextFormat1, 20, "00:00", b, b);
    fitTextSize(timeTextFormat2, int(0.5 * b), "00\n00", 0.5 * b, b);
    fitTextSize(timeTextFormat3, int(b), "00:00,00", b + 4, b);

    place(cancelBtn, 4, 4, b, b);
    for (wk::ButtonTextField* t : {&progressStartTime, &progressEndTime}) {
        t->textField().setDefaultTextFormat(timeTextFormat1);
        // The text is set to itself after the new format, so that the text already shown takes it
        // on.
        t->textField().setText(t->textField().text());
        t->buttonWidth = b;
        t->buttonHeight = b;
        t->onResize();
    }
    progressStartTime.setPosition(b + 8, 4);
    for (wk::TextBlock* t : {&progressBarCurrentTime_MS, &progressBarCurrentTime_F}) {
        t->setDefaultTextFormat(timeTextFormat2);
        t->setText(t->text());
        t->setTextColor(kBlue);
        t->setWidth(0.5 * b);
        t->setHeight(b);
    }
    progressBarCurrentTime_MS.setPosition(2 * b + 8, 4);
    progressBar.setPosition(2.5 * b + 12, 4);
    // On a stage narrower than 5 * b + 24 the width would turn negative and mirror the bar; it
    // shrinks to nothing instead.
    progressBar.setScaleX(std::max(0.0, W - 5 * b - 24) / BAR_WIDTH);
    progressBar.setScaleY(b / BAR_HEIGHT);
    progressBarCurrentTime_F.setPosition(W - 2.5 * b - 8, 4);
    progressEndTime.setPosition(W - 2 * b - 8, 4);
    place(okBtn, W - b - 4, 4, b, b);

    for (wk::ListControl* list : {&animList, &frameList}) {
        list->setTextFormat(timeTextFormat3);
        list->setRowHeight(b);
        // The lists reach down to 4 pixels above the stage's bottom edge, which is why the bottom
        // row of buttons has to start and end between them.
        list->setSize(2 * b + 8, std::max(0.0, H - b - 12));
    }
    animList.setPosition(4, b + 8);
    place(addAnimBtn, 2 * b + 16, b + 8, b, b);
    place(delAnimBtn, 3 * b + 20, b + 8, b, b);
    // Fills the gap between the two button pairs: for b = 40 and W = 1000 it spans 184 to 816, and
    // addFrameBtn starts at 820.
    animNameTextInput.setSize(std::max(0.0, W - 8 * b - 48), 0.5 * b);
    animNameTextInput.setPosition(4 * b + 24, b + 8);
    place(addFrameBtn, W - 4 * b - 20, b + 8, b, b);
    place(delFrameBtn, W - 3 * b - 16, b + 8, b, b);
    frameList.setPosition(W - 2 * b - 12, b + 8);

    // The left group grows rightwards from animList and the right group ends 4 pixels before
    // frameList. Nothing here keeps the groups apart on a narrow stage.
    const double bottom = H - b - 4;
    place(alphaButton, 2 * b + 16, bottom, b, b);
    place(editModeBtn, 3 * b + 20, bottom, 1.5 * b, b);
    place(editLeftBtn, 4.5 * b + 24, bottom, b, b);
    place(editRightBtn, 5.5 * b + 28, bottom, b, b);
    place(copyFrameBtn, W - 6 * b - 28, bottom, b, b);
    place(mirorFrameBtn, W - 5 * b - 24, bottom, b, b);
    place(cutFrameBtn, W - 4 * b - 20, bottom, b, b);
    place(pasteFrameBtn, W - 3 * b - 16, bottom, b, b);
    drawProgressBar();
}
