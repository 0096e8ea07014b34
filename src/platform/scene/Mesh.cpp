/*
 * Binds a geometry to its per-part materials and joint matrices, and answers bounds and pick
 * queries for the result. Geometry changes pass through syncParts, which keeps parts_ as long as
 * the geometry's part list, before the new bounds are reported. Poses land in jointModel_, and
 * jointsChanged then derives the float palette from it, so code that writes jointModel_ has to end
 * with that call. Camera-facing meshes swap the scene transform for facingTransform when picked
 * and report bounds that hold for any turn.
 */
#include "platform/scene/Mesh.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Material.h"
#include "platform/scene/PickResult.h"
#include "platform/scene/SceneMath.h"
#include "platform/scene/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace wk {

Mesh::Mesh(Geometry* geometry, Material* material, MaterialSetting* setting, SceneOwner* owner)
    : Entity(owner), geometry_(geometry), material_(material), setting_(setting) {
    syncParts();
}

Mesh::~Mesh() = default;

void Mesh::setGeometry(Geometry* geometry) {
    geometry_ = geometry;
    syncParts();
    notifyBoundsChanged();
}

void Mesh::notifyGeometryChanged() {
    syncParts();
    notifyBoundsChanged();
}

// Parts that already exist keep their own material and setting; only added ones start from the
// mesh-wide values. Going from 2 parts to 3 leaves parts 0 and 1 alone, shrinking drops the last
// ones, and a null geometry leaves none.
void Mesh::syncParts() {
    const std::size_t n = geometry_ ? geometry_->partCount() : 0;
    parts_.resize(n, MeshPart{material_, setting_});
}

void Mesh::setMaterial(Material* material) {
    material_ = material;
    for (MeshPart& p : parts_) p.material = material;
}

bool Mesh::isBackground() const { return material_ && material_->cubeTexture; }

void Mesh::setMaterialSetting(MaterialSetting* setting) {
    setting_ = setting;
    for (MeshPart& p : parts_) p.setting = setting;
}

void Mesh::facingTransform(const glm::dmat4& cameraScene, glm::dmat4& out) const {
    const glm::dmat4& s = sceneTransform();
    if (facing_ == CameraFacing::None) {
        out = s;
        return;
    }
    // Position and per-axis scale (the column lengths) survive from the scene transform; the
    // node's own rotation is replaced by r.
    const glm::dvec3 pos(s[3]);
    const glm::dvec3 scale(glm::length(glm::dvec3(s[0])), glm::length(glm::dvec3(s[1])),
                           glm::length(glm::dvec3(s[2])));
    glm::dmat3 r;
    if (facing_ == CameraFacing::Full) {
        // Parallel to the view plane: the quad's front (-z) faces the camera.
        r = SceneMath::rotationPart(cameraScene);
    } else {
        // Upright: local +z points horizontally away from the camera.
        const glm::dvec3 d = pos - glm::dvec3(cameraScene[3]);
        // A camera straight above or below gives no heading, so yaw is 0. A mesh at +x from the
        // camera has d = (1, 0, 0) and gets atan2(1, 0), a yaw of 90 degrees.
        const double yaw = (d.x == 0.0 && d.z == 0.0) ? 0.0 : std::atan2(d.x, d.z);
        r = SceneMath::eulerDegreesToMatrix({0.0, glm::degrees(yaw), 0.0});
    }
    out = glm::dmat4(1.0);
    for (int c = 0; c < 3; ++c) out[c] = glm::dvec4(r[c] * scale[c], 0.0);
    out[3] = glm::dvec4(pos, 1.0);
}

void Mesh::setSkeleton(const Skeleton* skeleton) {
    skeleton_ = skeleton;
    if (skeleton_) {
        skeleton_->computeModelMatrices(SkeletonPose{}, jointModel_);  // bind pose
    } else {
        jointModel_.clear();
        palette_.clear();
    }
    jointsChanged();
}

void Mesh::applyPose(const SkeletonPose& pose) {
    if (!skeleton_) return;
    skeleton_->computeModelMatrices(pose, jointModel_);
    jointsChanged();
}

void Mesh::setJointModelMatrices(const std::vector<glm::dmat4>& model) {
    jointModel_ = model;
    jointsChanged();
}

// Without a skeleton the model matrices themselves, narrowed to float, become the palette. The
// palette is rebuilt before joint children are invalidated and the change is reported, so it
// already matches the new pose by then.
void Mesh::jointsChanged() {
    if (skeleton_) {
        skeleton_->computePalette(jointModel_, palette_);
    } else {
        palette_.resize(jointModel_.size());
        for (std::size_t i = 0; i < jointModel_.size(); ++i) palette_[i] = glm::mat4(jointModel_[i]);
    }
    invalidateJointChildren();
    // Meshes whose scene bounds follow their pose re-report on every new pose.
    reportChange();
}

bool Mesh::jointTransform(int index, glm::dmat4& out) const {
    if (index < 0 || static_cast<std::size_t>(index) >= jointModel_.size()) return false;
    out = jointModel_[static_cast<std::size_t>(index)];
    return true;
}

bool Mesh::jointScenePosition(int index, glm::dvec3& out) const {
    glm::dmat4 j;
    if (!jointTransform(index, j)) return false;
    out = glm::dvec3(sceneTransform() * j[3]);
    return true;
}

bool Mesh::jointSceneRotation(int index, glm::dquat& out) const {
    glm::dmat4 j;
    if (!jointTransform(index, j)) return false;
    out = glm::normalize(glm::quat_cast(SceneMath::rotationPart(sceneTransform() * j)));
    return true;
}

// Turns the mesh with the ray's camera, so a pick meets the orientation that is drawn. Without a
// camera there is nothing to face, and the inherited test is used.
bool Mesh::rayTest(const SceneRay& ray, PickResult& out) const {
    if (facing_ == CameraFacing::None || !ray.camera) return Entity::rayTest(ray, out);
    glm::dmat4 m;
    facingTransform(ray.camera->sceneTransform(), m);
    return rayTestWith(m, glm::inverse(m), ray, out);
}

void Mesh::sceneBounds(glm::dvec3& outMin, glm::dvec3& outMax) const {
    if (facing_ == CameraFacing::None) {
        Entity::sceneBounds(outMin, outMax);
        return;
    }
    const BoundingVolume& b = bounds();
    const glm::dmat4& s = sceneTransform();
    const double k = std::max({glm::length(glm::dvec3(s[0])), glm::length(glm::dvec3(s[1])),
                               glm::length(glm::dvec3(s[2]))});
    // The local centre may swing around the origin as the mesh turns.
    const double r = (b.kind() == BoundingVolume::Kind::None)
                         ? 0.0
                         : (glm::length(b.centre()) + b.radius()) * k;
    const glm::dvec3 pos(s[3]);
    outMin = pos - glm::dvec3(r);
    outMax = pos + glm::dvec3(r);
}

BoundingVolume Mesh::fitToGeometry(BoundingVolume::Kind kind) const {
    return geometry_ ? geometry_->fitBounds(kind) : BoundingVolume::none();
}

// Finds the nearest hit over all parts by testing the stored positions, with no joint palette
// applied. On a miss t is left untouched. Triples with an index beyond the positions are skipped,
// and an incomplete triple at the end is not read.
bool Mesh::rayTestTriangles(const glm::dvec3& origin, const glm::dvec3& dir, double& t) const {
    if (!geometry_) return Entity::rayTestTriangles(origin, dir, t);
    bool hit = false;
    double best = INFINITY;
    for (std::size_t p = 0; p < geometry_->partCount(); ++p) {
        const SubGeometry& g = geometry_->part(p);
        const std::size_t n = g.positions.size();
        for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
            const std::uint32_t a = g.indices[i], b = g.indices[i + 1], c = g.indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            double tt = 0.0;
            if (SceneMath::rayTriangle(origin, dir, glm::dvec3(g.positions[a]), glm::dvec3(g.positions[b]),
                                       glm::dvec3(g.positions[c]), tt) &&
                tt < best) {
                best = tt;
                hit = true;
            }
        }
    }
    if (hit) t = best;
    return hit;
}

}  // namespace wk
