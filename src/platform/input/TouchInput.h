#pragma once

#include <vector>

#include "platform/core/Signal.h"
#include "platform/input/TouchEvent.h"

namespace wk {

class Node2D;
class Stage;

// Touch points over one stage: our own per-finger hit testing on top of the stage's display
// list. A touch begins on the node under it, rolls onto and off nodes as it moves, and ends
// anywhere on the stage; every notice goes to the stage-level signals below with its target,
// so a listener compares the target with itself. The first finger down is the primary touch
// and also drives the stage's pointer (mouse down, move and up).
//
// One router per stage at most; it registers itself class-wide so that display objects find
// the router of the stage they are shown on without being handed it.
class TouchInput {
public:
    explicit TouchInput(Stage& stage);
    ~TouchInput();
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;

    // The router of a stage, or nullptr when none was made for it.
    static TouchInput* forStage(const Stage* stage);

    Stage& stage() const { return stage_; }

    // Raw touch points (rather than gestures); only recorded, since we never make gestures.
    bool rawTouchPoints() const { return rawTouchPoints_; }
    void setRawTouchPoints(bool v) { rawTouchPoints_ = v; }

    // Stage coordinates. An unknown id on move or end is ignored; a second begin with a live id
    // ends the old touch first.
    void touchBegin(int id, double x, double y);
    void touchMove(int id, double x, double y);
    void touchEnd(int id, double x, double y);
    // Drops every touch without notices (the application lost focus).
    void cancelAll();

    std::size_t activeTouchCount() const { return touches_.size(); }

    Signal<const TouchEvent&> touchBeginSignal;
    Signal<const TouchEvent&> touchMoveSignal;
    Signal<const TouchEvent&> touchEndSignal;
    Signal<const TouchEvent&> touchRollOver;
    Signal<const TouchEvent&> touchRollOut;

private:
    struct Touch {
        int id = 0;
        Node2D* over = nullptr;
        ScopedConnection overWatch;
    };
    Touch* find(int id);
    void setOver(Touch& t, Node2D* node);
    void send(Signal<const TouchEvent&>& signal, int id, Point2D p, Node2D* target);

    Stage& stage_;
    bool rawTouchPoints_ = false;
    std::vector<Touch> touches_;
    int primaryID_ = -1;

    static std::vector<TouchInput*>& registry();
};

}  // namespace wk
