/*
 * Compares skinning done by the renderer with the same skinning done here on the CPU.
 * skinnedPlanes() builds weighted planes, which are drawn with a skeleton and joint matrices;
 * skinnedOnCpu() bakes the same pose into plain vertices, which are drawn as an ordinary mesh.
 * differing() counts the pixels where the two pictures disagree. Both pictures come from one
 * SkinnedScene, so camera, light and material are the same, and references must be built before
 * clear() takes the geometries out of its list.
 */
#include "RenderFixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace {

// jointModels() returns exactly this many matrices and the weight functions take joint indices
// modulo it; all three must change together.
constexpr int kJoints = 5;

// Joint matrices far enough apart that a wrong joint, weight or palette moves whole regions.
std::vector<glm::dmat4> jointModels(double turn) {
    // Only the third and fifth matrices depend on turn: at 14 they rotate by 34 and -29 degrees
    // instead of 20 and -15.
    return {
        glm::dmat4(1.0),
        glm::translate(glm::dmat4(1.0), glm::dvec3(18, 0, 0)),
        glm::rotate(glm::dmat4(1.0), glm::radians(20.0 + turn), glm::dvec3(0, 0, 1)),
        glm::rotate(glm::translate(glm::dmat4(1.0), glm::dvec3(0, 12, 0)), glm::radians(25.0), glm::dvec3(0, 1, 0)),
        glm::rotate(glm::translate(glm::dmat4(1.0), glm::dvec3(-10, -8, 0)), glm::radians(-15.0 - turn), glm::dvec3(1, 0, 1)),
    };
}

std::unique_ptr<wk::Skeleton> flatSkeleton() {
    auto skeleton = std::make_unique<wk::Skeleton>();
    for (int i = 0; i < kJoints; ++i) {
        wk::Joint j;
        j.name = "j" + std::to_string(i);
        skeleton->addJoint(j);  // root joints, identity bind: the palette is the model matrices
    }
    return skeleton;
}

using Weights = std::function<void(std::size_t vertex, glm::u16vec4& joints, glm::vec4& weights)>;

// A segmented plane per part, skinned by the weights.
std::unique_ptr<wk::Geometry> skinnedPlanes(double size, int parts, const Weights& weigh) {
    auto geometry = std::make_unique<wk::Geometry>();
    for (int p = 0; p < parts; ++p) {
        const auto plane = wk::Primitives::plane(size, size * 0.75, 8, 6);
        auto part = std::make_unique<wk::SubGeometry>(plane->part(0));
        // Stacks the parts without overlap: at size 120 the second one moves up by 96, and a plane
        // is 90 high.
        for (glm::vec3& v : part->positions) v.y += static_cast<float>(p * size * 0.8);
        part->jointIndices.resize(part->vertexCount());
        part->jointWeights.resize(part->vertexCount());
        // Adding p starts the weight pattern one vertex later in each further part, so parts drawn
        // with each other's joint data would look different.
        for (std::size_t i = 0; i < part->vertexCount(); ++i) weigh(i + static_cast<std::size_t>(p), part->jointIndices[i], part->jointWeights[i]);
        // Four slots are declared even when a case uses fewer; the unused ones carry weight 0.
        part->jointsPerVertex = 4;
        geometry->addPart(std::move(part));
    }
    geometry->commit();
    return geometry;
}

// The same parts skinned on the CPU in double precision, unskinned.
std::unique_ptr<wk::Geometry> skinnedOnCpu(const wk::Geometry& skinned, const std::vector<glm::dmat4>& models) {
    // Works on a clone, so the source geometry may still belong to a mesh in the scene.
    auto out = skinned.clone();
    for (std::size_t p = 0; p < out->partCount(); ++p) {
        wk::SubGeometry& part = out->part(p);
        for (std::size_t i = 0; i < part.vertexCount(); ++i) {
            const glm::vec4 w = part.jointWeights[i];
            const double total = double(w.x) + w.y + w.z + w.w;
            // A vertex without weights stays at its bind position. Written as a negation, the test
            // also catches a total that is not a number.
            if (!(total > 0.0)) continue;
            glm::dmat4 m(0.0);
            // Dividing by the total makes weights count by proportion: {0.4, 0, 0, 0} follows its
            // joint fully, and {0.8, 0.6, 0.4, 0.2} acts as 0.4, 0.3, 0.2 and 0.1.
            for (int c = 0; c < 4; ++c) m += (double(w[c]) / total) * models[part.jointIndices[i][c]];
            part.positions[i] = glm::vec3(m * glm::dvec4(glm::dvec3(part.positions[i]), 1.0));
            // The 3 by 3 part leaves out the translation, which must not affect a direction.
            part.normals[i] = glm::vec3(glm::dmat3(m) * glm::dvec3(part.normals[i]));
            part.tangents[i] = glm::vec3(glm::dmat3(m) * glm::dvec3(part.tangents[i]));
        }
        // With its joint data gone the part is drawn as a plain mesh; otherwise the reference
        // could go through the very code it is meant to check.
        part.jointIndices.clear();
        part.jointWeights.clear();
        part.jointsPerVertex = 0;
    }
    out->commit();
    return out;
}

// Pixels whose channels differ by more than 1 (vertices an ulp apart may flip an edge pixel).
int differing(const wk::Image& a, const wk::Image& b) {
    // Walks the size of a, so b must be at least as large. Alpha is not compared.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            if (std::abs(red(p) - red(q)) > 1 || std::abs(green(p) - green(q)) > 1 || std::abs(blue(p) - blue(q)) > 1) ++n;
        }
    return n;
}

// Owns everything a picture needs. Meshes hold plain pointers to the geometry, material and
// setting, so the member order matters: meshes are destroyed before those, and the frame with its
// scene goes last.
struct SkinnedScene {
    Frame frame;
    std::unique_ptr<wk::Skeleton> skeleton = flatSkeleton();
    wk::Material material;
    wk::MaterialSetting setting;
    wk::DirectionalLight light{glm::dvec3(0.3, -0.4, 1)};
    wk::LightSet lights{std::vector<wk::DirectionalLight*>{&light}};
    std::vector<std::unique_ptr<wk::Geometry>> geometries;
    std::vector<std::unique_ptr<wk::Mesh>> meshes;

    SkinnedScene() {
        frame.width = 160;
        frame.height = 120;
        material.diffuseColor = 0xC0A080;
        material.lightPicker = &lights;
    }
    // The geometry is stored before the mesh takes its address. Both live on the heap, so growing
    // the vectors moves neither, and the returned reference holds until clear().
    wk::Mesh& add(std::unique_ptr<wk::Geometry> geometry, const glm::dvec3& at) {
        geometries.push_back(std::move(geometry));
        meshes.push_back(std::make_unique<wk::Mesh>(geometries.back().get(), &material, &setting));
        meshes.back()->setPosition(at);
        frame.scene.attach(*meshes.back());
        return *meshes.back();
    }
    // Geometries stay alive: the renderer knows its uploads by address, and a new geometry at a
    // freed one's address with the same sizes would be taken for it.
    void clear() {
        // Meshes leave the scene before they are destroyed, so that it is not left with references
        // to dead ones.
        for (auto& m : meshes) frame.scene.detach(*m);
        meshes.clear();
        for (auto& g : geometries) kept.push_back(std::move(g));
        geometries.clear();
    }
    std::vector<std::unique_ptr<wk::Geometry>> kept;
};

// Each case is drawn three times: skinned by the renderer, skinned on the CPU, and unposed. The
// last picture guards against a pose that has no visible effect, which would let the comparison
// pass for nothing.
TEST(SkinnedRender, EachJointCountDrawsAsTheCpuSkinnedParts) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    struct Case {
        const char* what;
        Weights weigh;
    };
    // Groups of three vertices share a joint, and k picks further ones: vertex 7 with k = 2 gives
    // (2 + 2) % 5 = 4.
    const auto j = [](std::size_t i, std::size_t k) { return static_cast<std::uint16_t>((i / 3 + k) % kJoints); };
    const Case cases[] = {
        {"one joint", [&](std::size_t i, glm::u16vec4& js, glm::vec4& w) { js = {j(i, 0), 0, 0, 0}; w = {1, 0, 0, 0}; }},
        {"one joint, weight not 1", [&](std::size_t i, glm::u16vec4& js, glm::vec4& w) { js = {j(i, 0), 3, 4, 1}; w = {0.4f, 0, 0, 0}; }},
        {"two joints", [&](std::size_t i, glm::u16vec4& js, glm::vec4& w) {
             js = {j(i, 0), j(i, 2), 0, 0};
             // The split runs from 0.2 and 0.8 to 0.8 and 0.2 over seven vertices. The sum is 1
             // only up to rounding, unlike the next case, whose weights are exact in binary.
             w = {0.2f + 0.1f * float(i % 7), 0.8f - 0.1f * float(i % 7), 0, 0};
         }},
        {"two joints adding up to 1", [&](std::size_t i, glm::u16vec4& js, glm::vec4& w) {
             js = {j(i, 0), j(i, 3), 0, 0};
             w = i % 2 ? glm::vec4(0.25f, 0.75f, 0, 0) : glm::vec4(1, 0, 0, 0);
         }},
        {"four joints adding up to 1", [&](std::size_t i, glm::u16vec4& js, glm::vec4& w) {
             js = {j(i, 0), j(i, 1), j(i, 2), j(i, 4)};
             w = {0.5f, 0.25f, 0.125f, 0.125f};
         }},
        {"the second joint alone", [&](std::size_t i, glm::u16vec4& js, glm::vec4& w) { js = {0, j(i, 1), 0, 0}; w = {0, 2, 0, 0}; }},
        {"three joints", [&](std::size_t i, glm::u16vec4& js, glm::vec4& w) { js = {j(i, 0), j(i, 1), j(i, 3), 0}; w = {0.5f, 0.3f, 0.2f, 0}; }},
        {"four joints, not normalised", [&](std::size_t i, glm::u16vec4& js, glm::vec4& w) {
             js = {j(i, 0), j(i, 1), j(i, 2), j(i, 4)};
             w = {0.8f, 0.6f, 0.4f, 0.2f};
         }},
        {"some vertices unweighted", [&](std::size_t i, glm::u16vec4& js, glm::vec4& w) {
             js = {j(i, 1), j(i, 2), 0, 0};
             // Every third vertex has no weights at all and has to stay where it was, as in
             // skinnedOnCpu().
             w = i % 3 == 0 ? glm::vec4(0) : glm::vec4(0.5f, 0.5f, 0, 0);
         }},
    };
    const std::vector<glm::dmat4> models = jointModels(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinnedScene s;
        wk::Mesh& mesh = s.add(skinnedPlanes(120, 2, c.weigh), {0, -40, 0});
        mesh.setSkeleton(s.skeleton.get());
        mesh.setJointModelMatrices(models);
        const auto gpu = s.frame.render();
        // Counted per part, so one mesh with two parts makes 2.
        EXPECT_EQ(s.frame.renderer.lastStats().skinned, 2);
        // Must come before clear(), which empties the list that back() reads.
        std::unique_ptr<wk::Geometry> reference = skinnedOnCpu(*s.geometries.back(), models);
        s.clear();
        s.add(std::move(reference), {0, -40, 0});
        const auto cpu = s.frame.render();
        EXPECT_EQ(s.frame.renderer.lastStats().skinned, 0);
        EXPECT_LE(differing(*gpu, *cpu), 6);
        // The skinned picture is not the unposed one.
        s.clear();
        // Same weighted geometry, but the mesh gets no skeleton and no matrices.
        s.add(skinnedPlanes(120, 2, c.weigh), {0, -40, 0});
        EXPECT_GT(differing(*gpu, *s.frame.render()), 200);
    }
}

TEST(SkinnedRender, ManyPosedMeshesInOneFrameEachKeepTheirOwnPalette) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    // More meshes than the palette buffer first holds, two parts each: every part must bind its
    // own mesh's palette, also across the buffer's growth within the frame.
    const Weights weigh = [](std::size_t i, glm::u16vec4& js, glm::vec4& w) {
        js = {static_cast<std::uint16_t>(i % kJoints), static_cast<std::uint16_t>((i + 2) % kJoints), 0, 0};
        w = {0.7f, 0.3f, 0, 0};
    };
    constexpr int kMeshes = 24;
    // Six to a row, four rows: mesh 8 is in column 2 of row 1, at (-30, -40, 0).
    const auto at = [](int m) { return glm::dvec3(-150 + (m % 6) * 60, -110 + (m / 6) * 70, 0); };
    std::vector<std::vector<glm::dmat4>> poses;
    // Each mesh turns 7 degrees further than the one before, so a part bound to a neighbour's
    // palette lands visibly elsewhere.
    for (int m = 0; m < kMeshes; ++m) poses.push_back(jointModels(7.0 * m));

    SkinnedScene s;
    // Further back than the default -400, to get the whole grid into the picture.
    s.frame.camera.setPosition({0, 0, -700});
    for (int round = 0; round < 2; ++round) {  // the second frame reuses the grown buffer
        s.clear();
        for (int m = 0; m < kMeshes; ++m) {
            wk::Mesh& mesh = s.add(skinnedPlanes(30, 2, weigh), at(m));
            mesh.setSkeleton(s.skeleton.get());
            mesh.setJointModelMatrices(poses[static_cast<std::size_t>(m)]);
        }
        const auto gpu = s.frame.render();
        EXPECT_EQ(s.frame.renderer.lastStats().skinned, 2 * kMeshes);
        // All references are made while the posed geometries are still listed, then the scene is
        // emptied and refilled at the same places.
        std::vector<std::unique_ptr<wk::Geometry>> references;
        for (int m = 0; m < kMeshes; ++m)
            references.push_back(skinnedOnCpu(*s.geometries[static_cast<std::size_t>(m)], poses[static_cast<std::size_t>(m)]));
        s.clear();
        for (int m = 0; m < kMeshes; ++m) s.add(std::move(references[static_cast<std::size_t>(m)]), at(m));
        // Allows three edge pixels per mesh, 72 in all.
        EXPECT_LE(differing(*gpu, *s.frame.render()), 3 * kMeshes) << "round " << round;
    }
}

}  // namespace
