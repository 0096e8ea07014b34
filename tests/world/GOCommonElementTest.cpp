#include "tests/world/WorldTestSupport.h"

#include "obj/environment/GameSceneLight.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GOCommonElementIcon.h"
#include "platform/image/Image.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"

#include <gtest/gtest.h>

namespace {

// Each call makes a new unit cube, so the assets registered with it do not share one geometry.
std::shared_ptr<wk::Geometry> stick() { return std::shared_ptr<wk::Geometry>(wk::Primitives::cube(1, 1, 1)); }

// An ordinary object with a main entity in the scene.
class Holder : public GameObject {
public:
    Holder(std::string name, GameLevel* level) : GameObject(std::move(name), level) {}
    void actOnBirth() override {
        // The mesh keeps a plain pointer to the geometry. Before this method has run,
        // getMainEntity returns null.
        entity = std::make_unique<wk::Mesh>(geometry.get(), nullptr, nullptr, this);
        addToScene(*entity);
    }
    wk::Entity* getMainEntity() override { return entity.get(); }
    // Declared before the entity so that it is destroyed after it, since members go in reverse
    // order.
    std::unique_ptr<wk::Geometry> geometry = wk::Primitives::cube(1, 1, 1);
    std::unique_ptr<wk::Mesh> entity;
};

struct Shared : ::testing::Test {
    RunningWorld w;
    GOCommonElement* ce = nullptr;
    void SetUp() override {
        // Only the circle and arrow geometries are supplied. The cone ones are left out on
        // purpose, and the first test relies on that to see a null cone.
        for (const char* n : {"circlex_geom", "circley_geom", "circlez_geom", "arrowx_geom", "arrowy_geom", "arrowz_geom"})
            w.game.assets().assets[n] = EngineAsset(stick());
        w.add<GameSceneLight>(GameSceneLight::UNIQUE_NAME, &w.level());
        // The name passed here is meant to be ignored: the element registers under its own fixed
        // name.
        ce = w.add<GOCommonElement>("whatever", &w.level());
    }
    // The box of the label's visible pixels.
    wk::PixelRect inked(wk::Mesh* label) { return ce->labelImage(label)->colourBounds(0xFF000000u, 0, false); }
};

TEST_F(Shared, RegistersUnderItsOwnNameAndBuildsItsPieces) {
    EXPECT_EQ(ce->uniqueName(), "GOCommonElement");
    EXPECT_EQ(w.level().gameObjectManager()->findByName("GOCommonElement"), ce);
    EXPECT_EQ(ce->labelAttention()->owner(), ce);
    EXPECT_EQ(ce->labelAttention()->parent(), nullptr) << "the element shows nothing itself";
    EXPECT_EQ(ce->labelImage(ce->labelWatch())->width(), 128);
    EXPECT_EQ(ce->labelImage(ce->labelWatch())->height(), 32);
    EXPECT_EQ(ce->signPost()->scale(), glm::dvec3(32, 32, 1));
    EXPECT_EQ(ce->crystal3DBall()->scale(), glm::dvec3(5, 5, 1));
    ASSERT_NE(ce->cross3DArrow(), nullptr);
    // An ASSERT, because the lines below index parts 0 to 2.
    ASSERT_EQ(ce->cross3DArrow()->partCount(), 3u);
    EXPECT_EQ(ce->cross3DArrow()->part(0).setting->diffuseColor, 0xFF0000u);
    EXPECT_EQ(ce->cross3DArrow()->part(1).setting->diffuseColor, 0x00FF00u);
    EXPECT_EQ(ce->cross3DArrow()->part(2).setting->diffuseColor, 0x0000FFu);
    EXPECT_EQ(ce->cross3DCone(), nullptr) << "its geometries were not loaded";
    EXPECT_EQ(ce->bPlaneGeometry()->part(0).positions[0], glm::vec3(-0.5f, 1.0f, 0.0f));
    EXPECT_EQ(ce->focusLabel(3), ce->labelControl());
}

TEST_F(Shared, LabelTextIsCentredShrunkToFitAndReplaced) {
    wk::Mesh* label = ce->labelControl();
    // The label has unit scale until the first text is written; writeLabel then gives it 48 by 12.
    EXPECT_EQ(label->scale(), glm::dvec3(1, 1, 1));

    ce->writeLabel(label, "Hi", 0xFFFFFF);
    const wk::PixelRect shortText = inked(label);
    ASSERT_GT(shortText.width, 0);
    // 124 is the bitmap's width of 128 less a margin of 2 on each side.
    EXPECT_LT(shortText.width, 124);
    // Compares the free space on both sides: ink from x = 50 with a width of 28 leaves 128 - 78 =
    // 50 on the right. The slack of 3 allows for glyphs that do not fill their box evenly.
    EXPECT_NEAR(shortText.x, 128 - (shortText.x + shortText.width), 3) << "centred across";
    EXPECT_NEAR(shortText.y, 32 - (shortText.y + shortText.height), 4) << "centred down";
    EXPECT_EQ(label->scale(), glm::dvec3(48, 12, 1));

    ce->writeLabel(label, "A very long nickname that never fits on a small tag", 0x00FF00, true);
    const wk::PixelRect longText = inked(label);
    EXPECT_GE(longText.x, 2);
    // The ink must keep inside the margins, 2 to 126 across and 2 to 30 down, yet stay wider than
    // 100, so a text shrunk far too small fails as well.
    EXPECT_LE(longText.x + longText.width, 126);
    EXPECT_GE(longText.y, 2);
    EXPECT_LE(longText.y + longText.height, 30);
    EXPECT_GT(longText.width, 100) << "shrunk to the width, not further";

    ce->writeLabel(label, "", 0xFFFFFF);
    // The long text was on this label just before, so any ink left would be its remains.
    EXPECT_EQ(inked(label).width, 0) << "the bitmap is cleared before drawing";
}

// The count and the registered texture are two records under the same path, and neither changes
// the other. Whoever uses the element has to keep both up to date.
TEST_F(Shared, TextureCountsAndRegistrationAreSeparate) {
    auto tex = std::shared_ptr<wk::Texture>(wk::Texture::whiteSample(true));
    EXPECT_EQ(ce->getTextureCount("ob1_p.png"), 0);
    EXPECT_EQ(ce->findTextureByPath("ob1_p.png"), nullptr);
    ce->registerTexture("ob1_p.png", tex);
    EXPECT_EQ(ce->getTextureCount("ob1_p.png"), 0) << "registering does not count";
    ce->increaseTextureCount("ob1_p.png");
    ce->increaseTextureCount("ob1_p.png");
    EXPECT_EQ(ce->getTextureCount("ob1_p.png"), 2);
    ce->unRegisterTexture("ob1_p.png");
    EXPECT_EQ(ce->getTextureCount("ob1_p.png"), 2) << "unregistering does not count";
    EXPECT_EQ(ce->findTextureByPath("ob1_p.png"), nullptr);
    ce->decreaseTextureCount("ob1_p.png");
    ce->decreaseTextureCount("ob1_p.png");
    EXPECT_EQ(ce->getTextureCount("ob1_p.png"), 0);
    ce->decreaseTextureCount("never");
    // Taking from a path that was never counted leaves 0 and stores no debt: the next increase
    // gives 1, where a stored -1 would have given 0.
    EXPECT_EQ(ce->getTextureCount("never"), 0);
    ce->increaseTextureCount("never");
    EXPECT_EQ(ce->getTextureCount("never"), 1);
}

// Builds the chain parent, child, label and ends the child's life. The label belongs to the shared
// element, so it must come free; moving it up to the parent would leave it showing on an object
// that never asked for it.
TEST_F(Shared, LabelOnADyingObjectIsDroppedNotHandedOn) {
    auto* parent = w.add<Holder>("parent", &w.level());
    auto* child = w.add<Holder>("child", &w.level());
    parent->entity->attach(*child->entity);
    child->entity->attach(*ce->labelWatch());
    w.level().gameObjectManager()->deathThenUnRegister(child);
    EXPECT_EQ(ce->labelWatch()->parent(), nullptr);
}

TEST_F(Shared, IconsFollowTheStageCornerOnlyWhileShown) {
    GOCommonElementIcon* icon = ce->moveBmp();
    w.stage.root().addChild(*icon);
    // The position is right as soon as the icon is added, before any frame has run. The stage is
    // 160 by 120 at this point.
    EXPECT_EQ(icon->x(), 160 - icon->width());
    EXPECT_EQ(icon->y(), 120 - icon->height());
    w.stage.setSize(300, 200);
    // A new stage size is checked after one tick.
    w.frames(1);
    EXPECT_EQ(icon->x(), 300 - icon->width());
    w.stage.root().removeChild(*icon);
    w.stage.setSize(400, 400);
    w.frames(1);
    // The icon left the stage before the second resize, so it still has the place it took for a
    // width of 300.
    EXPECT_EQ(icon->x(), 300 - icon->width());
}

}  // namespace
