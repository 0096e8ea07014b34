#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/display/Matrix2D.h"
#include "platform/stage/RepeatTimer.h"

namespace wk {
class Shape2D;
struct MouseEvent2D;
struct TouchEvent;
}  // namespace wk

class MainGame;

// The pointer panel: a transparent layer over the whole stage that turns presses, drags and
// releases into pokes. A press released within the click limit is one click point; a longer one
// is a series of move points, at most one per render. A short-lived marker shows each point.
class GamepadPokeUI : public wk::Group2D {
public:
    explicit GamepadPokeUI(MainGame* game);
    ~GamepadPokeUI() override;

    // Fills the two points (NaN when none) with this render's click and move point and returns
    // the number of points delivered since the last press.
    int fetchInstantPoint(wk::Point2D& clickPoint, wk::Point2D& movePoint);

    wk::Group2D& pokePanel() { return pokePanel_; }
    wk::Group2D& effectPanel() { return effectPanel_; }
    wk::Shape2D& effectClickPanel() const { return *effectClickPanel_; }
    wk::Shape2D& effectMovePanel() const { return *effectMovePanel_; }
    wk::RepeatTimer& effectTimer() { return effectTimer_; }
    int instantCount() const { return instantCount_; }

    void onPress(double x, double y);
    void onRelease(double x, double y);
    void onMove(double x, double y, bool buttonDown);
    void onTouchMove(double x, double y);
    void onDeactivate();
    void redrawPanel();

private:
    void onAdded();
    void onRemoved();
    void showMarker(wk::Shape2D& marker, const wk::Point2D& at);
    void onEffectTick();

    MainGame* game_;
    wk::Group2D pokePanel_;
    wk::Group2D effectPanel_;
    std::unique_ptr<wk::Shape2D> effectClickPanel_;
    std::unique_ptr<wk::Shape2D> effectMovePanel_;
    wk::RepeatTimer effectTimer_{40};

    double instantX_;
    double instantY_;
    std::int64_t instantStartTime_ = -1;
    std::int64_t instantEndTime_ = -1;
    int instantCount_ = 0;

    wk::ScopedConnection effectTick_;
    wk::ScopedConnection addedWatch_;
    wk::ScopedConnection removedWatch_;
    std::vector<wk::ScopedConnection> stageWatch_;
};
