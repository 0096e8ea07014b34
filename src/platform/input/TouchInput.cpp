/*
 * Turns raw finger positions into targeted notices by hit testing the stage on each call and
 * remembering the node under each finger. Begin, move and end update the touch list before they
 * send, because listeners may call back in. For the same reason a touch is looked up by id again
 * after a send, not kept by pointer.
 */
#include "platform/input/TouchInput.h"

#include <algorithm>

#include "platform/display/Node2D.h"
#include "platform/stage/Stage.h"

namespace wk {

std::vector<TouchInput*>& TouchInput::registry() {
    static std::vector<TouchInput*> routers;
    return routers;
}

TouchInput::TouchInput(Stage& stage) : stage_(stage) { registry().push_back(this); }

TouchInput::~TouchInput() { std::erase(registry(), this); }

TouchInput* TouchInput::forStage(const Stage* stage) {
    for (TouchInput* t : registry())
        if (&t->stage_ == stage) return t;
    return nullptr;
}

TouchInput::Touch* TouchInput::find(int id) {
    for (Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void TouchInput::send(Signal<const TouchEvent&>& signal, int id, Point2D p, Node2D* target) {
    TouchEvent ev;
    ev.touchPointID = id;
    ev.stage = p;
    ev.local = target ? target->stageToLocal(p) : p;
    ev.target = target;
    signal.emit(ev);
}

void TouchInput::setOver(Touch& t, Node2D* node) {
    t.overWatch.disconnect();
    t.over = node;
    // A node that leaves the stage is no longer under the finger; it gets no roll-out.
    if (node) {
        // The id is captured, not the Touch, whose address can change when the vector grows or
        // erases.
        const int id = t.id;
        t.overWatch = node->removedFromStage.connect(
            [this, id] {
                if (Touch* tt = find(id)) tt->over = nullptr;
            },
            0, true);
    }
}

void TouchInput::touchBegin(int id, double x, double y) {
    if (find(id)) touchEnd(id, x, y);
    const Point2D p{x, y};
    Node2D* target = stage_.targetAt(p);
    touches_.push_back(Touch{id, nullptr, {}});
    setOver(touches_.back(), target);
    // Only a new finger can become primary: if finger 1 is primary and lifts while 2 stays down, 2
    // is not promoted and the next begin takes the role.
    const bool primary = primaryID_ < 0;
    if (primary) primaryID_ = id;
    if (target) send(touchRollOver, id, p, target);
    send(touchBeginSignal, id, p, target);
    if (primary) stage_.pointerDown(x, y);
}

void TouchInput::touchMove(int id, double x, double y) {
    Touch* t = find(id);
    if (!t) return;
    const Point2D p{x, y};
    Node2D* target = stage_.targetAt(p);
    if (target != t->over) {
        Node2D* old = t->over;
        setOver(*t, target);
        if (old) send(touchRollOut, id, p, old);
        // A roll-out listener may have ended the touch.
        t = find(id);
        if (!t) return;
        // A listener may also have taken target off the stage, which clears over; no roll-over
        // follows then.
        if (target && t->over == target) send(touchRollOver, id, p, target);
    }
    // Tested again, since the listeners above may have changed the display list.
    send(touchMoveSignal, id, p, stage_.targetAt(p));
    if (id == primaryID_) stage_.pointerMove(x, y);
}

void TouchInput::touchEnd(int id, double x, double y) {
    Touch* t = find(id);
    if (!t) return;
    const Point2D p{x, y};
    Node2D* target = stage_.targetAt(p);
    // Removed before the notice, so a listener already sees the finger gone.
    std::erase_if(touches_, [id](const Touch& tt) { return tt.id == id; });
    const bool primary = id == primaryID_;
    if (primary) primaryID_ = -1;
    send(touchEndSignal, id, p, target);
    if (primary) stage_.pointerUp(x, y);
}

void TouchInput::cancelAll() {
    touches_.clear();
    primaryID_ = -1;
}

}  // namespace wk
