#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace wk {

class Entity;
class Scene;

// How a child takes its parent's frame. P is the parent's scene transform and J the model-space
// transform of the parent joint (identity for joint -1):
// - Full (default, 0): the whole frame P * J;
// - PositionOnly (1): only the position of P * J, with scene axes and scale 1;
// - PositionRotation (2): position and rotation of P * J, with the scale removed.
// In every mode a child at (0, 0, 0) sits exactly on the joint.
enum class ParentMode { Full = 0, PositionOnly = 1, PositionRotation = 2 };

// A node of the 3D scene graph: a transform and ordered children. The game owns nodes; the graph
// keeps raw references and a node leaves its parent and orphans its children when destroyed.
// Angles are degrees with R = Rz * Ry * Rx (see SceneMath.h); the local matrix is T * R * S.
class SceneNode {
public:
    SceneNode();
    virtual ~SceneNode();
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    virtual Entity* asEntity() { return nullptr; }
    virtual const Entity* asEntity() const { return nullptr; }

    // Transform components, in the parent's frame.
    const glm::dvec3& position() const { return position_; }
    void setPosition(const glm::dvec3& p);
    void setX(double x);
    void setY(double y);
    void setZ(double z);
    const glm::dvec3& rotation() const { return rotation_; }
    void setRotation(const glm::dvec3& degrees);
    void setRotationX(double degrees);
    void setRotationY(double degrees);
    void setRotationZ(double degrees);
    const glm::dvec3& scale() const { return scale_; }
    void setScale(const glm::dvec3& s);  // replaces
    void scaleBy(double k);              // multiplies
    // Turns about an axis of the node's own frame, then stores the result as Euler angles.
    void rotate(const glm::dvec3& localAxis, double degrees);
    // Turns local +z toward point (parent's frame), local +y as close to up as possible.
    virtual void lookAt(const glm::dvec3& point, const glm::dvec3& up = glm::dvec3(0.0, 1.0, 0.0));

    const glm::dmat4& localTransform() const;
    glm::dmat4 inverseLocalTransform() const { return glm::inverse(localTransform()); }
    // Decomposes into components (y angle in [-90, 90]).
    void setLocalTransform(const glm::dmat4& m);

    const glm::dmat4& sceneTransform() const;
    const glm::dmat4& inverseSceneTransform() const;
    glm::dvec3 scenePosition() const;
    // The frame this node's local transform is applied in (identity without a parent).
    glm::dmat4 parentFrame() const;

    bool visible() const { return visible_; }
    void setVisible(bool v);
    // This node and all its ancestors are visible.
    bool visibleInHierarchy() const;

    // Children, in order.
    std::size_t childCount() const { return children_.size(); }
    SceneNode* child(std::size_t i) const { return children_[i]; }
    SceneNode* lastChild() const { return children_.empty() ? nullptr : children_.back(); }
    // True when this node is ancestor or ancestor's descendant (a node is in its own subtree).
    bool isInSubtreeOf(const SceneNode& ancestor) const;

    // Takes child off its old parent and appends it here. keepSceneTransform solves the child's
    // local transform against its new frame so it does not move. jointIndex is a joint of this
    // node's skeleton, or -1. Attaching a node under itself throws PlatformError.
    void attach(SceneNode& child, bool keepSceneTransform = false, int jointIndex = -1,
                ParentMode mode = ParentMode::Full);
    void detach(SceneNode& child);
    void removeFromParent();

    SceneNode* parent() const { return parent_; }
    int parentJoint() const { return parentJoint_; }
    ParentMode parentMode() const { return parentMode_; }
    Scene* scene() const { return scene_; }

    // Model-space transform of joint index (nodes without a skeleton have none).
    virtual bool jointTransform(int index, glm::dmat4& out) const;

protected:
    // Every change of this node's scene transform reaches here (subtree already marked).
    void invalidateSceneTransform();
    // Marks joint-attached children dirty after this node's joint pose changed.
    void invalidateJointChildren();
    virtual void onSceneTransformInvalidated() {}
    virtual void onVisibilityChanged() {}
    // Called for every node joining or leaving a scene (whole subtrees).
    virtual void onEnterScene(Scene& /*scene*/) {}
    virtual void onLeaveScene(Scene& /*scene*/) {}

private:
    friend class Scene;
    void setSceneRecursive(Scene* scene);
    void markSubtreeDirty();
    void notifySubtreeVisibility();
    void invalidateLocal();

    SceneNode* parent_ = nullptr;
    std::vector<SceneNode*> children_;
    Scene* scene_ = nullptr;
    int parentJoint_ = -1;
    ParentMode parentMode_ = ParentMode::Full;

    glm::dvec3 position_{0.0};
    glm::dvec3 rotation_{0.0};
    glm::dvec3 scale_{1.0};
    bool visible_ = true;

    mutable glm::dmat4 local_{1.0};
    mutable glm::dmat4 sceneMatrix_{1.0};
    mutable glm::dmat4 inverseSceneMatrix_{1.0};
    mutable bool localDirty_ = false;
    mutable bool sceneDirty_ = false;
    mutable bool inverseDirty_ = false;
};

}  // namespace wk
