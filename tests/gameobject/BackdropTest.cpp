/*
 * Checks the sky bodies and the water of a level, with a fresh CatalogueWorld for each test so
 * that no state carries over. Adding an object loads the files it asked for and then bears it; an
 * empty message afterwards means no trouble was reported. The tests read meshes, textures and
 * materials back through the objects' accessors. Time moves by calling actOnTimeTick by hand, at
 * 40 ms a tick, or by pushing an animator ahead with deltaUpdate. The sky box also needs
 * runDecodes before its pixels can be read.
 */
#include "tests/gameobject/CatalogueWorld.h"

#include "animators/GameUVAnimator.h"
#include "gameobject/Earth.h"
#include "gameobject/Moon.h"
#include "gameobject/Moon_S.h"
#include "gameobject/Planet.h"
#include "gameobject/Sea_Blue.h"
#include "gameobject/Space.h"
#include "platform/image/Image.h"
#include "platform/scene/Material.h"
#include "platform/scene/Texture.h"
#include "gameobject/SmallEarth.h"
#include "gameobject/Stream_Blue.h"
#include "gameobject/Sun_S.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/system/GOCommonElement.h"
#include "platform/scene/MaterialSetting.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

// Null when the store holds nothing under the id. The Space test dereferences the result at once,
// so it relies on t_space having been loaded.
wk::Texture* asset(CatalogueWorld& w, const char* id) {
    const EngineAsset* a = w.store().getAsset(id);
    return a ? a->texture() : nullptr;
}

bool acting(CatalogueWorld& w, GameObject* o) {
    return w.level().gameObjectManager()->isActing(o);
}

}  // namespace

TEST(BackdropTest, PlanetsAndTheSmallEarthSpinAboutYOnTheUnitSphere) {
    CatalogueWorld w;
    w.add<GOCommonElement>(std::string(GOCommonElement::UNIQUE_NAME));
    Planet* p = w.add<Planet>("Planet");
    SmallEarth* e = w.add<SmallEarth>("SmallEarth");
    Moon* moon = w.add<Moon>("Moon");
    EXPECT_EQ(w.message(), "");
    // The two arrays run in parallel: meshes[i] must carry textures[i], so a body added to one
    // needs its texture at the same place in the other.
    wk::Mesh* meshes[] = {p->marsMesh(), p->venusMesh(), p->jupiterMesh(), e->earth_smallMesh()};
    const char* textures[] = {"t_mars", "t_venus", "t_jupiter", "t_earth_small"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(textures[i]);
        ASSERT_NE(meshes[i], nullptr);
        EXPECT_EQ(textureOf(*meshes[i], 0), asset(w, textures[i]));
        EXPECT_EQ(meshes[i]->material(), w.level().gameMaterialManager()->getMat_Common_DifTex());
        EXPECT_EQ(meshes[i]->bounds().kind(), wk::BoundingVolume::Kind::Sphere);
        // Equal geometry here means the very same object, not merely an equal sphere; the moon's
        // mesh serves as the reference for all four.
        EXPECT_EQ(meshes[i]->geometry(), moon->moonMesh()->geometry()) << "one shared unit sphere";
    }
    EXPECT_EQ(moon->moonMesh()->material(), w.level().gameMaterialManager()->getMat_Moon());
    EXPECT_TRUE(acting(w, p));
    EXPECT_TRUE(acting(w, e));
    // The moon is not on the acting list, which is why the spin below is checked on the other
    // bodies only.
    EXPECT_FALSE(acting(w, moon));

    // A spin of 1 degree a second: 25 ticks of 40 ms turn a body by 1 degree.
    for (int i = 0; i < 25; ++i) {
        p->actOnTimeTick();
        e->actOnTimeTick();
    }
    for (wk::Mesh* m : meshes) {
        // 25 ticks of 40 ms make 1000 ms, so y reads 1 degree. The tolerance leaves room for
        // rounding, as a step of 0.04 degrees has no exact binary form.
        EXPECT_NEAR(m->rotation().y, 1.0, 1e-9);
        EXPECT_NEAR(m->rotation().x, 0.0, 1e-9);
    }
}

TEST(BackdropTest, SunAndMoonDiscsFaceTheCameraAt1024) {
    CatalogueWorld w;
    Sun_S* sun = w.add<Sun_S>("Sun_S");
    Moon_S* moon = w.add<Moon_S>("Moon_S");
    EXPECT_EQ(w.message(), "");
    const std::pair<wk::Mesh*, const char*> discs[] = {{sun->sunSprite3D(), "t_sun_s"}, {moon->moonSprite3D(), "t_moon_s"}};
    for (const auto& [m, texture] : discs) {
        SCOPED_TRACE(texture);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(textureOf(*m, 0), asset(w, texture));
        // Both discs share the sun's material; only their textures differ.
        EXPECT_EQ(m->material(), w.level().gameMaterialManager()->getMat_Sun());
        EXPECT_EQ(m->cameraFacing(), wk::CameraFacing::Full);
        EXPECT_EQ(m->scale(), glm::dvec3(1024, 1024, 1));
        EXPECT_EQ(m->bounds().kind(), wk::BoundingVolume::Kind::Sphere);
        // The radius is in the mesh's own units, before scaling: half of a disc one unit wide,
        // which the scale then draws 1024 wide.
        EXPECT_EQ(m->bounds().radius(), 0.5);
    }
    EXPECT_FALSE(acting(w, sun));
}

TEST(BackdropTest, TheStreamFlowsOneRepeatIn750TicksAndStartsOver) {
    CatalogueWorld w;
    Stream_Blue* stream = w.add<Stream_Blue>("Stream_Blue");
    EXPECT_EQ(w.message(), "");
    ASSERT_NE(stream->waterareaMesh(), nullptr);
    EXPECT_TRUE(acting(w, stream));
    EXPECT_TRUE(stream->waterareaMesh()->material()->alphaBlending);
    // The setting is fetched once and read again after the ticks, so the stream has to change this
    // same object rather than replace it.
    const wk::MaterialSetting* s = stream->waterareaMesh()->materialSetting();
    EXPECT_EQ(s->uvTransform.offsetV, 0.0);
    // Half of the 750 ticks: 375 / 750 gives an offset of 0.5.
    for (int i = 0; i < 375; ++i) stream->actOnTimeTick();
    EXPECT_NEAR(s->uvTransform.offsetV, 0.5, 1e-9);
    EXPECT_EQ(s->uvTransform.offsetU, 0.0);
    for (int i = 0; i < 375; ++i) stream->actOnTimeTick();
    // The offset has to wrap to 0 here; a clip that merely ran on would read 1.0.
    EXPECT_NEAR(s->uvTransform.offsetV, 0.0, 1e-9) << "back to the first frame";
}

TEST(BackdropTest, TheSeaIsAWideRepeatedPlaneThatDriftsAndTurns) {
    CatalogueWorld w;
    Sea_Blue* sea = w.add<Sea_Blue>("Sea");
    EXPECT_EQ(w.message(), "");
    wk::Mesh* m = sea->seaMesh();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->scale(), glm::dvec3(256.0));
    EXPECT_EQ(m->bounds().kind(), wk::BoundingVolume::Kind::Box);
    glm::dvec3 lo, hi;
    m->sceneBounds(lo, hi);
    // The scene bounds include the scale: 262144 / 256 is a plane 1024 units wide before scaling.
    EXPECT_NEAR(hi.x - lo.x, 262144.0, 1e-6);
    // The jump covers 150000 ticks at once, and the real tick after it adds the last 40 ms.
    sea->uvAnimator()->deltaUpdate(6000000);
    sea->actOnTimeTick();
    const wk::MaterialSetting* s = m->materialSetting();
    // Elapsed time over the clip's length of 12000000 ms, about 0.5000033. The offset equals this
    // fraction and the turn is 360 times it, about 180.0012 degrees.
    const double t = 6000040.0 / 12000000.0;
    EXPECT_NEAR(s->uvTransform.offsetU, t, 1e-9);
    EXPECT_NEAR(s->uvTransform.rotation, 360.0 * t, 1e-6);
}

TEST(BackdropTest, AMissingTextureLeavesTheBodyOutWithAMessage) {
    CatalogueWorld w;
    // Built by hand rather than with add, which would load the requested files first; the store
    // therefore has no t_sun_s when the sun is born.
    auto sun = std::make_unique<Sun_S>("Sun", &w.level());
    // Taken before the move below, since the manager owns the object from then on.
    Sun_S* raw = sun.get();
    w.level().gameObjectManager()->registerThenBirth(std::move(sun));
    EXPECT_EQ(raw->sunSprite3D(), nullptr);
    EXPECT_EQ(w.message(), "Sun is missing t_sun_s");
}

TEST(BackdropTest, TheEarthsShellsFollowTheGlobeAndCycleIn4320000ms) {
    CatalogueWorld w;
    Earth* earth = w.add<Earth>("Earth");
    EXPECT_EQ(w.message(), "");
    wk::Mesh* globe = earth->earthMesh();
    ASSERT_NE(globe, nullptr);
    ASSERT_EQ(globe->partCount(), 8u);
    const char* textures[] = {"t_earthwest1", "t_earthwest2", "t_earthwest3", "t_earthwest4",
                              "t_eartheast1", "t_eartheast2", "t_eartheast3", "t_eartheast4"};
    // Part order matters: parts 0 to 3 are the western pieces and parts 4 to 7 the eastern ones.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(textureOf(*globe, i), asset(w, textures[i]));
    EXPECT_EQ(globe->scale(), glm::dvec3(2.0));
    EXPECT_TRUE(acting(w, earth));

    ASSERT_NE(earth->outerShell(), nullptr);
    EXPECT_EQ(earth->outerShell()->parent(), static_cast<wk::SceneNode*>(globe));
    EXPECT_EQ(earth->innerShell()->parent(), static_cast<wk::SceneNode*>(globe));
    // The scene transform includes the globe's scale of 2, so the outer shell's own factor is
    // 41984 and the inner one's 41472.
    EXPECT_NEAR(earth->outerShell()->sceneTransform()[0][0], 83968.0, 1e-6);
    EXPECT_NEAR(earth->innerShell()->sceneTransform()[1][1], 82944.0, 1e-6);
    // Moving and scaling the globe carries both shells.
    globe->setPosition({1000, 2000, 3000});
    // The globe's scale goes from 2 to 1, which halves the outer shell from 83968 to 41984.
    globe->scaleBy(0.5);
    EXPECT_NEAR(earth->outerShell()->sceneTransform()[0][0], 41984.0, 1e-6);
    // Column 3 of a glm matrix holds the translation, so [3][1] is the height; the shell stays
    // centred on the globe.
    EXPECT_NEAR(earth->outerShell()->sceneTransform()[3][1], 2000.0, 1e-6);

    // One twentieth of a day of level time brings both clips back to their first frame.
    const wk::MaterialSetting* outer = earth->outerShell()->materialSetting();
    const wk::MaterialSetting* inner = earth->innerShell()->materialSetting();
    EXPECT_EQ(outer->uvTransform.rotation, -180.0);
    // Stops one tick short of the half: 2159960 ms here and 40 ms from actOnTimeTick make exactly
    // 2160000. Both animators need the same push to stay in step.
    earth->outerAnimator()->deltaUpdate(4320000 / 2 - 40);
    earth->innerAnimator()->deltaUpdate(4320000 / 2 - 40);
    earth->actOnTimeTick();
    EXPECT_NEAR(outer->uvTransform.rotation, 0.0, 1e-9);
    EXPECT_NEAR(inner->uvTransform.offsetU, 0.5, 1e-9);
    earth->outerAnimator()->deltaUpdate(4320000 / 2 - 40);
    earth->innerAnimator()->deltaUpdate(4320000 / 2 - 40);
    earth->actOnTimeTick();
    // A full cycle from -180 would end at 180; the clip has started over, so it reads -180 again.
    EXPECT_NEAR(outer->uvTransform.rotation, -180.0, 1e-9);
    EXPECT_NEAR(outer->uvTransform.offsetV, 0.0, 1e-9);
    // The inner clip's first frame has offsetV at 1 and offsetU at 0, so 1.0 here is the start and
    // not an overrun.
    EXPECT_NEAR(inner->uvTransform.offsetV, 1.0, 1e-9);
    EXPECT_NEAR(inner->uvTransform.offsetU, 0.0, 1e-9);
}

TEST(BackdropTest, SpaceCutsItsGridIntoTheSixFacesOfItsSkyBox) {
    CatalogueWorld w;
    Space* space = w.add<Space>("Space");
    // The grid has no pixels to compare until the queued decode has run. Draining it before the
    // message check also lets that check cover the decoding.
    w.store().runDecodes();
    EXPECT_EQ(w.message(), "");
    const wk::Image* grid = asset(w, "t_space")->image();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(space->cubeTexture(), nullptr);
    ASSERT_NE(space->skyBoxMesh(), nullptr);
    EXPECT_EQ(space->skyBoxMesh()->material()->cubeTexture, space->cubeTexture());
    // The grid is three faces wide and two high, so a third of its width is the side of a face.
    const int side = grid->width() / 3;
    for (int f = 0; f < 6; ++f) {
        const wk::Image* face = space->cubeTexture()->face(f);
        ASSERT_EQ(face->width(), side);
        // Sparse steps keep the loop short while still reaching across the face. Face 4, for
        // instance, is compared with column 1 of row 1, starting at (side, side).
        for (int y = 0; y < side; y += 7)
            for (int x = 0; x < side; x += 5)
                ASSERT_EQ(face->getPixel(x, y), grid->getPixel((f % 3) * side + x, (f / 3) * side + y)) << f;
    }
}
