#include "platform/stage/Stage.h"

#include <algorithm>

#include "platform/stage/RepeatTimer.h"

namespace wk {

Stage::Stage(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)), root_(this) {}

Stage::~Stage() {
    hoverWatch_.clear();
    pressWatch_.disconnect();
    focusWatch_.disconnect();
    root_.removeAllChildren();
}

void Stage::setSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    resize_.emit();
}

void Stage::setFocus(Node2D* node) {
    if (node == focus_) return;
    focusWatch_.disconnect();
    focus_ = node;
    // Focus goes back to the stage when its node leaves.
    if (node) focusWatch_ = node->removedFromStage.connect([this] { setFocus(nullptr); }, 0, true);
    focusChanged.emit(node);
}

Signal<>& Stage::signalFor(StageEvent event) {
    switch (event) {
        case StageEvent::EnterFrame: return enterFrame_;
        case StageEvent::Render: return render_;
        case StageEvent::Resize: return resize_;
        case StageEvent::Activate: return activate_;
        case StageEvent::Deactivate: return deactivate_;
    }
    return enterFrame_;
}

Connection Stage::listen(StageEvent event, std::function<void()> handler, int priority, bool once) {
    return signalFor(event).connect(std::move(handler), priority, once);
}

void Stage::runCompletions() { queue_.drain(); }

void Stage::runTimers() { RepeatTimer::fireDue(); }

void Stage::runEnterFrame() {
    ++frames_;
    root_.frameAdvance.emit();
    enterFrame_.emit();
}

bool Stage::runRender() {
    if (!renderRequested_) return false;
    // Cleared first: a request made inside this render asks for the next frame's render.
    renderRequested_ = false;
    ++renders_;
    render_.emit();
    return true;
}

void Stage::step() {
    runCompletions();
    runTimers();
    runEnterFrame();
    runRender();
}

void Stage::activate() {
    active_ = true;
    activate_.emit();
}

void Stage::deactivate() {
    active_ = false;
    deactivate_.emit();
}

Node2D* Stage::targetAt(Point2D p) {
    // The root itself is not a target: a miss on every node goes to the stage.
    const Node2D::HitResult r = root_.hitTest(p);
    return r.target == &root_ ? nullptr : r.target;
}

void Stage::dispatch(Node2D* target, Node2D::MouseSignal Node2D::*signal, Node2D::MouseSignal* stageSignal) {
    MouseEvent2D ev;
    ev.stage = pointer_;
    ev.buttonDown = buttonDown_;
    ev.target = target;
    // Bubbling: the chain is fixed before the first listener runs, so listeners that remove
    // nodes do not cut it short. Nodes that left the stage meanwhile are skipped.
    std::vector<Node2D*> chain;
    for (Node2D* n = target; n && n != &root_; n = n->parent()) chain.push_back(n);
    std::vector<ScopedConnection> watches;
    std::vector<char> gone(chain.size(), 0);
    for (std::size_t i = 0; i < chain.size(); ++i)
        watches.emplace_back(chain[i]->removedFromStage.connect([&gone, i] { gone[i] = 1; }));
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (gone[i]) continue;
        ev.currentTarget = chain[i];
        ev.local = chain[i]->stageToLocal(pointer_);
        (chain[i]->*signal).emit(ev);
    }
    watches.clear();
    if (!stageSignal) return;
    ev.currentTarget = nullptr;
    ev.local = pointer_;
    stageSignal->emit(ev);
}

void Stage::updateHover(Node2D* target) {
    // Runs every frame for a resting pointer: the unchanged case allocates nothing.
    scratchChain_.clear();
    for (Node2D* n = target; n && n != &root_; n = n->parent()) scratchChain_.push_back(n);
    if (scratchChain_ == hoverChain_) return;
    const std::vector<Node2D*> chain = scratchChain_;

    const std::vector<Node2D*> old = hoverChain_;
    hoverChain_ = chain;
    hoverWatch_.clear();
    for (Node2D* n : hoverChain_) {
        hoverWatch_.emplace_back(n->removedFromStage.connect([this, n] {
            // The node and everything hovered below it have left: drop them from the chain.
            auto it = std::find(hoverChain_.begin(), hoverChain_.end(), n);
            if (it != hoverChain_.end()) hoverChain_.erase(hoverChain_.begin(), it + 1);
        }));
    }

    MouseEvent2D ev;
    ev.stage = pointer_;
    ev.buttonDown = buttonDown_;
    ev.target = target;
    // Leaving: deepest first. Entering: outermost first.
    for (Node2D* n : old) {
        if (std::find(chain.begin(), chain.end(), n) != chain.end()) continue;
        ev.currentTarget = n;
        ev.local = n->stageToLocal(pointer_);
        n->rollOut.emit(ev);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Node2D* n = *it;
        if (std::find(old.begin(), old.end(), n) != old.end()) continue;
        if (std::find(hoverChain_.begin(), hoverChain_.end(), n) == hoverChain_.end()) continue;
        ev.currentTarget = n;
        ev.local = n->stageToLocal(pointer_);
        n->rollOver.emit(ev);
    }
}

void Stage::pointerMove(double x, double y) {
    pointer_ = {x, y};
    hasPointer_ = true;
    Node2D* target = targetAt(pointer_);
    updateHover(target);
    dispatch(targetAt(pointer_), &Node2D::mouseMove, &mouseMove);
}

void Stage::pointerDown(double x, double y) {
    pointer_ = {x, y};
    hasPointer_ = true;
    buttonDown_ = true;
    Node2D* target = targetAt(pointer_);
    updateHover(target);
    pressWatch_.disconnect();
    pressTarget_ = target;
    if (target) pressWatch_ = target->removedFromStage.connect([this] { pressTarget_ = nullptr; }, 0, true);
    dispatch(targetAt(pointer_), &Node2D::mouseDown, &mouseDown);
}

void Stage::pointerUp(double x, double y) {
    pointer_ = {x, y};
    hasPointer_ = true;
    buttonDown_ = false;
    Node2D* target = targetAt(pointer_);
    updateHover(target);
    dispatch(target, &Node2D::mouseUp, &mouseUp);
    // A click is a press and a release on the same node.
    Node2D* pressed = pressTarget_;
    pressWatch_.disconnect();
    pressTarget_ = nullptr;
    if (target && pressed == target && target->onStage()) dispatch(target, &Node2D::click, nullptr);
}

void Stage::pointerWheel(double notches) { mouseWheel.emit(notches); }

void Stage::refreshPointer() {
    if (!hasPointer_) return;
    updateHover(targetAt(pointer_));
}

}  // namespace wk
