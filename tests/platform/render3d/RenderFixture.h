/*
 * Gives the render tests a skinned human made of boxes and a small stage to draw it on. HumanRig
 * adds up parent offsets into joint positions and, in the same pass, fills the skeleton and one
 * geometry part. Frame owns the target, renderer, scene and camera; its render() queues a
 * snapshot, draws one frame and returns the picture. pixelOf() then tells where a scene point lies
 * in that picture. It relies on the camera's aspect ratio, which render() sets, so draw before
 * asking for pixels.
 */
#pragma once

#include "GlTestContext.h"

#include "platform/image/Image.h"
#include "platform/render3d/RenderTarget.h"
#include "platform/render3d/Renderer3D.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneOwner.h"
#include "platform/scene/Skeleton.h"
#include "platform/scene/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <vector>

// The standard 21-joint human in its T-pose (hip height 100), as the asset generator writes it.
struct HumanRig {
    std::unique_ptr<wk::Skeleton> skeleton = std::make_unique<wk::Skeleton>();
    std::unique_ptr<wk::Geometry> geometry = std::make_unique<wk::Geometry>();
    std::vector<glm::dvec3> jointPositions;  // model space, bind pose

    // The table lists each parent before its children, because a joint's position is looked up
    // from jointPositions while that list is still growing.
    HumanRig() {
        struct J {
            const char* name;
            int parent;
            glm::dvec3 offset;
        };
        const J joints[] = {
            {"Base", -1, {0, 0, 0}},       {"Hip", 0, {0, 100, 0}},        {"Abdomen", 1, {0, 10, 0}},
            {"Chest", 2, {0, 10, 0}},      {"LShoulder", 3, {-5, 24, 0}},  {"LUpperArm", 4, {-15, 0, 0}},
            {"LForeArm", 5, {-30, 0, 0}},  {"LHand", 6, {-26, 0, 0}},      {"RShoulder", 3, {5, 24, 0}},
            {"RUpperArm", 8, {15, 0, 0}},  {"RForeArm", 9, {30, 0, 0}},    {"RHand", 10, {26, 0, 0}},
            {"Neck", 3, {0, 28, 0}},       {"Head", 12, {0, 10, 0}},       {"Nasion", 13, {0, 8, 6}},
            {"LThigh", 1, {-9, -5, 0}},    {"LLowerLeg", 15, {0, -42, 0}}, {"LFoot", 16, {0, -43, 0}},
            {"RThigh", 1, {9, -5, 0}},     {"RLowerLeg", 18, {0, -42, 0}}, {"RFoot", 19, {0, -43, 0}},
        };
        wk::SubGeometry& part = geometry->addPart();
        for (const J& j : joints) {
            // Offsets are relative to the parent, so positions add up along the chain: LShoulder
            // (-5, 144, 0), LUpperArm (-20, 144, 0), LForeArm (-50, 144, 0), LHand (-76, 144, 0).
            const glm::dvec3 pos = (j.parent >= 0 ? jointPositions[static_cast<std::size_t>(j.parent)] : glm::dvec3(0)) + j.offset;
            jointPositions.push_back(pos);
            wk::Joint joint;
            joint.name = j.name;
            joint.parentIndex = j.parent;
            // The bind pose has no rotation, so its inverse is a plain shift back: Hip's takes (0,
            // 100, 0) to the origin.
            joint.inverseBindPose = glm::translate(glm::dmat4(1.0), -pos);
            skeleton->addJoint(joint);
            // A thick box from the parent joint to this one, bound to the parent.
            if (j.parent >= 0) addBone(part, jointPositions[static_cast<std::size_t>(j.parent)], pos, j.parent);
        }
        geometry->commit(true, true);
    }

private:
    // Adds an axis-aligned box around the segment a-b, widened by 6 on every side so that a
    // straight bone still has volume. Hip to LThigh, (0, 100, 0) to (-9, 95, 0), gives a box from
    // (-15, 89, -6) to (6, 106, 6).
    static void addBone(wk::SubGeometry& part, glm::dvec3 a, glm::dvec3 b, int joint) {
        const glm::vec3 lo = glm::vec3(glm::min(a, b)) - glm::vec3(6.0f);
        const glm::vec3 hi = glm::vec3(glm::max(a, b)) + glm::vec3(6.0f);
        // Taken before the corners are added: the boxes share one part, so each box's indices must
        // be shifted past the vertices already there.
        const auto base = static_cast<std::uint32_t>(part.positions.size());
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the high side on x, y and z: corner 5 (binary 101) is high x,
            // low y, high z. The face table below depends on this numbering.
            part.positions.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
            part.jointIndices.emplace_back(static_cast<std::uint16_t>(joint), 0, 0, 0);
            part.jointWeights.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
            part.uv0.emplace_back(0.5f, 0.5f);
        }
        part.jointsPerVertex = 1;
        // Clockwise seen from outside (left-handed frame): normal = cross(b - a, c - a) points out.
        const std::uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            // Each face is split along its first and third corner, which keeps the winding: {0, 2,
            // 3, 1} becomes 0, 2, 3 and 0, 3, 1.
            part.indices.insert(part.indices.end(), {base + f[0], base + f[1], base + f[2]});
            part.indices.insert(part.indices.end(), {base + f[0], base + f[2], base + f[3]});
        }
    }
};

struct TestOwner : wk::SceneOwner {};

// A renderer, its target, a scene and a camera at (0, 0, -400) looking along +z.
struct Frame {
    wk::RenderTarget target;
    wk::Renderer3D renderer;
    wk::Scene scene;
    wk::Camera camera;
    int width = 96;
    int height = 72;
    std::uint32_t background = 0x000040;

    Frame() { camera.setPosition({0, 0, -400}); }
    // GL objects can only be deleted while their context is current, so a Frame must end before
    // the context does.
    ~Frame() {
        renderer.release();
        target.release();
    }
    // Width and height are read on each call, so a test may change them after construction. The
    // image starts magenta, which makes pixels the snapshot did not write stand out.
    std::unique_ptr<wk::Image> render(int samples = 0) {
        auto image = std::make_unique<wk::Image>(width, height, false, 0xFFFF00FFu);
        // The cast keeps the fraction: 96 by 72 gives 1.333, where integer division would give 1.
        camera.setAspectRatio(double(width) / height);
        target.ensure(width, height, samples);
        renderer.queueSnapshot(*image);
        renderer.render(scene, camera, target, background);
        return image;
    }
    glm::ivec2 pixelOf(const glm::dvec3& p) const {
        const glm::dvec3 s = camera.projectToStage(p, {0, 0, double(width), double(height)});
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

// Returned as signed int so that tests can subtract channels without wrapping; 0xC0A080 has red
// 192, green 160 and blue 128.
inline int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
