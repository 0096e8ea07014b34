#include "tests/build/BuildModeWorld.h"

#include "materials/CustomMaterialManager.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Texture.h"

#include <gtest/gtest.h>

namespace {

// Build mode's "paint" opens the level's tool on the selection; the level stands still until OK.
TEST(BuildModePaint, PaintOpensTheToolOnTheSelectionAndOkGivesTheLevelBack) {
    BuildModeWorld w;
    BuildableGameObject& copy = *w.templ(0).clone();
    w.startBuild();
    w.clickOn(copy);
    ASSERT_EQ(w.registry().ref_BGO_Change(), &copy);
    w.say("paint");
    CustomMaterialManager& tool = *w.level().gameMaterialManager()->customMaterialManager();
    ASSERT_TRUE(tool.isOpen());
    EXPECT_EQ(tool.customMaterialUI().projectionImg, copy.getCustomMatTexture()->image());
    w.render();
    EXPECT_TRUE(w.level().bLevelBlocked());
    w.say("paint");  // a second opening while open is ignored
    EXPECT_TRUE(tool.isOpen());
    tool.onClickOkButton();
    w.render(2);
    EXPECT_FALSE(tool.isOpen());
    EXPECT_FALSE(w.level().bLevelBlocked());
}

}  // namespace
