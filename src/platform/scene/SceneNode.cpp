/*
 * Maintains the node tree and computes transforms lazily. Setters store components and mark the
 * node and its whole subtree dirty; the matrices are rebuilt when next read, with sceneTransform
 * climbing through parentFrame to the ancestors. Because a cached matrix is trusted until its flag
 * is set, whatever changes a component, parent or joint pose has to end in markSubtreeDirty.
 * Attaching and detaching also pass the scene pointer down the subtree, which fires the enter and
 * leave hooks.
 */
#include "platform/scene/SceneNode.h"

#include "platform/core/PlatformError.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneMath.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace wk {

SceneNode::SceneNode() = default;

SceneNode::~SceneNode() {
    // In this destructor virtual calls on the node reach SceneNode's own empty hooks, so a derived
    // class that needs its leave hook must leave the tree in its own destructor. The children are
    // only orphaned, not deleted, and keep their local components.
    removeFromParent();
    for (SceneNode* c : children_) {
        c->parent_ = nullptr;
        c->parentJoint_ = -1;
        c->parentMode_ = ParentMode::Full;
        c->setSceneRecursive(nullptr);
        c->markSubtreeDirty();
    }
    children_.clear();
}

void SceneNode::setPosition(const glm::dvec3& p) {
    position_ = p;
    invalidateLocal();
}
void SceneNode::setX(double x) { setPosition({x, position_.y, position_.z}); }
void SceneNode::setY(double y) { setPosition({position_.x, y, position_.z}); }
void SceneNode::setZ(double z) { setPosition({position_.x, position_.y, z}); }

void SceneNode::setRotation(const glm::dvec3& degrees) {
    rotation_ = degrees;
    invalidateLocal();
}
void SceneNode::setRotationX(double d) { setRotation({d, rotation_.y, rotation_.z}); }
void SceneNode::setRotationY(double d) { setRotation({rotation_.x, d, rotation_.z}); }
void SceneNode::setRotationZ(double d) { setRotation({rotation_.x, rotation_.y, d}); }

void SceneNode::setScale(const glm::dvec3& s) {
    scale_ = s;
    invalidateLocal();
}

void SceneNode::scaleBy(double k) { setScale(scale_ * k); }

void SceneNode::rotate(const glm::dvec3& localAxis, double degrees) {
    // A zero axis cannot be normalized and would fill the rotation with NaN.
    if (glm::length(localAxis) == 0.0) return;
    const glm::dmat3 turn(glm::rotate(glm::dmat4(1.0), glm::radians(degrees), glm::normalize(localAxis)));
    // The turn is multiplied on the right, so it happens in the node's own frame, before the
    // existing rotation.
    setRotation(SceneMath::matrixToEulerDegrees(SceneMath::eulerDegreesToMatrix(rotation_) * turn));
}

void SceneNode::lookAt(const glm::dvec3& point, const glm::dvec3& up) {
    glm::dvec3 f = point - position_;
    if (glm::length(f) == 0.0) return;
    f = glm::normalize(f);
    // Left-handed with x right, y up, z forward: right = up x forward, up' = forward x right.
    glm::dvec3 r = glm::cross(up, f);
    // The cross product vanishes when up is parallel to the view direction. Scene +z then stands
    // in for up, and if the view runs along z as well, right is simply +x.
    if (glm::length(r) < 1e-12) r = glm::cross(glm::dvec3(0.0, 0.0, 1.0), f);
    if (glm::length(r) < 1e-12) r = glm::dvec3(1.0, 0.0, 0.0);
    r = glm::normalize(r);
    const glm::dvec3 u = glm::cross(f, r);
    // Looking along -z decomposes to a half turn about both x and z; leastRoll turns that into (0,
    // 180, 0).
    setRotation(SceneMath::leastRoll(SceneMath::matrixToEulerDegrees(glm::dmat3(r, u, f))));
}

const glm::dmat4& SceneNode::localTransform() const {
    if (localDirty_) {
        local_ = SceneMath::compose(position_, rotation_, scale_);
        localDirty_ = false;
    }
    return local_;
}

void SceneNode::setLocalTransform(const glm::dmat4& m) {
    // The matrix itself is not kept: local_ is later recomposed from the components, so shear in m
    // disappears.
    SceneMath::decompose(m, position_, rotation_, scale_);
    invalidateLocal();
}

glm::dmat4 SceneNode::parentFrame() const {
    if (!parent_) return glm::dmat4(1.0);
    glm::dmat4 frame = parent_->sceneTransform();
    glm::dmat4 joint;
    // If the parent reports no such joint, the child falls back to the parent's own frame.
    if (parentJoint_ >= 0 && parent_->jointTransform(parentJoint_, joint)) frame = frame * joint;
    switch (parentMode_) {
        case ParentMode::Full:
            return frame;
        case ParentMode::PositionOnly: {
            glm::dmat4 t(1.0);
            t[3] = frame[3];
            return t;
        }
        case ParentMode::PositionRotation: {
            // The position is taken after the joint was applied, so dropping the scale does not
            // move the child off the joint.
            glm::dmat4 t(SceneMath::rotationPart(frame));
            t[3] = frame[3];
            return t;
        }
    }
    return frame;
}

const glm::dmat4& SceneNode::sceneTransform() const {
    if (sceneDirty_) {
        sceneMatrix_ = parent_ ? parentFrame() * localTransform() : localTransform();
        sceneDirty_ = false;
    }
    return sceneMatrix_;
}

const glm::dmat4& SceneNode::inverseSceneTransform() const {
    // Fetched first even when only the inverse is wanted, since it brings a stale scene matrix up
    // to date.
    const glm::dmat4& m = sceneTransform();
    if (inverseDirty_) {
        inverseSceneMatrix_ = glm::inverse(m);
        inverseDirty_ = false;
    }
    return inverseSceneMatrix_;
}

glm::dvec3 SceneNode::scenePosition() const { return glm::dvec3(sceneTransform()[3]); }

void SceneNode::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    // Descendants are told too, although their own flags are unchanged, because visibleInHierarchy
    // depends on every ancestor.
    notifySubtreeVisibility();
}

bool SceneNode::visibleInHierarchy() const {
    for (const SceneNode* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

bool SceneNode::isInSubtreeOf(const SceneNode& ancestor) const {
    for (const SceneNode* n = this; n; n = n->parent_) {
        if (n == &ancestor) return true;
    }
    return false;
}

void SceneNode::attach(SceneNode& child, bool keepSceneTransform, int jointIndex, ParentMode mode) {
    // Both checks come before any change, so a throw leaves the tree as it was. This one also
    // catches a node attached to itself.
    if (isInSubtreeOf(child)) throw PlatformError("SceneNode.attach: a node cannot hang under itself");
    if (dynamic_cast<Scene*>(&child)) throw PlatformError("SceneNode.attach: a scene root cannot be a child");
    // Must be read before the parent changes, as a dirty matrix would otherwise be computed in the
    // new frame.
    const glm::dmat4 oldScene = child.sceneTransform();
    if (child.parent_) {
        // Attaching to the current parent again also passes through here, which moves the child to
        // the end of the list.
        auto& siblings = child.parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &child));
    }
    child.parent_ = this;
    child.parentJoint_ = jointIndex < 0 ? -1 : jointIndex;
    child.parentMode_ = mode;
    children_.push_back(&child);
    if (keepSceneTransform) {
        // Solve against the same frame the child will be placed in, so it does not move.
        SceneMath::decompose(glm::inverse(child.parentFrame()) * oldScene, child.position_,
                             child.rotation_, child.scale_);
        // A camera re-hung facing backwards must not come out rolled over: the spirit's camera
        // resets roll, which would turn it upside down.
        child.rotation_ = SceneMath::leastRoll(child.rotation_);
        child.localDirty_ = true;
    }
    child.setSceneRecursive(scene_);
    child.markSubtreeDirty();
}

void SceneNode::detach(SceneNode& child) {
    // A node that is not a direct child is ignored, so the erase below always finds its entry.
    if (child.parent_ != this) return;
    children_.erase(std::find(children_.begin(), children_.end(), &child));
    child.parent_ = nullptr;
    child.parentJoint_ = -1;
    child.parentMode_ = ParentMode::Full;
    child.setSceneRecursive(nullptr);
    child.markSubtreeDirty();
}

void SceneNode::removeFromParent() {
    if (parent_) parent_->detach(*this);
}

bool SceneNode::jointTransform(int /*index*/, glm::dmat4& /*out*/) const { return false; }

void SceneNode::invalidateSceneTransform() { markSubtreeDirty(); }

void SceneNode::invalidateJointChildren() {
    for (SceneNode* c : children_) {
        // Other children depend on the node's scene transform alone, which a new pose leaves
        // unchanged.
        if (c->parentJoint_ >= 0) c->markSubtreeDirty();
    }
}

void SceneNode::invalidateLocal() {
    localDirty_ = true;
    markSubtreeDirty();
}

void SceneNode::markSubtreeDirty() {
    // There is no early exit for a node that is already dirty, so its hook runs on every change.
    // The node's own flags are set before its hook, and the children follow afterwards.
    sceneDirty_ = true;
    inverseDirty_ = true;
    onSceneTransformInvalidated();
    for (SceneNode* c : children_) c->markSubtreeDirty();
}

void SceneNode::notifySubtreeVisibility() {
    onVisibilityChanged();
    for (SceneNode* c : children_) c->notifySubtreeVisibility();
}

void SceneNode::setSceneRecursive(Scene* scene) {
    // Stopping here relies on a subtree sharing one scene pointer. It also means that a move
    // within the same scene fires no hooks. Otherwise scene_ still holds the old scene during the
    // leave hook and already holds the new one during the enter hook, parents before children.
    if (scene_ == scene) return;
    if (scene_) onLeaveScene(*scene_);
    scene_ = scene;
    if (scene_) onEnterScene(*scene_);
    for (SceneNode* c : children_) c->setSceneRecursive(scene);
}

}  // namespace wk
