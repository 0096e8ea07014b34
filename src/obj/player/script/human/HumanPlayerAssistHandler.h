#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

class GOCommonElement;
class HumanPlayer;

namespace wk {
class Geometry;
class Mesh;
}  // namespace wk

// What a human shows the player while it is the attention target or under control: its joints,
// the kind of control by the colour of its name tag, the dragged joint (a crystal ball), the
// posed joint (arrows to move it, rings to turn it) and the target of a walk (a sign post). The
// markers are the level's, one of each; a human hangs them on its body only while it needs them.
class HumanPlayerAssistHandler {
public:
    static constexpr std::uint32_t CONTROL_DETACHED_COLOUR = 0x00FF00;
    static constexpr std::uint32_t CONTROL_ATTACHED_COLOUR = 0x0000FF;

    explicit HumanPlayerAssistHandler(HumanPlayer* humanPlayer);
    ~HumanPlayerAssistHandler();

    // The joints mesh over the body's skeleton and animator, hidden.
    void actOnBirth(wk::Geometry* jointsGeometry);
    void actOnTimeTick();
    // Takes the shared markers and labels off the body, so that they outlive it.
    void actOnDeath();
    void notifyCheckFocusUsage();
    // Marks the joint with the crystal ball at the next tick in base motion mode.
    void requestShowJoint(int jointIndex) { requestShowJointIndex_ = jointIndex; }

    wk::Mesh* jointsMesh() const { return jointsMesh_.get(); }
    wk::Geometry* jointsGeometry() const;
    int requestShowJointIndex() const { return requestShowJointIndex_; }

private:
    GOCommonElement* common() const;
    // Takes the marker off when it hangs on this body.
    void takeOff(wk::Mesh* marker) const;
    bool bOnBody(const wk::Mesh* marker, int joint) const;
    void placeSignPost(GOCommonElement& markers);

    HumanPlayer* humanPlayer_;
    std::unique_ptr<wk::Mesh> jointsMesh_;
    int requestShowJointIndex_ = -1;
    // The colour the control tag was last drawn in by this human; 0 for none since it became
    // the control target (the focus logic redraws the tag then).
    std::uint32_t controlTagColour_ = 0;
    glm::dvec3 scratchPoint_{0.0};
};
