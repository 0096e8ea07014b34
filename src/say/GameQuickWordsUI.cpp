/*
 * Keeps a row of text buttons that grows or shrinks to a requested count, and forwards a click as
 * the clicked button's label. Callers use prepare for the count, then apply for the labels, then
 * onResize, which alone gives the buttons their size and place. buttons_ owns the buttons and
 * clicks_ holds the connection of each at the same index, so the two must change together.
 */
#include "say/GameQuickWordsUI.h"

#include "platform/display/DisplayRoot.h"
#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

#include <algorithm>

GameQuickWordsUI::GameQuickWordsUI() = default;

GameQuickWordsUI::~GameQuickWordsUI() {
    clicks_.clear();
    for (auto& b : buttons_) removeChild(*b);
}

wk::ButtonTextField* GameQuickWordsUI::button(int index) const {
    return index >= 0 && index < buttonCount() ? buttons_[static_cast<std::size_t>(index)].get() : nullptr;
}

void GameQuickWordsUI::prepare(int count) {
    count = std::max(0, count);
    while (buttonCount() > count) {
        clicks_.pop_back();
        removeChild(*buttons_.back());
        buttons_.pop_back();
    }
    while (buttonCount() < count) {
        auto b = std::make_unique<wk::ButtonTextField>();
        b->textField().setDefaultTextFormat(QORUtils::getTextFormatS());
        wk::ButtonTextField* raw = b.get();
        // The label is read at click time, so a later apply changes what the button sends without
        // reconnecting.
        clicks_.emplace_back(raw->clicked.connect([this, raw] { wordClicked.emit(raw->text()); }));
        addChild(*raw);
        buttons_.push_back(std::move(b));
    }
}

bool GameQuickWordsUI::apply(const std::string& quickWords, int index) {
    wk::ButtonTextField* b = button(index);
    if (!b || b->text() == quickWords) return false;
    b->textField().setText(quickWords);
    return true;
}

void GameQuickWordsUI::onResize() {
    const double size = QORUtils::getBtnSize();
    setScaleX(1);
    double x = 4;
    for (auto& b : buttons_) {
        b->buttonWidth = std::max(b->textField().textWidth() + 8, size);
        b->buttonHeight = size;
        b->onResize();
        b->setX(x);
        b->setY(0);
        x += b->buttonWidth + 4;
    }
    const wk::Stage* s = stage();
    // x ends one gap past the last button. With x at 500 on a stage 400 wide the row is scaled to
    // 0.8; a row that fits keeps the 1 set above.
    if (s && !buttons_.empty() && x > s->width()) setScaleX(s->width() / x);
}

void GameQuickWordsUI::setRoot(wk::DisplayRoot* root) {
    const bool wasOn = onStage();
    Group2D::setRoot(root);
    // Leaving the stage drops every button; the next fill makes them again.
    if (wasOn && !root) prepare(0);
}
