/*
 * Builds the say screen from member controls and turns their events into a few signals, leaving
 * the reactions to whoever connects to them. The OK button and Enter in the input both end in
 * okClicked; the cancel button and Escape both end in cancelClicked. setRoot follows the screen on
 * and off the stage, holds the key connection meanwhile and sends shown or hidden. layout
 * remembers the last stage size, which setOptionBarShown and the option bar's click handler reuse.
 */
#include "say/GameSayUI.h"

#include "platform/display/DisplayRoot.h"
#include "platform/stage/KeyCode.h"
#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

#include <cmath>

GameSayUI::GameSayUI() {
    setAlpha(0.75);
    addChild(backing_);
    addChild(tipList);
    addChild(optionBar);
    addChild(cancelButton);
    addChild(sayTextInput);
    addChild(okButton);
    for (wk::QORButton* b : optionButtons()) {
        b->setTextFormat(QORUtils::getTextFormatS());
        optionBar.addChild(*b);
        connections_.emplace_back(b->clicked.connect([this, b] { optionClicked.emit(b->label()); }));
    }
    // A click on the bar beside the buttons counts for the button above whose span it falls.
    connections_.emplace_back(optionBar.click.connect([this](const wk::MouseEvent2D& e) {
        // A hit on a button is already reported by its own connection above; letting it through
        // would send the option twice.
        if (e.target != &optionBar) return;
        const double x = optionBar.stageToLocal(e.stage).x;
        const double span = (stageWidth_ - 16) / 5 + 2;
        if (span <= 0) return;
        // Each span is a button plus its gap of 2, and the + 1 splits the gap between neighbours.
        // On a stage 416 wide a span is 82: the first button ends at 84, the second starts at 86,
        // and x = 85 already gives index 1. floor keeps x below 3 at -1, where a plain cast would
        // round it up to 0.
        const int index = static_cast<int>(std::floor((x - 4 + 1) / span));
        const auto buttons = optionButtons();
        if (index >= 0 && index < static_cast<int>(buttons.size())) optionClicked.emit(buttons[index]->label());
    }));
    sayTextInput.setPlaceholder(PLACEHOLDER);
    sayTextInput.setTextFormat(QORUtils::getTextFormatM());
    tipList.setAlpha(0.75);
    tipList.setTextFormat(QORUtils::getTextFormatS());
    connections_.emplace_back(okButton.clicked.connect([this] { okClicked.emit(); }));
    connections_.emplace_back(cancelButton.clicked.connect([this] { cancelClicked.emit(); }));
    connections_.emplace_back(sayTextInput.entered.connect([this] { okClicked.emit(); }));
    connections_.emplace_back(tipList.itemPicked.connect([this](int index) { itemChosen.emit(index); }));
}

GameSayUI::~GameSayUI() {
    // Connections go first so that no handler runs during the removal. The buttons are declared
    // after optionBar and so are destroyed before it; they are detached here so that the bar does
    // not keep destroyed children.
    connections_.clear();
    keyConnection_.disconnect();
    for (wk::QORButton* b : optionButtons()) optionBar.removeChild(*b);
    removeAllChildren();
}

std::vector<wk::QORButton*> GameSayUI::optionButtons() {
    // This order is both the left-to-right order in layout and the index used for clicks on the
    // bar. The divisor 5 in both places is the length of this list.
    return {&hookHotkeyCButton, &hookHotkeyNButton, &autoCycleButton, &addRateBtn, &subRateBtn};
}

void GameSayUI::setOptionBarShown(bool shown) {
    optionBar.setVisible(shown);
    layout(stageWidth_, stageHeight_);
}

void GameSayUI::layout(double stageWidth, double stageHeight) {
    stageWidth_ = stageWidth;
    stageHeight_ = stageHeight;
    const double b = QORUtils::getBtnSize();
    backing_.graphics().clear();
    backing_.graphics().beginFill(0x404040, 1.0);
    backing_.graphics().drawRect(0, 0, stageWidth, stageHeight);
    backing_.graphics().endFill();

    cancelButton.setSize(b, b);
    cancelButton.setPosition(0, 0);
    okButton.setSize(b, b);
    okButton.setPosition(stageWidth - b, 0);
    sayTextInput.setSize(std::max(0.0, stageWidth - 2 * b), b);
    sayTextInput.setPosition(b, 0);

    double top = b;
    if (optionBar.visible()) {
        // The 16 is a margin of 4 at each side plus four gaps of 2 between the five buttons.
        const double w = (stageWidth - 16) / 5;
        optionBar.setPosition(0, b);
        wk::Graphics2D& g = optionBar.graphics();
        g.clear();
        g.beginFill(0x202020, 1.0);
        g.drawRect(0, 0, stageWidth, b);
        g.endFill();
        double x = 4;
        for (wk::QORButton* button : optionButtons()) {
            button->setSize(std::max(0.0, w), b);
            button->setPosition(x, 0);
            x += w + 2;
        }
        top += b;
    }
    tipList.setRowHeight(b);
    tipList.setPosition(4, top + 4);
    // With b = 40 and the option bar shown on a stage 600 high, top is 80: the list starts at 84
    // and is 512 high, leaving 4 below it. The clamps keep sizes from going negative on a small
    // stage or before the first real layout.
    tipList.setSize(std::max(0.0, stageWidth - 8), std::max(0.0, stageHeight - top - 8));
}

void GameSayUI::setRoot(wk::DisplayRoot* root) {
    const bool was = onStage();
    Group2D::setRoot(root);
    keyConnection_.disconnect();
    if (wk::Stage* s = stage()) keyConnection_ = s->keyDown.connect([this](const wk::KeyEvent& e) { onKeyDown(e); });
    // Sent after the base call, so handlers of shown can already use stage().
    if (!was && root) shown.emit();
    if (was && !root) hidden.emit();
}

void GameSayUI::onKeyDown(const wk::KeyEvent& e) {
    if (!visible()) return;
    if (e.keyCode == wk::KeyCode::Escape) {
        cancelClicked.emit();
        return;
    }
    const wk::Stage* s = stage();
    // The list keeps its own keys while it has the focus.
    if (!s || s->focus() == &tipList || tipList.length() == 0) return;
    if (e.keyCode != wk::KeyCode::Up && e.keyCode != wk::KeyCode::Down) return;
    const int current = tipList.selectedIndex();
    // With nothing selected, Down picks the first item and Up the last. The clamp below stops at
    // both ends: Down on item 4 of five gives 5, then 4 again, and nothing is sent.
    int next = e.keyCode == wk::KeyCode::Down ? current + 1 : (current < 0 ? tipList.length() - 1 : current - 1);
    next = std::max(0, std::min(next, tipList.length() - 1));
    if (next == current) return;
    tipList.select(next);
    tipList.scrollTo(next);
    itemChosen.emit(next);
}
