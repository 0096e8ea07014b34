#pragma once

#include <glm/vec3.hpp>

class HumanPlayer;

// The camera views of a human: on its body, at its face for the material tool, and the point
// the spirit camera orbits. The views themselves come with the human's actions; until then the
// camera orbits the hip.
class HumanPlayerCameraHandler {
public:
    explicit HumanPlayerCameraHandler(HumanPlayer* humanPlayer) : humanPlayer_(humanPlayer) {}

    void actOnTimeTick() {}
    void notifyCheckFocusUsage() {}
    void populateFocusPosition(glm::dvec3& pos) const;
    void initProjectionHumanPlayer() {}
    void releaseProjectionHumanPlayer() {}
    void switchViewPointBase() {}
    void switchViewPointJoint() {}
    void startProjectionHumanPlayerFace() {}
    void adjustProjectionHumanPlayerFace() {}
    void finishProjectionHumanPlayerFace() {}

private:
    HumanPlayer* humanPlayer_;
};
