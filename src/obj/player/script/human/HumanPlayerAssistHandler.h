#pragma once

class HumanPlayer;

namespace wk {
class Geometry;
}

// The posing aids of a human (joint markers and labels). The aids come with the human's
// actions; the human already calls every step.
class HumanPlayerAssistHandler {
public:
    explicit HumanPlayerAssistHandler(HumanPlayer* humanPlayer) : humanPlayer_(humanPlayer) {}

    void actOnBirth(wk::Geometry* jointsGeometry) { jointsGeometry_ = jointsGeometry; }
    void actOnTimeTick() {}
    void actOnDeath() {}
    void notifyCheckFocusUsage() {}
    void requestShowJoint(int /*jointIndex*/) {}

    wk::Geometry* jointsGeometry() const { return jointsGeometry_; }

private:
    HumanPlayer* humanPlayer_;
    wk::Geometry* jointsGeometry_ = nullptr;
};
