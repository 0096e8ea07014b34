/*
 * Reduces mouse and touch events to one pending position with a start and an end time, which
 * fetchInstantPoint() turns into a click or move point when polled. Moves overwrite the position,
 * so a poll sees only the latest one. A NaN position means nothing is pending, and a start time of
 * -1 means no press is in progress. The event connections last only while the panel is on a stage.
 * Each delivered point also shows one of two markers, which effectTimer_ fades out.
 */
#include "gamepad/GamepadPokeUI.h"

#include <cmath>
#include <limits>

#include "game/MainGame.h"
#include "platform/core/Clock.h"
#include "platform/display/MouseEvent2D.h"
#include "platform/display/Shape2D.h"
#include "platform/input/TouchInput.h"
#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kFadeStep = 0.2;

// Each arm reaches a quarter of b from the centre: with b = 40 the lines run from -10 to 10.
void drawCross(wk::Graphics2D& g, double b) {
    g.lineStyle(1, 0xFFFFFF, 0.5);
    g.moveTo(-0.25 * b, 0);
    g.lineTo(0.25 * b, 0);
    g.moveTo(0, -0.25 * b);
    g.lineTo(0, 0.25 * b);
}

}  // namespace

GamepadPokeUI::GamepadPokeUI(MainGame* game) : game_(game), instantX_(kNaN), instantY_(kNaN) {
    const double b = QORUtils::getBtnSize();

    effectClickPanel_ = std::make_unique<wk::Shape2D>();
    wk::Graphics2D& click = effectClickPanel_->graphics();
    click.lineStyle(1, 0xFFFFFF, 0.25);
    click.drawCircle(0, 0, b);
    drawCross(click, b);
    effectClickPanel_->setCacheHint(true);

    effectMovePanel_ = std::make_unique<wk::Shape2D>();
    wk::Graphics2D& move = effectMovePanel_->graphics();
    move.lineStyle(0, 0xFFFFFF, 0.25);
    move.beginFill(0xFFFFFF, 0.25);
    move.drawCircle(0, 0, b);
    move.endFill();
    drawCross(move, b);
    effectMovePanel_->setCacheHint(true);

    effectPanel_.addChild(*effectClickPanel_);
    effectPanel_.addChild(*effectMovePanel_);
    effectPanel_.setVisible(false);
    // The markers take no mouse input, so one appearing under the pointer does not keep the next
    // press from pokePanel_.
    effectPanel_.setMouseEnabled(false);
    effectPanel_.setMouseChildren(false);
    addChild(effectPanel_);
    addChild(pokePanel_);
    redrawPanel();

    effectTick_ = effectTimer_.tick.connect([this] { onEffectTick(); });
    addedWatch_ = addedToStage.connect([this] { onAdded(); });
    removedWatch_ = removedFromStage.connect([this] { onRemoved(); });
    // Joining the display comes last: if the game is already on stage, addedToStage can fire at
    // once and must find onAdded() connected.
    if (game_) game_->addChild(*this);
}

// The children are members of this object, so both groups let go of them before they are
// destroyed.
GamepadPokeUI::~GamepadPokeUI() {
    if (parent()) parent()->removeChild(*this);
    removeAllChildren();
    effectPanel_.removeAllChildren();
}

void GamepadPokeUI::redrawPanel() {
    wk::Graphics2D& g = pokePanel_.graphics();
    g.clear();
    const wk::Stage* s = stage();
    // The constructor calls this before the panel has a stage of its own, so the game's stage
    // supplies the size.
    if (!s && game_ && game_->bOnStage()) s = &game_->stage();
    if (!s) return;
    // Zero alpha lets the rectangle cover the whole stage without being seen.
    g.beginFill(0x000000, 0.0);
    g.drawRect(0, 0, s->width(), s->height());
    g.endFill();
}

void GamepadPokeUI::onAdded() {
    // Dropping old connections first keeps a second adding from handling each event twice.
    stageWatch_.clear();
    wk::Stage* s = stage();
    if (!s) return;
    redrawPanel();
    stageWatch_.emplace_back(s->listen(wk::StageEvent::Deactivate, [this] { onDeactivate(); }));
    stageWatch_.emplace_back(s->listen(wk::StageEvent::Resize, [this] { redrawPanel(); }));
    stageWatch_.emplace_back(pokePanel_.mouseDown.connect([this](const wk::MouseEvent2D& e) { onPress(e.stage.x, e.stage.y); }));
    stageWatch_.emplace_back(pokePanel_.mouseUp.connect([this](const wk::MouseEvent2D& e) { onRelease(e.stage.x, e.stage.y); }));
    stageWatch_.emplace_back(
        pokePanel_.mouseMove.connect([this](const wk::MouseEvent2D& e) { onMove(e.stage.x, e.stage.y, e.buttonDown); }));
    if (wk::TouchInput* touch = wk::TouchInput::forStage(s)) {
        stageWatch_.emplace_back(touch->touchMoveSignal.connect([this](const wk::TouchEvent& e) {
            // The touch signal is not limited to this panel, so moves whose target lies outside
            // pokePanel_ are left out.
            if (e.target && pokePanel_.contains(*e.target)) onTouchMove(e.stage.x, e.stage.y);
        }));
    }
}

void GamepadPokeUI::onRemoved() { stageWatch_.clear(); }

void GamepadPokeUI::onPress(double x, double y) {
    instantX_ = x;
    instantY_ = y;
    instantStartTime_ = wk::Clock::runtimeMs();
    // An end time of -1 marks the press as still held.
    instantEndTime_ = -1;
    instantCount_ = 0;
}

void GamepadPokeUI::onRelease(double x, double y) {
    instantX_ = x;
    instantY_ = y;
    // After onDeactivate() or without a press the start time is -1, so a release alone yields no
    // point.
    instantEndTime_ = wk::Clock::runtimeMs();
}

void GamepadPokeUI::onMove(double x, double y, bool buttonDown) {
    if (!buttonDown) return;
    instantX_ = x;
    instantY_ = y;
}

void GamepadPokeUI::onTouchMove(double x, double y) {
    instantX_ = x;
    instantY_ = y;
}

// Abandons the press when the stage loses activation; a release that arrives later delivers
// nothing.
void GamepadPokeUI::onDeactivate() {
    instantX_ = kNaN;
    instantY_ = kNaN;
    instantStartTime_ = -1;
    instantEndTime_ = -1;
}

int GamepadPokeUI::fetchInstantPoint(wk::Point2D& clickPoint, wk::Point2D& movePoint) {
    clickPoint = {kNaN, kNaN};
    movePoint = {kNaN, kNaN};
    if (!std::isnan(instantX_) && !std::isnan(instantY_) && instantStartTime_ != -1) {
        if (instantEndTime_ != -1) {
            // The comparison is strict: a release exactly CLICK_DURING_MAX after the press still
            // counts as a click.
            if (instantEndTime_ - instantStartTime_ > QORUtils::CLICK_DURING_MAX) {
                movePoint = {instantX_, instantY_};
            } else {
                clickPoint = {instantX_, instantY_};
            }
            ++instantCount_;
            instantX_ = kNaN;
            instantY_ = kNaN;
            instantStartTime_ = -1;
            instantEndTime_ = -1;
        } else if (wk::Clock::runtimeMs() - instantStartTime_ > QORUtils::CLICK_DURING_MAX) {
            movePoint = {instantX_, instantY_};
            // Only the position is consumed and the start time stays, so the press goes on. A
            // pointer held still gives one move point, and the next needs a new move or the
            // release.
            instantX_ = kNaN;
            instantY_ = kNaN;
            ++instantCount_;
        }
    }
    if (!std::isnan(clickPoint.x)) showMarker(*effectClickPanel_, clickPoint);
    if (!std::isnan(movePoint.x)) showMarker(*effectMovePanel_, movePoint);
    return instantCount_;
}

void GamepadPokeUI::showMarker(wk::Shape2D& marker, const wk::Point2D& at) {
    // Comparing addresses shows the given marker and hides the other, so the argument must be one
    // of the two panels.
    effectClickPanel_->setVisible(&marker == effectClickPanel_.get());
    effectMovePanel_->setVisible(&marker == effectMovePanel_.get());
    marker.setPosition(at.x, at.y);
    // Full alpha restarts the fade when a new point arrives before the last marker is gone.
    effectPanel_.setAlpha(1.0);
    effectPanel_.setVisible(true);
    effectTimer_.start();
}

void GamepadPokeUI::onEffectTick() {
    // Tested with <= because repeated steps of 0.2 down from 1.0 need not land exactly on zero;
    // the marker is gone after a handful of ticks.
    if (effectPanel_.alpha() <= 0) {
        effectPanel_.setVisible(false);
        effectTimer_.stop();
        return;
    }
    effectPanel_.setAlpha(effectPanel_.alpha() - kFadeStep);
}
