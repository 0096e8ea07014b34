/*
 * Renders small scenes off screen and judges them by the pixels read back. One group of tests
 * compares chosen pixels with colours worked out by hand; the other draws a scene twice, with a
 * renderer shortcut on and off, and counts the pixels that differ. Meshes and materials refer to
 * geometry, textures and lights by raw pointer, so each test keeps those alive until the render is
 * done. Most tests recognise an uncovered pixel by the background colour 0x000040, and several add
 * a coverage check so that two empty pictures cannot pass as equal.
 */
#include "RenderFixture.h"

#include "platform/render3d/AntiAliasSetting.h"
#include "platform/scene/TerrainMesh.h"

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <new>

namespace {

// One upright 100 x 100 plane facing the camera, at the origin unless moved.
struct PlaneScene {
    // Members are destroyed in reverse order, so the mesh goes before the scene it is attached to
    // and before the geometry, material and setting it points at. Keep the frame first and the
    // mesh after what it uses.
    Frame frame;
    std::unique_ptr<wk::Geometry> geometry = wk::Primitives::plane(100, 100);
    wk::Material material;
    wk::MaterialSetting setting;
    std::unique_ptr<wk::Mesh> mesh;
    wk::DirectionalLight light{glm::dvec3(0, 0, 1)};
    // The light set is ready but not connected: the plane is unlit until a test points
    // material.lightPicker at it.
    wk::LightSet lights{std::vector<wk::DirectionalLight*>{&light}};

    PlaneScene() {
        mesh = std::make_unique<wk::Mesh>(geometry.get(), &material, &setting);
        frame.scene.attach(*mesh);
    }
    // Renders afresh on each call, so a test can change the scene between two calls and compare
    // the results. The middle pixel looks at the origin, where the plane stands.
    std::uint32_t centre() {
        const auto image = frame.render();
        return image->getPixel32(frame.width / 2, frame.height / 2);
    }
};

// A texture of one colour gives the same sample at any coordinate and under any filter, so the
// expected values depend on the shading alone.
std::shared_ptr<wk::Image> solid(std::uint32_t argb, bool alpha) { return std::make_shared<wk::Image>(4, 4, alpha, argb); }

TEST(MaterialRender, FrontFacesWindClockwiseAndBackFacesAreCulled) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    struct Case {
        const char* what;
        double turnY;
        bool bothSides;
        bool visible;
    };
    const Case cases[] = {
        {"front", 0, false, true},
        {"back", 180, false, false},
        {"back, both sides", 180, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaneScene s;
        s.mesh->setRotationY(c.turnY);
        s.material.bothSides = c.bothSides;
        // Any colour but the background counts as visible, so the cases need not know what the
        // plane looks like.
        EXPECT_EQ(s.centre() == 0xFF000040u, !c.visible);
    }
}

// A part made where a dropped one lived, with the same sizes and as many commits, is its own
// geometry to the renderer, not the dropped one's arrays.
TEST(MaterialRender, APartAtADroppedPartsAddressIsUploadedAfresh) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    PlaneScene s;
    // This first render makes the renderer take in the old part; without it there would be nothing
    // stale to confuse with the new one.
    ASSERT_NE(s.centre(), 0xFF000040u);
    wk::SubGeometry& part = s.geometry->part(0);
    // The copy is taken before the part is destroyed, since its arrays supply the sizes and
    // contents of the replacement.
    const wk::SubGeometry old = part;
    part.~SubGeometry();
    // Placement new builds the new part in the same storage, so its address cannot tell it from
    // the old one.
    new (&part) wk::SubGeometry();
    // The vertex count stays the same but the plane moves 1000 units aside, out of the view. If
    // the old arrays were drawn, the centre would still show the plane.
    for (const glm::vec3& p : old.positions) part.positions.push_back(p + glm::vec3(1000.0f, 0.0f, 0.0f));
    part.uv0 = old.uv0;
    part.indices = old.indices;
    part.commit(true, true);
    EXPECT_EQ(s.centre(), 0xFF000040u);
}

TEST(MaterialRender, ShadingTable) {
    // Each row changes a fresh PlaneScene and names the colour expected at its centre. A strength
    // s on a white surface gives 255 * s, so 0.75 appears as 191 and 0.25 as 64.
    ASSERT_TRUE(GlTestContext::instance().ok());
    struct Case {
        const char* what;
        std::function<void(PlaneScene&)> setUp;
        int r, g, b;  // expected, within 3
    };
    const Case cases[] = {
        {"unlit diffuse colour", [](PlaneScene& s) { s.material.diffuseColor = 0x804020; }, 0x80, 0x40, 0x20},
        {"setting colour overrides", [](PlaneScene& s) { s.setting.diffuseColor = 0x00FF00; }, 0, 255, 0},
        {"colour transform offset and multiplier",
         [](PlaneScene& s) {
             // Grey 0x80 is 128. Red becomes 128 + 255 and saturates at 255, green 128 * 0.5 = 64,
             // and blue passes through unchanged.
             s.material.diffuseColor = 0x808080;
             s.setting.colorTransform.redOffset = 255;
             s.setting.colorTransform.greenMultiplier = 0.5;
         },
         255, 64, 128},
        {"unlit = texture x colour transform",
         [](PlaneScene& s) {
             // Static, because the material keeps a bare pointer and the render happens after this
             // function has returned. A local texture would already be gone. The other textures in
             // the table are static for the same reason.
             static auto tex = wk::Texture::fromBitmap(solid(0xFF4080C0u, false), false);
             s.material.texture = tex.get();
             // Blue is 0xC0 = 192, and 192 * 0.5 = 96 = 0x60, while the other two channels keep
             // the texture's values.
             s.material.colorTransform.blueMultiplier = 0.5;
         },
         0x40, 0x80, 0x60},
        {"lambert full on", [](PlaneScene& s) {
             s.material.lightPicker = &s.lights;
             s.light.ambient = 0.25;
             s.light.diffuse = 0.5;
             s.light.specular = 0;
         },
         191, 191, 191},
        {"two lights add up", [](PlaneScene& s) {
             // Static for the same reason as the textures: the light set holds its address until
             // the render.
             static wk::DirectionalLight second{glm::dvec3(1, 0, 0)};
             second.ambient = 0.25;
             second.diffuse = 1.0;  // along the surface: nothing
             second.specular = 0;
             // The null entry has to be passed over without ending the list. The sum is 0.25 +
             // 0.25 from the first light and 0.25 + 0 from the second, 0.75 in all.
             s.lights.setLights({&s.light, nullptr, &second});
             s.material.lightPicker = &s.lights;
             s.light.ambient = 0.25;
             s.light.diffuse = 0.25;
             s.light.specular = 0;
         },
         191, 191, 191},
        {"lights past the fourth are left out", [](PlaneScene& s) {
             // Four lights of ambient 0.2 give 0.8 * 255 = 204; if the fifth counted too, the
             // result would be 255. They shine along the surface, so their diffuse strength adds
             // nothing whatever its default is.
             static std::array<wk::DirectionalLight, 5> five;
             std::vector<wk::DirectionalLight*> all;
             for (wk::DirectionalLight& l : five) {
                 l.setDirection({1, 0, 0});
                 l.ambient = 0.2;
                 l.specular = 0;
                 all.push_back(&l);
             }
             s.lights.setLights(all);
             s.material.lightPicker = &s.lights;
         },
         204, 204, 204},
        {"a picker without lights leaves only the colour offset", [](PlaneScene& s) {
             // An empty picker is not the same as no picker: the plane counts as lit by nothing
             // and turns black, and the colour offset is then added on top.
             s.lights.setLights({});
             s.material.lightPicker = &s.lights;
             s.setting.colorTransform.blueOffset = 32;
         },
         0, 0, 32},
        {"two-sided, seen from behind: lit as the side seen", [](PlaneScene& s) {
             // The half turn shows the back of the plane, whose stored normal points away from the
             // viewer and the light. Unless the normal is flipped for that side, only the ambient
             // 64 would remain.
             s.mesh->setRotationY(180);
             s.material.bothSides = true;
             s.material.lightPicker = &s.lights;
             s.light.ambient = 0.25;
             s.light.diffuse = 0.5;
             s.light.specular = 0;
         },
         191, 191, 191},
        {"light over full strength saturates", [](PlaneScene& s) {
             // The light adds up to 3 and is multiplied in before anything is clamped: green 128 *
             // 3 saturates, while blue 64 * 3 gives about 191. Clamping the light to 1 first would
             // leave green at 128 and blue at 64.
             s.material.diffuseColor = 0xFF8040;
             s.material.lightPicker = &s.lights;
             s.light.ambient = 1.5;
             s.light.diffuse = 1.5;
             s.light.specular = 0;
         },
         255, 255, 191},
        {"light along the surface: ambient only", [](PlaneScene& s) {
             s.material.lightPicker = &s.lights;
             // The direction is at right angles to the plane's normal, so the diffuse cosine is 0
             // and 0.25 * 255 = 64 is left.
             s.light.setDirection({1, 0, 0});
             s.light.ambient = 0.25;
             s.light.diffuse = 0.5;
             s.light.specular = 0;
         },
         64, 64, 64},
        {"blinn-phong highlight facing the viewer", [](PlaneScene& s) {
             // At the centre the view, the light and the normal share one axis, so the highlight's
             // cosine is 1 and the gloss has no influence. What is left is the green specular
             // colour at strength 0.5, which is 128.
             s.material.lightPicker = &s.lights;
             s.material.diffuseColor = 0x000000;
             s.light.ambient = 0;
             s.light.diffuse = 0;
             s.light.specular = 1;
             s.setting.specularColor = 0x00FF00;
             s.setting.specularStrength = 0.5;
         },
         0, 128, 0},
        {"flat normal map keeps the surface normal", [](PlaneScene& s) {
             // Normal maps store each component from -1 to 1 as a byte, so 0x80 is nearly 0 and
             // 0xFF is 1. This texel is (0, 0, 1), the unbent normal, and the result equals the
             // plain lambert row.
             static auto map = wk::Texture::fromBitmap(solid(0xFF8080FFu, false), false);
             s.material.lightPicker = &s.lights;
             s.material.normalMap = map.get();
             s.light.ambient = 0.25;
             s.light.diffuse = 0.5;
             s.light.specular = 0;
         },
         191, 191, 191},
        {"normal map tilted along the tangent: ambient only", [](PlaneScene& s) {
             // Here the full byte is in x, so the normal lies in the surface along the tangent, at
             // right angles to the light.
             static auto map = wk::Texture::fromBitmap(solid(0xFFFF8080u, false), false);
             s.material.lightPicker = &s.lights;
             s.material.normalMap = map.get();
             s.light.ambient = 0.25;
             s.light.diffuse = 0.5;
             s.light.specular = 0;
         },
         64, 64, 64},
        {"specular map scales the highlight", [](PlaneScene& s) {
             static auto map = wk::Texture::fromBitmap(solid(0xFF808080u, false), false);
             s.material.lightPicker = &s.lights;
             s.material.specularMap = map.get();
             // Black diffuse and no ambient leave the highlight alone in the picture: full
             // strength times the map's grey 0x80 gives 128.
             s.material.diffuseColor = 0x000000;
             s.light.ambient = 0;
             s.light.diffuse = 0;
             s.light.specular = 1;
         },
         128, 128, 128},
        {"additive over the background", [](PlaneScene& s) {
             // Adding keeps what is underneath: red comes from the plane and the blue 0x40 from
             // the background.
             s.material.diffuseColor = 0xFF0000;
             s.material.blendMode = wk::BlendMode::Add;
         },
         255, 0, 0x40},
        {"alpha below the threshold is cut", [](PlaneScene& s) {
             // The texel's alpha is 0x40 / 255, about 0.25, below the threshold of 0.5. The pixel
             // is dropped whole, so no red is mixed in.
             static auto tex = wk::Texture::fromBitmap(solid(0x40FF0000u, true), true);
             s.material.texture = tex.get();
             s.material.alphaBlending = true;
             s.material.alphaThreshold = 0.5;
         },
         0, 0, 0x40},
        {"threshold 0 blends", [](PlaneScene& s) {
             // Alpha 0x80 is about a half: red 255 * 0.5 = 128, and the background's blue 64 * 0.5
             // = 32.
             static auto tex = wk::Texture::fromBitmap(solid(0x80FF0000u, true), true);
             s.material.texture = tex.get();
             s.material.alphaBlending = true;
         },
         128, 0, 32},
        {"premultiplied adds the colour as given", [](PlaneScene& s) {
             // The red of 0x80 already has the alpha in it and must be added as it is. Multiplying
             // by alpha once more would give 64.
             static auto tex = wk::Texture::fromBitmap(solid(0x80800000u, true), true);
             s.material.texture = tex.get();
             s.material.alphaBlending = true;
             s.material.alphaPremultiplied = true;
         },
         128, 0, 32},
        {"terrain: splat layers by the blend map, ambient only", [](PlaneScene& s) {
             static auto base = wk::Texture::fromBitmap(solid(0xFFFF0000u, false), false);
             static auto green = wk::Texture::fromBitmap(solid(0xFF00FF00u, false), false);
             static auto blueTex = wk::Texture::fromBitmap(solid(0xFF0000FFu, false), false);
             static auto blend = wk::Texture::fromBitmap(solid(0xFF008000u, false), false);  // G half
             wk::TerrainSplat splat;
             splat.base = base.get();
             // The blend map's green channel drives the second layer. Its value of 0x80 mixes half
             // the red base with half the green layer. The other two layers are blue, so a mix-up
             // of channels would show as blue in the result.
             splat.layers = {blueTex.get(), green.get(), blueTex.get()};
             splat.blend = blend.get();
             s.material.splat = splat;
             s.material.lightPicker = &s.lights;
             s.light.ambient = 1.0;
             s.light.diffuse = 1.0;  // ignored by the terrain method
         },
         127, 128, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaneScene s;
        c.setUp(s);
        const std::uint32_t px = s.centre();
        // The tolerance of 3 absorbs the rounding to 8 bits, both in the textures read and in the
        // target written.
        EXPECT_NEAR(red(px), c.r, 3) << std::hex << px;
        EXPECT_NEAR(green(px), c.g, 3) << std::hex << px;
        EXPECT_NEAR(blue(px), c.b, 3) << std::hex << px;
    }
}

// The highlight's fall-off: the light tilted from the view axis so that the half vector's cosine
// to the power of the gloss is about a quarter at the plane's centre. A whole gloss (its power by
// multiplications) shades as a gloss a hair away from it (the general power) does.
TEST(MaterialRender, HighlightFallsOffByThePowerOfTheGloss) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    const auto highlight = [](double gloss, double halfAngle) {
        PlaneScene s;
        s.material.lightPicker = &s.lights;
        s.material.diffuseColor = 0x000000;
        s.light.ambient = 0;
        s.light.diffuse = 0;
        s.light.specular = 1;
        s.setting.gloss = gloss;
        // The light is tilted by twice the angle because the half vector lies midway between light
        // and view. At the centre the view runs along the normal, so the half vector ends up at
        // halfAngle from it.
        s.light.setDirection({std::sin(2 * halfAngle), 0, std::cos(2 * halfAngle)});
        const std::uint32_t px = s.centre();
        // The black diffuse colour and the untouched specular colour must leave a pure grey, so
        // reading one channel is enough.
        EXPECT_EQ(red(px), green(px));
        EXPECT_EQ(red(px), blue(px));
        return red(px);
    };
    for (const double gloss : {1.0, 2.0, 3.0, 7.0, 50.0, 128.0, 255.0}) {
        SCOPED_TRACE(gloss);
        // Under 45 degrees, or the light would be behind the surface.
        const double halfAngle = std::min(std::acos(std::pow(0.25, 1.0 / gloss)), glm::radians(36.0));
        // The cap of 36 degrees applies to glosses 1, 2 and 3. For gloss 2 the cosine is 0.809,
        // and 255 * 0.809^2 is about 167. From gloss 7 on the angle is below the cap and the
        // expected value is about 64.
        const int whole = highlight(gloss, halfAngle);
        EXPECT_NEAR(whole, 255 * std::pow(std::cos(halfAngle), gloss), 8);
        EXPECT_NEAR(whole, highlight(gloss + 1e-4, halfAngle), 1);
    }
}

// Two planes on the view axis: near red, far green, in both insertion orders.
struct TwoPlanes {
    Frame frame;
    std::unique_ptr<wk::Geometry> geometry = wk::Primitives::plane(100, 100);
    wk::Material nearMaterial, farMaterial;
    std::unique_ptr<wk::Mesh> nearPlane, farPlane;

    // Both planes are placed relative to the camera along +z, so one pair of distances can be
    // tried anywhere in the world. farFirst changes the attachment order and nothing else, which
    // shows whether a result hangs on insertion order.
    TwoPlanes(const glm::dvec3& cameraAt, double distance, double gap, bool farFirst) {
        frame.camera.setPosition(cameraAt);
        nearMaterial.diffuseColor = 0xFF0000;
        farMaterial.diffuseColor = 0x00FF00;
        nearPlane = std::make_unique<wk::Mesh>(geometry.get(), &nearMaterial);
        farPlane = std::make_unique<wk::Mesh>(geometry.get(), &farMaterial);
        nearPlane->setPosition(cameraAt + glm::dvec3(0, 0, distance));
        farPlane->setPosition(cameraAt + glm::dvec3(0, 0, distance + gap));
        frame.scene.attach(farFirst ? *farPlane : *nearPlane);
        frame.scene.attach(farFirst ? *nearPlane : *farPlane);
    }
    std::uint32_t centre() { return frame.render()->getPixel32(frame.width / 2, frame.height / 2); }
};

TEST(MaterialRender, ReversedDepthResolvesNearSurfacesFarFromTheOrigin) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    struct Case {
        glm::dvec3 camera;
        double distance, gap;
    };
    // At z 900000 a float moves in steps of 0.0625, so the gap of 0.25 in the second row is just
    // four steps. Positions reduced to float before the camera's own position is taken off would
    // have hardly any depth left to compare.
    const Case cases[] = {
        {{0, 0, -400}, 400, 1},
        {{0, 512000, 900000}, 300, 0.25},
        {{0, 512000, 0}, 200000, 50},  // deep in the far range
    };
    for (const Case& c : cases) {
        // Trying both orders means the near plane cannot win merely by being drawn last, or first.
        for (const bool farFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.camera.y << " " << c.distance << " " << farFirst);
            TwoPlanes t(c.camera, c.distance, c.gap, farFirst);
            t.geometry = wk::Primitives::plane(c.distance, c.distance);  // fill the view at any distance
            t.nearPlane->setGeometry(t.geometry.get());
            t.farPlane->setGeometry(t.geometry.get());
            EXPECT_EQ(t.centre(), 0xFFFF0000u);
        }
    }
}

TEST(MaterialRender, DrawOrderOpaqueThenBlendedBackToFrontThenOnTop) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    {
        // Depth "always": the far plane shows over the near one, and is drawn last.
        TwoPlanes t({0, 0, -400}, 300, 50, false);
        t.farMaterial.depthAlways = true;
        EXPECT_EQ(t.centre(), 0xFF00FF00u);
        // The far plane is counted apart from the opaque pass, which holds the near one alone.
        EXPECT_EQ(t.frame.renderer.lastStats().onTop, 1);
        EXPECT_EQ(t.frame.renderer.lastStats().opaque, 1);
    }
    for (const bool farFirst : {false, true}) {
        // Half-transparent layers: near red over far green over the background, in any order.
        TwoPlanes t({0, 0, -400}, 300, 50, farFirst);
        t.nearMaterial.blendMode = wk::BlendMode::Layer;
        t.farMaterial.blendMode = wk::BlendMode::Layer;
        t.nearMaterial.colorTransform.alphaMultiplier = 0.5;
        t.farMaterial.colorTransform.alphaMultiplier = 0.5;
        // Worked from the back: green at half over the background gives (0, 128, 32), then red at
        // half over that gives (128, 64, 16). Blending in the wrong order would give red 64 and
        // green 128, so the numbers prove the sorting for both insertion orders.
        const std::uint32_t c = t.centre();
        EXPECT_EQ(t.frame.renderer.lastStats().blended, 2);
        EXPECT_NEAR(red(c), 128, 3) << std::hex << c;
        EXPECT_NEAR(green(c), 64, 3) << std::hex << c;
        EXPECT_NEAR(blue(c), 16, 3) << std::hex << c;
    }
}

TEST(MaterialRender, CameraFacingPlaneTurnsToTheCamera) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    // The half turn below is about y alone, so the mode that turns about that axis has to undo it
    // just as the full one does.
    for (const wk::CameraFacing facing : {wk::CameraFacing::Full, wk::CameraFacing::AboutY}) {
        PlaneScene s;
        s.material.diffuseColor = 0xFFFFFF;
        s.mesh->setRotationY(180);  // back to the camera: culled unless it turns
        s.mesh->setCameraFacing(facing);
        EXPECT_EQ(s.centre(), 0xFFFFFFFFu);
    }
}

}  // namespace

namespace {

TEST(MaterialRender, SkyBoxShowsTheCubeFaceAlongTheViewDirection) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    // One colour per face, in the order the cases below rely on: +x, -x, +y, -y, +z, -z. They all
    // differ, so a swapped or mirrored pair of faces shows up as a wrong colour.
    const std::uint32_t colours[6] = {0xFFFF0000u, 0xFF00FFFFu, 0xFF00FF00u, 0xFFFF00FFu, 0xFF0000FFu, 0xFFFFFF00u};
    std::array<std::shared_ptr<wk::Image>, 6> faces;
    for (int i = 0; i < 6; ++i) faces[static_cast<std::size_t>(i)] = std::make_shared<wk::Image>(8, 8, false, colours[i]);
    wk::CubeTexture cube("t_space", faces);
    struct Case {
        glm::dvec3 cameraRotation;
        int face;
    };
    const Case cases[] = {
        {{0, 0, 0}, 4},    // +z
        {{0, 90, 0}, 0},   // +y turn: +z toward +x
        {{0, -90, 0}, 1},  // -x
        {{0, 180, 0}, 5},  // -z
        {{-90, 0, 0}, 2},  // negative x pitch looks up
        {{90, 0, 0}, 3},   // down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Frame frame;
        // The camera stays at the origin and only its rotation changes, so the centre pixel looks
        // straight at the middle of one face.
        frame.camera.setPosition({0, 0, 0});
        frame.camera.setRotation(c.cameraRotation);
        auto box = wk::Primitives::skyBox(10000);
        wk::Material material;
        material.cubeTexture = &cube;
        wk::Mesh sky(box.get(), &material);
        frame.scene.attach(sky);
        const auto image = frame.render();
        EXPECT_EQ(image->getPixel32(frame.width / 2, frame.height / 2), colours[c.face]);
    }
}

// A cube texture green on every face.
wk::CubeTexture greenSpace() {
    std::array<std::shared_ptr<wk::Image>, 6> faces;
    // One plain colour on all faces lets the tests below compare exact pixels without caring which
    // face a pixel looks at. It differs from the background, from the white plane and from the red
    // used to fill the target.
    for (auto& f : faces) f = std::make_shared<wk::Image>(8, 8, false, 0xFF20C020u);
    return wk::CubeTexture("t_space", faces);
}

// Wherever the box stands and however big it is, it is drawn around the camera behind everything:
// a box far behind the camera, a tiny one inside the near plane and one far beyond the far plane
// all fill the background and stay behind a plane in front; hidden, it draws nothing.
TEST(MaterialRender, SkyBoxIsTheBackgroundWhereverItStands) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    wk::CubeTexture cube = greenSpace();
    struct Case {
        const char* what;
        glm::dvec3 position;
        double size;
    };
    const Case cases[] = {
        {"far behind the camera", {0, 0, -1.0e6}, 1000},
        {"tiny, around the camera", {0, 0, -400}, 1},
        {"beyond the far plane", {3.0e5, 0, 0}, 1.0e7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaneScene s;
        s.material.diffuseColor = 0xFFFFFF;
        auto box = wk::Primitives::skyBox(c.size);
        wk::Material material;
        material.cubeTexture = &cube;
        wk::Mesh sky(box.get(), &material);
        sky.setPosition(c.position);
        s.frame.scene.attach(sky);
        const auto image = s.frame.render();
        EXPECT_EQ(image->getPixel32(s.frame.width / 2, s.frame.height / 2), 0xFFFFFFFFu);  // the plane in front
        // Two opposite corners lie outside the plane's outline, so they show what is behind it.
        for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(s.frame.width - 1, s.frame.height - 1)})
            EXPECT_EQ(image->getPixel32(corner.x, corner.y), 0xFF20C020u);
        // The sky box is counted among the opaque draws, next to the plane.
        EXPECT_EQ(s.frame.renderer.lastStats().opaque, 2);

        // Hidden, the box must also give up its role as background: the corner returns to the
        // clear colour and the opaque count drops to 1.
        sky.setVisible(false);
        const auto hidden = s.frame.render();
        EXPECT_EQ(hidden->getPixel32(0, 0), 0xFF000040u);
        EXPECT_EQ(hidden->getPixel32(s.frame.width / 2, s.frame.height / 2), 0xFFFFFFFFu);
        EXPECT_EQ(s.frame.renderer.lastStats().opaque, 1);
    }
}

// The colour clear is left out under an opaque sky box, so the box alone must cover every pixel
// the frame before left, whichever way its faces wind and with or without multisampling.
TEST(MaterialRender, SkyBoxCoversEveryPixelOfTheFrameBefore) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    wk::CubeTexture cube = greenSpace();
    struct Case {
        const char* what;
        bool inward;
        int samples;
    };
    const Case cases[] = {
        {"sky box", true, 0}, {"sky box, 4x", true, 4}, {"outward cube", false, 0}, {"outward cube, 4x", false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame frame;
        // Turning about two axes brings edges between faces into view, where a gap would be most
        // likely to appear.
        frame.camera.setRotation({20, 35, 0});
        // The sky box has its faces towards the inside and the plain cube has them towards the
        // outside. Seen from within, ordinary back face culling would drop the plain cube, so this
        // pair covers both windings.
        auto box = c.inward ? wk::Primitives::skyBox(1000) : wk::Primitives::cube(1000, 1000, 1000);
        wk::Material material;
        material.cubeTexture = &cube;
        wk::Mesh sky(box.get(), &material);
        sky.setVisible(false);
        frame.scene.attach(sky);
        frame.background = 0xFF0000;
        // The picture is thrown away; the draw is there to leave red in the target. The same Frame
        // has to be used again, or nothing would be left over for the second draw to cover.
        frame.render(c.samples);  // the target full of red
        sky.setVisible(true);
        frame.background = 0x000040;
        const auto image = frame.render(c.samples);
        // Any pixel that is not exactly the box's green counts, whether it kept the old red, took
        // the new background or mixed the two along an edge.
        int others = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) others += image->getPixel32(x, y) != 0xFF20C020u;
        EXPECT_EQ(others, 0);
    }
}

}  // namespace

namespace {

TEST(MaterialRender, EditedGeometryUploadsAgainAfterCommit) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    PlaneScene s;
    s.material.diffuseColor = 0xFFFFFF;
    // This render has to come before the edit, so that the renderer already holds the old
    // positions and must replace them.
    EXPECT_EQ(s.centre(), 0xFFFFFFFFu);
    // Slide the plane's vertices 200 to the left, as the face handler edits shared geometry.
    for (glm::vec3& p : s.geometry->part(0).positions) p.x -= 200.0f;
    // Committing comes after the vertices have been written, as it marks the arrays for a new
    // upload. The plane then spans x from -250 to -150, and the centre shows the background.
    s.geometry->commit();
    s.mesh->notifyGeometryChanged();
    EXPECT_EQ(s.centre(), 0xFF000040u);
}

}  // namespace

namespace {

// A texture red on one half and blue on the other: a half turn or a half-width offset about the
// texture's centre swaps what each side of the plane shows; a scale of 1 and no offset keep it.
TEST(MaterialRender, UvTransformTurnsAndSlidesAboutTheTextureCentre) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    // Columns 0 to 3 are red and 4 to 7 blue. Nothing changes from row to row, so a vertical
    // offset must not be visible.
    auto halves = std::make_shared<wk::Image>(8, 8, false, 0xFFFF0000u);
    halves->fillRect({4, 0, 4, 8}, 0xFF0000FFu);
    static auto tex = wk::Texture::fromBitmap(halves, false);
    auto sideColours = [](const wk::UvTransform& uv) {
        PlaneScene s;
        s.material.texture = tex.get();
        // A half-width offset moves u from 0.75 to 1.25, past the texture's edge. Without
        // repeating, that side would not come round to the other colour.
        s.material.repeat = true;
        s.setting.uvTransform = uv;
        const auto image = s.frame.render();
        // The points 25 units to either side are at a quarter and three quarters of the width,
        // well away from the colour border and the plane's edges, so filtering does not mix the
        // colours there.
        const glm::ivec2 left = s.frame.pixelOf({-25, 0, 0});
        const glm::ivec2 right = s.frame.pixelOf({25, 0, 0});
        return std::pair{image->getPixel32(left.x, left.y), image->getPixel32(right.x, right.y)};
    };
    // The untouched picture is the reference, so the test does not assume which half appears on
    // the left. The two sides must differ, or a swap could not be told from no change.
    const auto [left, right] = sideColours({});
    ASSERT_NE(left, right);
    EXPECT_TRUE(left == 0xFFFF0000u || left == 0xFF0000FFu) << std::hex << left;

    struct Case {
        const char* what;
        wk::UvTransform uv;
        bool swapped;
    };
    // A turn of 180 degrees and an offset of 0.5 both exchange u = 0.25 with u = 0.75. The last
    // two rows guard against the opposite mistake, a change where none is due.
    const Case cases[] = {
        {"half turn", {0, 0, 1, 1, 180}, true},
        {"offset by half a width", {0.5, 0, 1, 1, 0}, true},
        {"full turn", {0, 0, 1, 1, 360}, false},
        {"vertical offset only", {0, 0.25, 1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [l, r] = sideColours(c.uv);
        EXPECT_EQ(l, c.swapped ? right : left);
        EXPECT_EQ(r, c.swapped ? left : right);
    }
}

// A one-texel red/blue checker seen at about 1.2 texels a pixel: its first mip level is plain
// purple, so blending towards it (between levels) washes the checker out, the nearest level
// (the full one there) keeps it sharp.
TEST(MaterialRender, MipFilterBlendsLevelsOrTakesTheNearest) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    // Columns of each row alternate, starting one further on odd rows, so each 2 x 2 block holds
    // two red and two blue texels. Their average is the same purple everywhere.
    auto checker = std::make_shared<wk::Image>(64, 64, false, 0xFFFF0000u);
    for (int y = 0; y < 64; ++y)
        for (int x = (y & 1); x < 64; x += 2) checker->fillRect({x, y, 1, 1}, 0xFF0000FFu);
    static auto tex = wk::Texture::fromBitmap(checker, false, true);
    const auto contrast = [](wk::Renderer3D::MipFilter filter, wk::Renderer3D::MipFilter& used) {
        PlaneScene s;
        s.material.texture = tex.get();
        s.frame.renderer.setMipFilter(filter);
        // Move the camera back until the plane's 64 texels cover 52 pixels.
        const double across = s.frame.pixelOf({50, 0, 0}).x - s.frame.pixelOf({-50, 0, 0}).x;
        // Size on screen shrinks in proportion to distance. If the plane covers "across" pixels
        // from 400 units away, it covers 52 from 400 * across / 52. Then 64 / 52 is 1.23 texels a
        // pixel, a mip level of about 0.3: linear filtering mixes in some 30 percent of the purple
        // level, while nearest rounds to level 0.
        s.frame.camera.setPosition({0, 0, -400.0 * across / 52.0});
        const auto image = s.frame.render();
        used = s.frame.renderer.mipFilterInUse();
        // The mean difference between red and blue measures sharpness: a pure red or blue pixel
        // counts 255, a purple one 0. The window of 24 x 24 pixels lies well inside the 52 pixels
        // covered by the plane.
        double sum = 0;
        int n = 0;
        for (int y = s.frame.height / 2 - 12; y < s.frame.height / 2 + 12; ++y)
            for (int x = s.frame.width / 2 - 12; x < s.frame.width / 2 + 12; ++x, ++n)
                sum += std::abs(red(image->getPixel32(x, y)) - blue(image->getPixel32(x, y)));
        return sum / n;
    };
    using F = wk::Renderer3D::MipFilter;
    F used = F::Automatic;
    const double nearest = contrast(F::Nearest, used);
    EXPECT_EQ(used, F::Nearest);
    const double linear = contrast(F::Linear, used);
    EXPECT_EQ(used, F::Linear);
    // The margin of 15 percent makes sure the setting really changes the sampling, beyond small
    // rounding differences.
    EXPECT_GT(nearest, linear * 1.15) << nearest << " against " << linear;
    // Left to itself the renderer takes the nearest level on a software rasterizer only.
    const double automatic = contrast(F::Automatic, used);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, and the name is then treated as hardware.
    const bool software = name && wk::AntiAliasSetting::isSoftwareRasterizer(name);
    EXPECT_EQ(used, software ? F::Nearest : F::Linear);
    // The automatic picture must give exactly the contrast of the mode it reports, so the report
    // is checked against what was drawn as well.
    EXPECT_DOUBLE_EQ(automatic, software ? nearest : linear);
}

}  // namespace

namespace {

// A dense sphere in a lit, plain material.
struct LitSphere {
    // The material points at the light set and the set at the light, all inside this object, so it
    // must outlive the meshes drawn with it. Copying the material alone is fine while this object
    // lives, because the copy refers to the same lights.
    std::unique_ptr<wk::Geometry> sphere = wk::Primitives::sphere(30, 32, 32);
    wk::DirectionalLight light{glm::dvec3(-1, -1, 1)};
    wk::LightSet lights{std::vector<wk::DirectionalLight*>{&light}};
    wk::Material material;
    LitSphere() {
        light.ambient = 0.3;
        light.diffuse = 0.7;
        material.lightPicker = &lights;
        material.diffuseColor = 0xC08040;
    }
};

// Small dense spheres are drawn from coarser copies; the picture is the same to the eye.
TEST(MaterialRender, SmallDenseSpheresDrawCoarserWithTheSamePicture) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    LitSphere lit;
    wk::Geometry* sphere = lit.sphere.get();
    wk::Material& material = lit.material;
    // Each picture gets a Frame of its own, so no choice of detail made in one render can carry
    // over to the other.
    const auto render = [&](bool levelOfDetail, double distance, std::int64_t& triangles) {
        Frame frame;
        frame.width = 640;
        frame.height = 360;
        frame.camera.setPosition({0, 0, -distance});
        // Declared after the frame, so the meshes are destroyed before the scene that holds them.
        std::vector<std::unique_ptr<wk::Mesh>> meshes;
        for (int i = 0; i < 5; ++i) {
            meshes.push_back(std::make_unique<wk::Mesh>(sphere, &material));
            // Centres 90 units apart leave a gap of 30 between spheres of radius 30. Each sphere
            // therefore keeps its whole outline, where a coarser copy differs the most.
            meshes.back()->setPosition({(i - 2) * 90.0, 0, 0});
            frame.scene.attach(*meshes.back());
        }
        frame.renderer.setLevelOfDetail(levelOfDetail);
        auto image = frame.render(4);
        triangles = frame.renderer.lastStats().triangles;
        return image;
    };
    for (const double distance : {700.0, 1400.0, 2800.0}) {
        SCOPED_TRACE(distance);
        std::int64_t full = 0, coarse = 0;
        const auto want = render(false, distance, full);
        const auto got = render(true, distance, coarse);
        // At least a quarter of the triangles must go at each distance; without this the picture
        // test would also pass if the coarser copies were never used.
        EXPECT_LE(coarse * 4, full * 3);
        int covered = 0, off = 0, farOff = 0;
        for (int y = 0; y < want->height(); ++y)
            for (int x = 0; x < want->width(); ++x) {
                const std::uint32_t a = want->getPixel32(x, y), b = got->getPixel32(x, y);
                if (a != 0xFF000040u) ++covered;
                // The largest difference among the three channels counts, so a shift in a single
                // channel is not averaged away.
                const int d = std::max({std::abs(red(a) - red(b)), std::abs(green(a) - green(b)), std::abs(blue(a) - blue(b))});
                if (d > 8) ++off;
                if (d > 64) ++farOff;
            }
        // With next to nothing covered, the two proportions below would say little, so the spheres
        // must be in view first.
        ASSERT_GT(covered, 20);
        // Only some edge pixels change, hardly any by much.
        EXPECT_LE(off * 8, covered);
        // For 400 covered pixels, up to 50 may differ by more than 8 steps and up to 8 of those by
        // more than 64.
        EXPECT_LE(farOff * 50, covered);
    }
}

}  // namespace

namespace {

// Triangle groups facing away are left out before the driver sees them: the same picture, to
// the pixel, from outside, close up and from inside a part, mirrored and two-sided parts too.
TEST(MaterialRender, FacingCullingLeavesThePictureAsItWas) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    const auto tube = wk::Primitives::cylinder(20, 120, 64);
    LitSphere lit;
    wk::Geometry* sphere = lit.sphere.get();
    wk::Material& material = lit.material;
    // The copy is taken after LitSphere has set up its material, so it keeps the light picker and
    // differs in culling and colour alone.
    wk::Material twoSided = material;
    twoSided.bothSides = true;
    twoSided.diffuseColor = 0x40C080;
    const auto render = [&](bool culling, const glm::dvec3& eye, std::int64_t& triangles) {
        Frame frame;
        frame.width = 320;
        frame.height = 180;
        frame.camera.setPosition(eye);
        frame.camera.lookAt({0, 0, 0});
        std::vector<std::unique_ptr<wk::Mesh>> meshes;
        const auto add = [&](wk::Geometry& g, wk::Material& m, glm::dvec3 at, glm::dvec3 scale) {
            meshes.push_back(std::make_unique<wk::Mesh>(&g, &m));
            meshes.back()->setPosition(at);
            meshes.back()->setScale(scale);
            frame.scene.attach(*meshes.back());
        };
        add(*sphere, material, {-80, 0, 0}, {1, 1, 1});
        // A negative scale on one axis reverses the winding on screen. The choice of groups facing
        // away has to allow for it, or the visible half would be dropped.
        add(*sphere, material, {0, 0, 0}, {-1, 1, 1});  // mirrored
        // Both sides of this sphere can show, so none of its groups may be left out for facing
        // away.
        add(*sphere, twoSided, {80, 0, 0}, {1, 1, 1});
        add(*tube, material, {0, -40, 60}, {1, 1, 2});
        // Coarser copies are switched off so that a lower triangle count can come from facing
        // culling and nothing else.
        frame.renderer.setLevelOfDetail(false);
        frame.renderer.setFacingCulling(culling);
        auto image = frame.render();
        triangles = frame.renderer.lastStats().triangles;
        return image;
    };
    // The first eye is outside everything and the second about 46 units from the centre of the
    // left sphere, close to its surface at 30. The third is inside that sphere and the fourth at
    // the middle of the tube.
    const glm::dvec3 eyes[] = {{0, 100, -400}, {-80, 10, -45}, {-80, 0, 5}, {0, -40, 60}};
    for (const glm::dvec3& eye : eyes) {
        // Packs the three coordinates into one number, which tells in a failure message which eye
        // was used.
        SCOPED_TRACE(eye.x + eye.y * 1e3 + eye.z * 1e6);
        std::int64_t all = 0, culled = 0;
        const auto want = render(false, eye, all);
        const auto got = render(true, eye, culled);
        // The count must fall for each eye, otherwise equal pictures would merely show that
        // nothing was culled.
        EXPECT_LT(culled, all);
        int differ = 0;
        for (int y = 0; y < want->height(); ++y)
            for (int x = 0; x < want->width(); ++x) differ += want->getPixel32(x, y) != got->getPixel32(x, y);
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace

TEST(MaterialRender, TerrainPartedBySplatLayersDrawsAsTheWholeGrid) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    // A checker one texel wide and two rows high. The variation makes a difference in texture
    // coordinates or mip level between the two terrains visible, which a plain colour would hide.
    const auto pattern = [](std::uint32_t a, std::uint32_t b) {
        auto image = std::make_shared<wk::Image>(16, 16, false, a);
        for (int y = 0; y < 16; ++y)
            for (int x = (y / 2) % 2; x < 16; x += 2) image->setPixel32(x, y, b);
        return wk::Texture::fromBitmap(image, false, true);
    };
    const auto base = pattern(0xFF806040u, 0xFF604020u);
    const auto grass = pattern(0xFF20A020u, 0xFF40C040u);
    const auto sand = pattern(0xFFE0D0A0u, 0xFFC0B080u);
    const auto soil = pattern(0xFF603010u, 0xFF402008u);
    // Grass fading across the map, sand in one patch, soil in a corner: the cells fall into
    // several parts, each with fewer layers than the whole.
    auto blendImage = std::make_shared<wk::Image>(64, 64, false, 0xFF000000u);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The red ramp ends at 39 * 6 = 234 and so fits in its byte. Green fills a disc of
            // radius 6 around (20, 30), and blue a square of 7 x 7 texels in the last corner.
            const std::uint32_t r = x < 40 ? static_cast<std::uint32_t>(x * 6) : 0u;
            const std::uint32_t g = (x - 20) * (x - 20) + (y - 30) * (y - 30) < 36 ? 200u : 0u;
            const std::uint32_t b = x > 56 && y > 56 ? 255u : 0u;
            blendImage->setPixel32(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
    }
    const auto blend = wk::Texture::fromBitmap(blendImage, false, true);
    wk::MaterialSetting setting;
    setting.splat = wk::TerrainSplat{base.get(), {grass.get(), sand.get(), soil.get()}, blend.get(), {3, 9, 5, 7}};

    const auto draw = [&](bool parted, std::size_t& parts) {
        Frame f;
        f.width = 192;
        f.height = 144;
        wk::DirectionalLight light{glm::dvec3(0, -1, 0)};
        light.ambient = 1.0;
        wk::LightSet lights{std::vector<wk::DirectionalLight*>{&light}};
        wk::Material material;
        material.lightPicker = &lights;
        // A height map of a single black pixel gives flat ground. The terrain reads it through a
        // pointer, so the variable must be alive during construction.
        const std::uint32_t flat = 0xFF000000u;
        // The setting passed to the constructor decides whether the grid is split by its layers;
        // null leaves it in one part. Both terrains then receive the same setting on the next
        // line, so they shade alike and differ in their division alone.
        wk::TerrainMesh terrain(&material, {1, 1, {&flat, 1}}, parted ? &setting : nullptr, 2000, 10, 2000, 32, 32);
        terrain.setMaterialSetting(&setting);
        parts = terrain.geometry()->partCount();
        f.scene.attach(terrain);
        f.camera.setPosition({-300, 120, -1100});
        f.camera.lookAt({200, 0, 400});
        return f.render();
    };
    std::size_t wholeParts = 0, partedParts = 0;
    const auto whole = draw(false, wholeParts);
    const auto parted = draw(true, partedParts);
    // The part counts show that the two draws really took different routes before their pictures
    // are compared.
    EXPECT_EQ(wholeParts, 1u);
    EXPECT_GT(partedParts, 2u);
    int worst = 0, background = 0;
    for (int y = 0; y < whole->height(); ++y) {
        for (int x = 0; x < whole->width(); ++x) {
            const std::uint32_t a = whole->getPixel32(x, y), b = parted->getPixel32(x, y);
            worst = std::max({worst, std::abs(red(a) - red(b)), std::abs(green(a) - green(b)), std::abs(blue(a) - blue(b))});
            if ((a & 0xFFFFFFu) == 0x000040u) ++background;
        }
    }
    // One step of 255 is allowed for rounding, since a part may leave out layers that the whole
    // grid still mixes in with no weight.
    EXPECT_LE(worst, 1);
    EXPECT_LT(background, whole->width() * whole->height() / 2);  // the terrain fills most of the view
}

// A terrain under a floor is skipped at 4x once a depth-only copy finds it hidden: every frame
// must still match the frame drawn without the test, the frame the floor goes included.
TEST(MaterialRender, TerrainUnderAFloorDrawsAsWithoutOcclusionTests) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    const auto grass = wk::Texture::fromBitmap(solid(0xFF20A020u, false), false, true);
    const auto blend = wk::Texture::fromBitmap(solid(0xFF000000u, false), false, true);
    // Holds a complete scene with its own renderer, because what one frame learns about hidden
    // terrain is used in later frames. Two such worlds can then be run side by side, frame by
    // frame, with the tests on in one and off in the other.
    struct World {
        Frame f;
        wk::DirectionalLight light{glm::dvec3(0, -1, 0)};
        wk::LightSet lights{std::vector<wk::DirectionalLight*>{&light}};
        wk::Material terrainMaterial, floorMaterial;
        wk::MaterialSetting setting;
        std::unique_ptr<wk::TerrainMesh> terrain;
        std::unique_ptr<wk::Geometry> floorGeometry = wk::Primitives::plane(4000, 4000);
        std::unique_ptr<wk::Mesh> floor;
        World(wk::Texture* grass, wk::Texture* blend, bool tests) {
            f.width = 128;
            f.height = 96;
            f.renderer.setOcclusionTests(tests);
            light.ambient = 1.0;
            terrainMaterial.lightPicker = &lights;
            // The base and all layers are the same grass, so the terrain is one even green and
            // easy to tell from the floor in the pixel count below.
            setting.splat = wk::TerrainSplat{grass, {grass, grass, grass}, blend, {1, 1, 1, 1}};
            const std::uint32_t flat = 0xFF000000u;
            terrain = std::make_unique<wk::TerrainMesh>(&terrainMaterial, wk::HeightMapPixels{1, 1, {&flat, 1}}, &setting,
                                                        8000, 10, 8000, 16, 16);
            terrain->setMaterialSetting(&setting);
            f.scene.attach(*terrain);
            floorMaterial.diffuseColor = 0xC04040;
            // Both sides are drawn, so the floor is visible whichever way its winding faces once
            // it has been laid flat.
            floorMaterial.bothSides = true;
            floor = std::make_unique<wk::Mesh>(floorGeometry.get(), &floorMaterial);
            // The plane is made upright; a quarter turn about x lays it level. At y 100 it is well
            // above the terrain, whose height setting is 10.
            floor->setRotationX(90);
            floor->setY(100);
            f.scene.attach(*floor);
            // Looking down steeply: the floor, smaller than the terrain and drawn before it, fills the view.
            f.camera.setPosition({0, 400, -100});
            f.camera.lookAt({0, 0, 100});
        }
    };
    World with(grass.get(), blend.get(), true), without(grass.get(), blend.get(), false);
    // Floor over the terrain for three frames (counted, then tested), gone, back.
    const bool floorShown[] = {true, true, true, false, false, true, true};
    for (std::size_t i = 0; i < std::size(floorShown); ++i) {
        SCOPED_TRACE(i);
        // Both worlds go through the same changes in the same order, so any difference between
        // them comes from the occlusion tests.
        with.floor->setVisible(floorShown[i]);
        without.floor->setVisible(floorShown[i]);
        const auto a = with.f.render(4);
        const auto b = without.f.render(4);
        // Grass is 0x20A020 and the floor 0xC04040, so a high green with a low red picks out
        // terrain pixels. The count shows that the floor really hides the terrain, and that the
        // terrain really returns.
        int differ = 0, grassPixels = 0;
        for (int y = 0; y < a->height(); ++y) {
            for (int x = 0; x < a->width(); ++x) {
                differ += a->getPixel32(x, y) != b->getPixel32(x, y);
                grassPixels += green(a->getPixel32(x, y)) > 0x80 && red(a->getPixel32(x, y)) < 0x40;
            }
        }
        // The fourth frame is the hard one: the terrain was hidden until then and has to be drawn
        // at once. A result kept from the frame before would leave a hole.
        EXPECT_EQ(differ, 0);
        if (floorShown[i])
            EXPECT_EQ(grassPixels, 0);
        else
            EXPECT_GT(grassPixels, a->width() * a->height() / 2);
    }
}

// A large ground's tiles outside the view are left out before the driver sees them: the same
// picture, to the pixel, from inside and outside the grid, along its edge and just past it.
TEST(MaterialRender, TerrainTilesOutsideTheViewLeaveThePictureAsItWas) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    // One value per pixel, row after row. The formula runs from 0 to 255, so each height stays
    // within the lowest byte and the ground gets hills and hollows that can hide one another.
    std::vector<std::uint32_t> heights(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            heights[static_cast<std::size_t>(y * 64 + x)] =
                static_cast<std::uint32_t>(127.5 + 127.5 * std::sin(x * 0.3) * std::cos(y * 0.23));
    const auto render = [&](bool culling, const glm::dvec3& eye, const glm::dvec3& target, std::int64_t& triangles) {
        Frame f;
        f.width = 192;
        f.height = 108;
        wk::DirectionalLight light{glm::dvec3(0.3, -1, 0.2)};
        light.ambient = 0.3;
        wk::LightSet lights{std::vector<wk::DirectionalLight*>{&light}};
        wk::Material material;
        material.lightPicker = &lights;
        material.diffuseColor = 0x60A040;
        // The heights are spread over 2000 x 2000 units with 96 x 96 cells, which makes 18432
        // triangles, enough for the ground to be tiled.
        wk::TerrainMesh terrain(&material, {64, 64, heights}, nullptr, 2000, 120, 2000, 96, 96, 255, 0, true);
        f.scene.attach(terrain);
        f.camera.setPosition(eye);
        f.camera.lookAt(target);
        // With coarser copies off, the two triangle counts differ by the tiles left out and
        // nothing else.
        f.renderer.setLevelOfDetail(false);
        f.renderer.setFacingCulling(culling);
        auto image = f.render();
        triangles = f.renderer.lastStats().triangles;
        return image;
    };
    struct Case {
        const char* what;
        glm::dvec3 eye, target;
        int mostDrawn;  // in percent of the whole draw
        bool shows = true;
    };
    // The percentages are upper limits on what may still be drawn. A limit of 100 asks for no
    // saving in that view, and there the row checks only that the picture is unchanged.
    const Case cases[] = {
        {"inside, low", {0, 150, 0}, {600, 60, 300}, 60},
        {"inside, a corner, looking in", {-950, 200, -950}, {0, 0, 0}, 100},
        {"outside, all of it in view", {0, 2600, -2600}, {0, 0, 0}, 100},
        {"along an edge", {-1000, 130, -1500}, {-1000, 100, 1000}, 90},
        {"just past an edge, looking back along it", {0, 250, 1030}, {900, 100, 1000}, 60},
        {"just past an edge, looking out and down", {0, 250, 1030}, {0, 0, 1900}, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int64_t all = 0, culled = 0;
        const auto want = render(false, c.eye, c.target, all);
        const auto got = render(true, c.eye, c.target, culled);
        // Multiplying both sides keeps the comparison in whole numbers: with a limit of 60, at
        // most 600 of 1000 triangles may be drawn.
        EXPECT_LE(culled * 100, all * c.mostDrawn);
        int differ = 0, ground = 0;
        for (int y = 0; y < want->height(); ++y)
            for (int x = 0; x < want->width(); ++x) {
                differ += want->getPixel32(x, y) != got->getPixel32(x, y);
                ground += (want->getPixel32(x, y) & 0xFFFFFFu) != 0x000040u;
            }
        EXPECT_EQ(differ, 0);
        // Where ground should be in view, more than 50 pixels of it are required, so two empty
        // pictures do not count as a match. The view looking outwards is excused from this, but
        // its pictures are still compared.
        if (c.shows) {
            EXPECT_GT(ground, 50);
        }
    }
}
