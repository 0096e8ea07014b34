/*
 * Covers the state a renderer reads from textures, materials and lights. Textures signal new
 * content through a rising version number, mesh parts point at a swappable setting that is
 * separate from the material, and a light gets its direction from its constructor or from lookAt.
 */
#include "SceneTestUtil.h"

#include "platform/image/Image.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"

using namespace wk;

TEST(Texture, VersionsTellTheRendererToUploadAgain) {
    auto sample = Texture::whiteSample(true);
    ASSERT_NE(sample->image(), nullptr);
    EXPECT_EQ(sample->image()->width(), 8);
    EXPECT_EQ(sample->image()->getPixel32(7, 7), 0xFFFFFFFFu);
    EXPECT_EQ(sample->kind(), Texture::Kind::Bitmap);
    const auto v = sample->version();
    sample->markChanged();
    EXPECT_GT(sample->version(), v);
    auto placeholder = Texture::placeholder("t_sample_alpha_atf", true);
    EXPECT_EQ(placeholder->image(), nullptr);
    EXPECT_TRUE(placeholder->hasAlpha());
    const auto pv = placeholder->version();
    // Supplying the image raises the version by itself, with no markChanged call.
    placeholder->setImage(std::make_shared<Image>(4, 4));
    EXPECT_GT(placeholder->version(), pv);
}

TEST(Material, SettingsSwapPerPartAndCompareByIdentity) {
    auto quad = Primitives::bottomCentreQuad();
    Material mat;
    MaterialSetting on, off;
    on.colorTransform.redOffset = 128;
    Mesh lamp(quad.get(), &mat, &off);
    EXPECT_EQ(lamp.part(0).setting, &off);
    // The mesh keeps the pointer, not a copy, so the setting must outlive its use and the checks
    // compare addresses.
    lamp.setMaterialSetting(&on);
    EXPECT_EQ(lamp.materialSetting(), &on);
    EXPECT_EQ(lamp.part(0).setting->colorTransform.redOffset, 128);
    // Results are clamped to the 0 to 255 range: 200 * 1 + 128 is 328 and becomes 255, while 100 *
    // 0.5 - 60 is -10 and becomes 0.
    EXPECT_EQ(ColorTransform::apply(200, 1.0, 128), 255.0);
    EXPECT_EQ(ColorTransform::apply(100, 0.5, -60), 0.0);
    EXPECT_TRUE(mat.colorTransform.isIdentity());
    mat.blendMode = BlendMode::Add;
    EXPECT_TRUE(mat.isBlended());
}

TEST(Light, LookAtSetsTheDirection) {
    Scene scene;
    DirectionalLight light({0, -1, 1});
    scene.attach(light);
    expectNear(light.direction(), glm::normalize(glm::dvec3(0, -1, 1)), 1e-12);
    light.setPosition({100, 100, 0});
    // Looking straight down is the awkward case, because the view direction is parallel to the y
    // axis.
    light.lookAt({100, 0, 0});
    expectNear(light.direction(), {0, -1, 0}, 1e-12);
    LightSet picker({&light});
    ASSERT_EQ(picker.lights().size(), 1u);
    EXPECT_EQ(picker.lights()[0], &light);
}
