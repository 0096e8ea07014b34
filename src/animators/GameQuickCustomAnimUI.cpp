/*
 * Builds the recorder's overlay and keeps its controls placed against the stage edges. The
 * controls are created and attached once, but get their positions only when setRoot sees the
 * overlay arrive on a stage; after that each Resize event repeats the layout.
 */
#include "animators/GameQuickCustomAnimUI.h"

#include "platform/display/TextBlock.h"
#include "platform/stage/Stage.h"
#include "platform/ui/QORButton.h"
#include "utils/QORUtils.h"

GameQuickCustomAnimUI::GameQuickCustomAnimUI()
    : okBtn_(std::make_unique<wk::QORButton>("*")),
      cancelBtn_(std::make_unique<wk::QORButton>("'")),
      keyBtn_(std::make_unique<wk::QORButton>("~")),
      recTextField_(std::make_unique<wk::TextBlock>()) {
    recTextField_->setDefaultTextFormat(QORUtils::getTextFormatS());
    recTextField_->setAutoSize(wk::AutoSize::Right);
    recTextField_->setMultiline(true);
    recTextField_->setBackground(true);
    recTextField_->setBackgroundColor(0x707070);
    recTextField_->setAlpha(0.75);
    recTextField_->setSelectable(false);
    recTextField_->setMouseEnabled(false);
    addChild(*okBtn_);
    addChild(*cancelBtn_);
    addChild(*keyBtn_);
    addChild(*recTextField_);
}

GameQuickCustomAnimUI::~GameQuickCustomAnimUI() {
    // The controls are members and die before the Group2D base does, so they are taken out of the
    // child list first.
    removeChild(*okBtn_);
    removeChild(*cancelBtn_);
    removeChild(*keyBtn_);
    removeChild(*recTextField_);
}

void GameQuickCustomAnimUI::setRoot(wk::DisplayRoot* root) {
    // Comparing the stage before and after the base call tells arrival from departure. On
    // departure stage() is already null, so focus is cleared through the saved pointer.
    wk::Stage* before = stage();
    Group2D::setRoot(root);
    wk::Stage* now = stage();
    if (now && !before) {
        resizeConnection_ = now->listen(wk::StageEvent::Resize, [this] { onResize(); });
        onResize();
    } else if (!now && before) {
        resizeConnection_.disconnect();
        before->setFocus(nullptr);
    }
}

// With a stage 800 wide and buttons of 60, OK sits at x = 800 - 60 - 4 = 736 and the key button at
// (800 - 60) / 2 = 370.
void GameQuickCustomAnimUI::onResize() {
    const wk::Stage* s = stage();
    if (!s) return;
    const double w = s->width();
    const double h = s->height();
    const double b = QORUtils::getBtnSize();
    for (wk::QORButton* btn : {cancelBtn_.get(), okBtn_.get(), keyBtn_.get()}) btn->setSize(b, b);
    cancelBtn_->setX(4);
    cancelBtn_->setY(h - b - 4);
    okBtn_->setX(w - b - 4);
    okBtn_->setY(h - b - 4);
    keyBtn_->setX((w - b) / 2);
    keyBtn_->setY(h - b - 4);
    layoutRecTextField();
}

// The x position depends on the block's current width, so this has to run again after each text
// change to keep the right margin at 4.
void GameQuickCustomAnimUI::layoutRecTextField() {
    const wk::Stage* s = stage();
    if (!s) return;
    recTextField_->setX(s->width() - recTextField_->width() - 4);
    recTextField_->setY(QORUtils::getBtnSize() + 8);
}
