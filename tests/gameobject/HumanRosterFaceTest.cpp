/*
 * Compares the faces of two humans born from one face model, one with an embedded picture and
 * setting and one without. Pixels are sampled from each face texture, and the shape is checked
 * through the mean texture coordinate of the vertices anchored to each key point. The model in the
 * asset store is the yardstick for the face that must stay unbent.
 */
#include "tests/gameobject/HumanRosterWorld.h"

#include "materials/CustomSetting.h"
#include "obj/player/script/human/HumanPlayerFaceHandler.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/scene/Geometry.h"

#include <gtest/gtest.h>

using namespace humantest;

namespace {

// Averages the coordinates of the vertices anchored to key point k: u values of 0.2 and 0.4 give
// 0.3. It needs at least one anchor, as the sum is divided by their count.
glm::dvec2 meanUv(const wk::SubGeometry& g, std::size_t k) {
    glm::dvec2 m(0.0);
    const auto anchors = HumanPlayerFaceHandler::anchorVertices(k);
    for (int i : anchors) m += glm::dvec2(g.uv0[static_cast<std::size_t>(i)]);
    return m / static_cast<double>(anchors.size());
}

// Ada has the game's embedded face picture and setting, her robe twin neither: Ada shows her
// picture with her face bent to her key points, the twin a plain face of the same model left as
// the model has it.
TEST(HumanRosterFace, AnEmbeddedFaceShowsAndARobeTwinKeepsItsOwnFace) {
    RosterWorld world;
    ASSERT_EQ(world.failure, "");
    const auto bear = [&](const char* name) -> RosterHumanPlayer& {
        std::vector<std::string> requested;
        auto owned = world.construct(name, requested);
        RosterHumanPlayer& human = *owned;
        // EXPECT is used because a fatal ASSERT returns void, which a lambda with a result cannot
        // do.
        EXPECT_EQ(world.loadRequested(requested), "");
        world.level().gameObjectManager()->registerThenBirth(std::move(owned));
        return human;
    };
    RosterHumanPlayer& ada = bear("Ada");
    RosterHumanPlayer& robe = bear("Ada_Robe");

    const EmbedFileList_wander_kite embeds(pack());
    const auto bytes = embeds.getEmbedFile("Ada_f.png");
    ASSERT_TRUE(bytes);
    const auto picture = wk::ImageCodec::decode(std::vector<std::uint8_t>(bytes->data(), bytes->data() + bytes->size()), "Ada_f.png");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 256);
    const wk::Image& adaFace = *ada.humanPlayerFaceHandler()->faceTexture()->image();
    const wk::Image& robeFace = *robe.humanPlayerFaceHandler()->faceTexture()->image();
    // The mask drops the top eight bits, so 0xFFD0C0B0 compares as 0xD0C0B0.
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{128, 100}, std::pair{90, 80}, std::pair{200, 230}}) {
        EXPECT_EQ(adaFace.getPixel32(x, y) & 0xFFFFFF, picture->getPixel32(x, y) & 0xFFFFFF) << x << "," << y;
        EXPECT_EQ(robeFace.getPixel32(x, y) & 0xFFFFFF, 0xD0C0B0u) << x << "," << y;
    }

    const wk::SubGeometry& model = world.w.game.store().assets.at("ada_face_geom").geometry()->part(0);
    const wk::SubGeometry& adaShape = ada.humanPlayerFaceHandler()->faceGeometry()->part(0);
    const wk::SubGeometry& robeShape = robe.humanPlayerFaceHandler()->faceGeometry()->part(0);
    for (std::size_t k = 0; k < CustomSetting::FACE_KEY_POINT_COUNT; ++k) {
        EXPECT_NEAR(meanUv(adaShape, k).x, ada.customSetting()->faceKeyPoint(k).x, 1e-5) << k;
        EXPECT_NEAR(meanUv(adaShape, k).y, ada.customSetting()->faceKeyPoint(k).y, 1e-5) << k;
        EXPECT_NEAR(robe.customSetting()->faceKeyPoint(k).x, meanUv(model, k).x, 1e-6) << k;
    }
    // Exact equality, not a tolerance: an unbent face keeps the model's positions untouched.
    for (std::size_t i = 0; i < model.vertexCount(); ++i) EXPECT_EQ(robeShape.positions[i], model.positions[i]) << i;
}

}  // namespace
