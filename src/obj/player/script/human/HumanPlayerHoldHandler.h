#pragma once

#include <glm/glm.hpp>

#include <limits>
#include <optional>
#include <string>

class HumanPlayer;
class IHoldableGameObject;

// What a human holds in its hands. Holding is a relation of the scene only: an object is held by
// a hand when its hold entity hangs on the body mesh at that hand's joint (7 left, 11 right), so
// the handler keeps no list; it reads the body's children. The arm's motion is the keep-on
// actions' business; they call here at the moment of taking or letting go.
class HumanPlayerHoldHandler {
public:
    static constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

    explicit HumanPlayerHoldHandler(HumanPlayer* humanPlayer) : humanPlayer_(humanPlayer) {}

    // Whether the object's hold entity hangs on this body at that joint.
    bool bHold(IHoldableGameObject* holdableGameObject, int boneIndex) const;
    // The first holdable object, in child order, hung on that joint; none for none. The human's
    // own joint-attached meshes (hair, hats) are not holdable and never count.
    IHoldableGameObject* getAnyHolding(int boneIndex) const;
    // The model-space offset from the hand joint to the object's hold point for that hand.
    glm::dvec3& getHoldDeltaMove(IHoldableGameObject* holdableGameObject, int boneIndex, glm::dvec3& resDeltaMove) const;
    // The model-space offset from the hand joint to the lay-aside point below it, which is kept
    // in targetUnHoldPosition.
    glm::dvec3& getUnHoldDeltaMove(int boneIndex, glm::dvec3& resDeltaMove);

    // Takes the object into the hand, its hold point on the hand's grip point; from another
    // human's hand too.
    void notifyHold(IHoldableGameObject* holdableGameObject, int boneIndex);
    // Puts the object down below the hand, its bounds' bottom on the ground there.
    void notifyUnHold(IHoldableGameObject* holdableGameObject, int boneIndex);
    // Lets the object go below the hand, or at the target when all three values are numbers.
    void notifyThrow(IHoldableGameObject* holdableGameObject, int boneIndex, double tx = NONE, double ty = NONE,
                     double tz = NONE);

    // The words a poke on the object gives while the spirit controls someone; none for none.
    std::optional<std::string> getResponseWordsForHoldableGameObject(IHoldableGameObject* holdableGameObject) const;
    // Lays the object aside when that hand holds it, else picks it up with that hand when the
    // hand is free and the object within reach; at once, unrecorded.
    void handleDoSomethingForHoldableGameObject(IHoldableGameObject* holdableGameObject, int boneIndex);

    // The last lay-aside point computed, in scene space.
    glm::dvec3 targetUnHoldPosition{0.0};

private:
    // The lay-aside point below the hand: the highest walkable path surface within 2 H of it, else
    // the terrain within 2 H; a blocking surface, or nothing, leaves it at the hand.
    void computeUnHoldPosition(int boneIndex);
    // The hand's grip point in the hand joint's frame: the centre of its collision sphere.
    glm::dvec3 gripPoint(int boneIndex) const;
    // Hangs the entity on the level's scene where it is told, its bounds' bottom at y.
    void standOnScene(IHoldableGameObject* holdableGameObject, const glm::dvec3& at) const;
    bool inReach(IHoldableGameObject* holdableGameObject, int boneIndex) const;

    HumanPlayer* humanPlayer_;
};
