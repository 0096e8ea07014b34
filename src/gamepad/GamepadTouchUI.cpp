/*
 * Builds the pad's buttons and letters from a constant table and places them in multiples of the
 * button size, measured from the stage edges. One slot number indexes kPlaces, btn_, tip_ and
 * GamepadKeys::LETTER, so their orders must agree. start() puts the pad on display and keeps the
 * layout in step with stage resizes; stop() takes it off and cuts those connections, but the
 * buttons live on and can still be polled. The letters fade on a timer of their own, apart from
 * the match tip.
 */
#include "gamepad/GamepadTouchUI.h"

#include <cmath>

#include "game/MainGame.h"
#include "platform/display/TextBlock.h"
#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

namespace {

struct Place {
    GamepadBtn::Art art;
    double w, h;       // in button sizes
    bool fromRight;    // centre x measured from the right edge
    double cx, cyUp;   // centre x from the edge, centre y up from the bottom, in button sizes
};

// Rows are in slot order. A missing row would still compile and leave a zero-sized button, so keep
// one row for each key.
constexpr std::array<Place, GamepadKeys::COUNT> kPlaces = {{
    {GamepadBtn::Art::Round, 1, 1, false, 2.5, 3.5},    // W
    {GamepadBtn::Art::Round, 1, 1, false, 1.5, 2.5},    // A
    {GamepadBtn::Art::Round, 1, 1, false, 2.5, 1.5},    // S
    {GamepadBtn::Art::Round, 1, 1, false, 3.5, 2.5},    // D
    {GamepadBtn::Art::Round, 1, 1, true, 2.5, 3.5},     // I
    {GamepadBtn::Art::Round, 1, 1, true, 3.5, 2.5},     // J
    {GamepadBtn::Art::Round, 1, 1, true, 2.5, 1.5},     // K
    {GamepadBtn::Art::Round, 1, 1, true, 1.5, 2.5},     // L
    {GamepadBtn::Art::Ring, 1, 1, false, 1.5, 5.25},    // C
    {GamepadBtn::Art::Ring, 1, 1, true, 1.5, 5.25},     // N
    {GamepadBtn::Art::Flat, 1.25, 0.625, false, 5, 0.5},  // R
    {GamepadBtn::Art::Flat, 1.25, 0.625, true, 5, 0.5},   // U
}};

// Taken off at each tick, so a letter at full alpha 1.0 lasts about 500 ticks.
constexpr double kLabelFade = 0.002;

void styleWhiteText(wk::TextBlock& t) {
    t.setDefaultTextFormat(QORUtils::getTextFormat());
    t.setTextColor(0xFFFFFF);
    // The letters lie over the buttons and must not take the presses meant for them.
    t.setMouseEnabled(false);
    t.setMouseChildren(false);
}

}  // namespace

GamepadTouchUI::GamepadTouchUI(MainGame* game) : game_(game) {
    for (int i = 0; i < GamepadKeys::COUNT; ++i) {
        const auto k = static_cast<std::size_t>(i);
        btn_[k] = std::make_unique<GamepadBtn>(kPlaces[k].art);
        btn_[k]->setName(std::string("btn_") + GamepadKeys::LETTER[k]);
        addChild(*btn_[k]);
    }
    // A second loop, so that all letters are added after all buttons and are drawn above them.
    for (int i = 0; i < GamepadKeys::COUNT; ++i) {
        const auto k = static_cast<std::size_t>(i);
        tip_[k] = std::make_unique<wk::TextBlock>();
        styleWhiteText(*tip_[k]);
        tip_[k]->setAutoSize(wk::AutoSize::Center);
        tip_[k]->setText(GamepadKeys::LETTER[k]);
        addChild(*tip_[k]);
    }
    btn_MatchTip_ = std::make_unique<wk::TextBlock>();
    styleWhiteText(*btn_MatchTip_);
    // The tip is not added as a child here; tipMatchBtnToKeyCode() does that when there is
    // something to show.
    btn_MatchTip_->setAutoSize(wk::AutoSize::Left);

    tipTick_ = tipTimer_.tick.connect([this] { onTipTimer(); });
    // The fade begins with construction, not with start().
    tipTimer_.start();
}

GamepadTouchUI::~GamepadTouchUI() {
    if (parent()) parent()->removeChild(*this);
    // The children are owned by this object's members, so they are detached before those are
    // destroyed.
    removeAllChildren();
}

void GamepadTouchUI::start() {
    auto follow = [this] {
        layout();
        if (wk::Stage* s = stage()) resizeWatch_ = s->listen(wk::StageEvent::Resize, [this] { layout(); });
    };
    // Connected before addChild, so that joining a stage already runs the layout and starts the
    // resize watch.
    addedWatch_ = addedToStage.connect(follow);
    removedWatch_ = removedFromStage.connect([this] { resizeWatch_.disconnect(); });
    // On top of the application's children, unless it is shown already.
    if (game_ && parent() != game_) game_->addChild(*this);
    // A pad that was on stage before this call gets no added signal, so the layout is run
    // directly. The connected() test avoids a second run when addChild has just caused one.
    if (onStage() && !resizeWatch_.connected()) follow();
}

void GamepadTouchUI::stop() {
    if (parent()) parent()->removeChild(*this);
    addedWatch_.disconnect();
    removedWatch_.disconnect();
    resizeWatch_.disconnect();
}

GamepadBtn* GamepadTouchUI::button(int keyCode) const {
    const int slot = GamepadKeys::slotOf(keyCode);
    return slot < 0 ? nullptr : btn_[static_cast<std::size_t>(slot)].get();
}

wk::TextBlock* GamepadTouchUI::label(int keyCode) const {
    const int slot = GamepadKeys::slotOf(keyCode);
    return slot < 0 ? nullptr : tip_[static_cast<std::size_t>(slot)].get();
}

int GamepadTouchUI::fetchPressedState(int keyCode) {
    GamepadBtn* b = button(keyCode);
    return b && b->fetchPressState() ? 1 : 0;
}

void GamepadTouchUI::forceTouchEndAll() {
    for (int slot : GamepadKeys::SAMPLE_ORDER) btn_[static_cast<std::size_t>(slot)]->forceTouchEnd();
}

void GamepadTouchUI::layout() {
    const wk::Stage* s = stage();
    if (!s) return;
    const double b = QORUtils::getBtnSize();
    const double w = s->width();
    const double h = s->height();
    for (std::size_t k = 0; k < btn_.size(); ++k) {
        const Place& p = kPlaces[k];
        GamepadBtn& btn = *btn_[k];
        btn.setWidth(p.w * b);
        btn.setHeight(p.h * b);
        // With b = 100 on a 1000 by 600 stage, J (3.5 from the right, 2.5 up) is centred at x =
        // 1000 - 350 = 650 and y = 600 - 250 = 350.
        const double cx = p.fromRight ? w - p.cx * b : p.cx * b;
        const double cy = h - p.cyUp * b;
        btn.setPosition(cx, cy);
        wk::TextBlock& t = *tip_[k];
        // Buttons are placed by their centre and text by its top left corner, hence the half
        // sizes.
        t.setPosition(cx - t.width() / 2, cy - t.height() / 2);
    }
}

void GamepadTouchUI::tipMatchBtnToKeyCode(int keyCode, const std::string& tip) {
    GamepadBtn* b = button(keyCode);
    if (!b) return;
    // The text is set before its height is read for the position below.
    btn_MatchTip_->setText(tip);
    if (btn_MatchTip_->parent() != this) addChild(*btn_MatchTip_);
    // For a button centred at y = 350 with height 100 and a text height of 20, the tip's top is at
    // 350 - 20 - 50 = 280. Its left edge stays at the button's centre x, so the dots vanish from
    // the right without moving the rest.
    btn_MatchTip_->setPosition(b->x(), b->y() - btn_MatchTip_->textHeight() - b->height() / 2);
}

void GamepadTouchUI::removeTip() {
    // The parent test makes this harmless when no tip is shown.
    if (btn_MatchTip_->parent() == this) removeChild(*btn_MatchTip_);
}

void GamepadTouchUI::onTipTimer() {
    if (labelsGone_) return;
    // All letters lose the same amount at each tick, so W stands for the rest.
    if (tip_[GamepadKeys::W]->alpha() <= 0) {
        // The letters only leave the display; tip_ still owns them, so pointers from label() stay
        // valid.
        for (auto& t : tip_) removeChild(*t);
        labelsGone_ = true;
        tipTimer_.stop();
        return;
    }
    for (auto& t : tip_) t->setAlpha(t->alpha() - kLabelFade);
}
