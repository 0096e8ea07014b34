#pragma once

#include "platform/scene/Entity.h"

#include <memory>
#include <vector>

namespace wk {

class Geometry;
class Skeleton;
struct Material;
struct MaterialSetting;
struct SkeletonPose;

// Which way a mesh turns toward the camera when drawn and picked: not at all, fully (takes the
// camera's orientation), or about its vertical axis only (upright sprites).
enum class CameraFacing { None, Full, AboutY };

// The material and setting of one sub-geometry.
struct MeshPart {
    Material* material = nullptr;
    MaterialSetting* setting = nullptr;
};

// An entity drawing a geometry: one part per sub-geometry, each with its own material and
// setting (references; owners keep them alive). A skinned mesh holds a skeleton, its current
// model-space joint matrices and the palette the renderer skins with.
class Mesh : public Entity {
public:
    Mesh(Geometry* geometry, Material* material = nullptr, MaterialSetting* setting = nullptr,
         SceneOwner* owner = nullptr);
    ~Mesh() override;

    Geometry* geometry() const { return geometry_; }
    void setGeometry(Geometry* geometry);
    // The geometry was edited and committed: refit bounds, report to the partition.
    void notifyGeometryChanged();

    std::size_t partCount() const { return parts_.size(); }
    MeshPart& part(std::size_t i) { return parts_[i]; }
    const MeshPart& part(std::size_t i) const { return parts_[i]; }
    // The mesh-wide values: setting them sets every part.
    Material* material() const { return material_; }
    void setMaterial(Material* material);
    MaterialSetting* materialSetting() const { return setting_; }
    void setMaterialSetting(MaterialSetting* setting);

    CameraFacing cameraFacing() const { return facing_; }
    void setCameraFacing(CameraFacing f) { facing_ = f; }
    // The transform used for drawing and picking, given the camera's scene transform.
    void facingTransform(const glm::dmat4& cameraScene, glm::dmat4& out) const;

    // Skinning. Setting a skeleton poses it in its bind pose.
    const Skeleton* skeleton() const { return skeleton_; }
    void setSkeleton(const Skeleton* skeleton);
    void applyPose(const SkeletonPose& pose);
    // For animators that evaluate the matrices themselves (model space, one per joint).
    void setJointModelMatrices(const std::vector<glm::dmat4>& model);
    const std::vector<glm::dmat4>& jointModelMatrices() const { return jointModel_; }
    const std::vector<glm::mat4>& jointPalette() const { return palette_; }
    bool jointTransform(int index, glm::dmat4& out) const override;
    // Scene position and rotation of joint i; false for a bad index.
    bool jointScenePosition(int index, glm::dvec3& out) const;
    bool jointSceneRotation(int index, glm::dquat& out) const;

    // A mesh whose material has a cube texture is a sky box.
    bool isBackground() const override;

    bool rayTest(const SceneRay& ray, PickResult& out) const override;
    // Camera-facing meshes report a sphere that holds them in any orientation.
    void sceneBounds(glm::dvec3& outMin, glm::dvec3& outMax) const override;

protected:
    BoundingVolume fitToGeometry(BoundingVolume::Kind kind) const override;
    bool rayTestTriangles(const glm::dvec3& origin, const glm::dvec3& dir,
                          double& t) const override;
    void syncParts();
    void jointsChanged();

private:
    Geometry* geometry_;
    Material* material_;
    MaterialSetting* setting_;
    std::vector<MeshPart> parts_;
    CameraFacing facing_ = CameraFacing::None;
    const Skeleton* skeleton_ = nullptr;
    std::vector<glm::dmat4> jointModel_;
    std::vector<glm::mat4> palette_;
};

}  // namespace wk
