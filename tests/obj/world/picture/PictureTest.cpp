/*
 * Builds pictures from text lines and checks their geometry, size, camera facing and texture
 * lookup. The geometry test stores a setting before building, since the build is what picks it up,
 * and then changes the setting and notifies the picture to have its quad anchored again. The
 * template test walks all 18 templates and compares each with a clone built from its own alias.
 * The last test uses the texture element directly, without building a picture.
 */
#include "tests/build/BuildTestSupport.h"

#include "materials/CustomSetting.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "obj/world/picture/PictureTemplates.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Texture.h"

namespace {

// Only the alias and the name vary between tests. The empty and numeric fields keep their number
// and order, since a build line is read by position.
std::string line(const std::string& alias, const std::string& name) {
    return alias + ";" + name + ";;;0;0;0;0;0;0;1;1;1;0;0;0;";
}

// The cast result is dereferenced at once, so this is only for objects whose entity is a Mesh.
wk::Mesh& meshOf(BuildableGameObject& o) { return *dynamic_cast<wk::Mesh*>(o.bgoEntity()); }

}  // namespace

TEST(PictureTest, EachPictureClonesTheSharedQuadAndReanchorsOnlyItsCopy) {
    BuildWorld w;
    CustomSetting corner;
    corner.bSupportHoldModel = true;
    corner.holdPoint() = {0.0, 0.0};
    // Stored under ob2's name before either build, so ob2 starts with the corner hold point while
    // ob1 has no stored setting and gets the default.
    w.store().put("default", "ob2_s.dat", corner.toAmf());
    auto* plain = dynamic_cast<AbstractPicture*>(w.build(line("HoldablePlanePicture_SamplePPic2", "ob1")));
    auto* cornered = dynamic_cast<AbstractPicture*>(w.build(line("HoldablePlanePicture_SamplePPic2", "ob2")));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(cornered, nullptr);
    const wk::Geometry* shared = w.shared().bPlaneGeometry();
    // The values may match the shared quad, but the object must be a different one; otherwise
    // re-anchoring one picture would move every picture using the quad.
    ASSERT_NE(plain->pictureGeometry(), shared);
    EXPECT_EQ(meshOf(*plain).geometry(), plain->pictureGeometry());
    // The default hold point (0.5, 1) gives the shared quad itself.
    EXPECT_EQ(plain->pictureGeometry()->part(0).positions, shared->part(0).positions);
    EXPECT_EQ(plain->pictureGeometry()->part(0).uv0, shared->part(0).uv0);
    EXPECT_EQ(plain->pictureGeometry()->part(0).indices, shared->part(0).indices);

    // (0, 0): the whole picture below its origin and on the positive-x side.
    EXPECT_EQ(cornered->pictureGeometry()->part(0).positions,
              (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, {0, -1, 0}}));
    // Going from hold point (0.5, 1) to (0, 0) moved the copy by +0.5 in x and -1 in y, so corner
    // (-0.5, 1) became (0, 0). The shared quad must not have moved with it.
    EXPECT_EQ(shared->part(0).positions,
              (std::vector<glm::vec3>{{-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}}));
    // The bounds have to follow the new anchor as well; the box of the shared quad would still
    // reach from y 0 to 1.
    const wk::BoundingVolume& b = cornered->bgoEntity()->bounds();
    EXPECT_EQ(b.kind(), wk::BoundingVolume::Kind::Box);
    EXPECT_EQ(glm::dvec3(b.min()), glm::dvec3(0, -1, 0));
    EXPECT_EQ(glm::dvec3(b.max()), glm::dvec3(1, 0, 0));

    // A cancel puts the setting back and re-anchors on the restored point.
    cornered->bgoCustomSetting()->holdPoint() = {0.5, 1.0};
    // The restored point must be written before this call, because the call rebuilds the positions
    // from the setting as it stands.
    cornered->notifyCustomMatSettingValidate(std::nullopt);
    EXPECT_EQ(cornered->pictureGeometry()->part(0).positions, shared->part(0).positions);
}

TEST(PictureTest, CameraFacingFollowsTheTemplateAndSizesMatchByShape) {
    BuildWorld w;
    using F = wk::CameraFacing;
    // The pattern repeats every six templates: three that do not face the camera, then three that
    // do. Among the facing ones the square is Full, while the tall and wide ones turn about y
    // only.
    const F facing[18] = {F::None, F::None, F::None, F::AboutY, F::Full, F::AboutY,
                          F::None, F::None, F::None, F::AboutY, F::Full, F::AboutY,
                          F::None, F::None, F::None, F::AboutY, F::Full, F::AboutY};
    const glm::dvec3 tall(51.2, 102.4, 1), square(102.4, 102.4, 1), wide(102.4, 51.2, 1);
    for (std::size_t i = 0; i < 18; ++i) {
        // Failures are reported with numbers from 1, so template index 0 shows as 1.
        SCOPED_TRACE(i + 1);
        BuildableGameObject& t = w.templ(i);
        EXPECT_EQ(meshOf(t).cameraFacing(), facing[i]);
        EXPECT_EQ(t.bgoEntity()->scale(), (i % 3 == 0 ? tall : i % 3 == 1 ? square : wide));
        // Built clones keep their template's kind.
        BuildableGameObject* c = w.build(line(t.getBuildClassAlias(), "clone" + std::to_string(i)));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(meshOf(*c).cameraFacing(), facing[i]);
        EXPECT_EQ(c->getBuildClassAlias(), t.getBuildClassAlias());
    }
    // A holdable tall picture and a plain tall one differ in resolution, not in size.
    EXPECT_EQ(w.templ(6).bgoTextureWidth(), 128);
    // Indices 6 and 0 both leave remainder 0 when divided by 3, so both are tall, with 128 against
    // 512 texels across.
    EXPECT_EQ(w.templ(0).bgoTextureWidth(), 512);
    EXPECT_EQ(w.templ(6).bgoEntity()->scale(), w.templ(0).bgoEntity()->scale());
}

TEST(PictureTest, ThePictureElementKeepsTexturesByPath) {
    BuildWorld w;
    // Made directly and not registered with the level, so it starts without textures.
    PictureCommonElement e(PictureCommonElement::UNIQUE_NAME, &w.level());
    EXPECT_EQ(e.findByPath("ob1_p.png"), nullptr);
    std::shared_ptr<wk::Texture> t = wk::Texture::whiteSample(false);
    e.registerPictureTexture("ob1_p.png", t);
    EXPECT_EQ(e.findByPath("ob1_p.png"), t.get());
    EXPECT_EQ(e.findByPath("ob2_p.png"), nullptr);
    e.unRegisterPictureTexture("ob1_p.png");
    EXPECT_EQ(e.findByPath("ob1_p.png"), nullptr);
    // A null lookup could also come from an entry left behind with an empty value; this shows that
    // the entry itself is gone.
    EXPECT_TRUE(e.picture_o.empty());
}
