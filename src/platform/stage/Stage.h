#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/DisplayRoot.h"
#include "platform/display/MouseEvent2D.h"
#include "platform/stage/MainThreadQueue.h"

namespace wk {

enum class StageEvent { EnterFrame, Render, Resize, Activate, Deactivate };

struct KeyEvent {
    int keyCode = 0;
    bool repeat = false;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// The stage: the root of the display list, its size and background, the frame events and the
// pointer routing. No scaling, top-left alignment. The host drives it (OS events, then step());
// tests drive it directly without SDL.
class Stage {
public:
    Stage(int width, int height);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Sends resize when the size changes.
    void setSize(int width, int height);

    std::uint32_t backgroundColour() const { return background_; }
    void setBackgroundColour(std::uint32_t rgb) { background_ = rgb & 0xFFFFFF; }

    DisplayRoot& root() { return root_; }
    const DisplayRoot& root() const { return root_; }

    // Keyboard focus; nullptr gives it back to the stage.
    Node2D* focus() const { return focus_; }
    void setFocus(Node2D* node);
    Signal<Node2D*> focusChanged;

    // Higher priority first; equal priorities in the order added; a listener added during a
    // dispatch runs from the next one.
    Connection listen(StageEvent event, std::function<void()> handler, int priority = 0, bool once = false);

    // Asks for one render event in the current (or, once this frame's render is past, the next) frame.
    void requestRender() { renderRequested_ = true; }
    bool renderRequested() const { return renderRequested_; }

    // Completions posted from any thread; run on the main thread in arrival order.
    MainThreadQueue& mainQueue() { return queue_; }

    // One pump iteration after the OS events: queued completions, due timers, enter-frame, and
    // render if requested. The host then composes and presents the display list.
    void step();
    // The parts of step(), for callers that need to interleave their own work.
    void runCompletions();
    void runTimers();
    void runEnterFrame();
    // Returns whether a render was sent.
    bool runRender();
    std::uint64_t frameCount() const { return frames_; }
    std::uint64_t renderCount() const { return renders_; }

    void activate();
    void deactivate();
    bool active() const { return active_; }

    // Pointer input in stage coordinates (primary button only).
    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    // The wheel turned by notches (positive away from the user).
    void pointerWheel(double notches);
    // Re-checks what lies under a resting pointer, so roll-out reaches a node that something
    // else came to cover. The host calls it after each frame.
    void refreshPointer();
    bool buttonDown() const { return buttonDown_; }
    Point2D pointer() const { return pointer_; }
    // The node that would receive a pointer event at a stage point (nullptr: the stage itself).
    Node2D* targetAt(Point2D stagePoint);

    // Stage-level pointer and key listeners: every event reaches these after the node chain.
    Node2D::MouseSignal mouseDown;
    Node2D::MouseSignal mouseUp;
    Node2D::MouseSignal mouseMove;
    // Wheel notches, positive away from the user, with the pointer where it is.
    Signal<double> mouseWheel;
    Signal<const KeyEvent&> keyDown;
    Signal<const KeyEvent&> keyUp;
    Signal<const std::string&> textInput;

    void keyPressed(const KeyEvent& e) { keyDown.emit(e); }
    void keyReleased(const KeyEvent& e) { keyUp.emit(e); }

private:
    Signal<>& signalFor(StageEvent event);
    void dispatch(Node2D* target, Node2D::MouseSignal Node2D::*signal, Node2D::MouseSignal* stageSignal);
    void updateHover(Node2D* target);

    int width_;
    int height_;
    std::uint32_t background_ = 0xFFFFFF;
    Node2D* focus_ = nullptr;
    ScopedConnection focusWatch_;
    MainThreadQueue queue_;

    Signal<> enterFrame_;
    Signal<> render_;
    Signal<> resize_;
    Signal<> activate_;
    Signal<> deactivate_;
    bool renderRequested_ = false;
    bool active_ = true;
    std::uint64_t frames_ = 0;
    std::uint64_t renders_ = 0;

    Point2D pointer_;
    bool buttonDown_ = false;
    bool hasPointer_ = false;
    Node2D* pressTarget_ = nullptr;
    std::vector<Node2D*> hoverChain_;   // hovered target and its ancestors, target first
    std::vector<ScopedConnection> hoverWatch_;
    std::vector<Node2D*> scratchChain_;
    ScopedConnection pressWatch_;
    // Last, so it goes first: nodes leaving the stage at its end still find the stage whole.
    DisplayRoot root_;
};

}  // namespace wk
