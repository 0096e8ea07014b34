// The company and island levels as the real game enters them from the gallery on the desktop
// host under the offscreen driver: their people and props show where they project.

#include "tests/wanderkite/host/LevelHost.h"

#include "gameobject/Desklamp.h"
#include "gameobject/Grave.h"
#include "gameobject/Moai.h"
#include "gameobject/Notebook.h"
#include "level/common/LevelScene.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"

#include <gtest/gtest.h>

namespace {

using hostedgame::LevelHost;

TEST(OfficeAndIslandOnTheHost, TheCompanyStartsWithItsPeopleAndDesks) {
    LevelHost h;
    ASSERT_TRUE(h.enter(3, "company"));
    auto* lamp = h.find<Desklamp>("Desklamp");
    auto* notebook = h.find<Notebook>("Notebook1");
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(notebook, nullptr);
    for (const char* name : {"Andy3", "Smith", "Mary", "Julia"}) EXPECT_GT(h.humanShown(name), 10) << name;
    EXPECT_GT(h.shownBy(lamp->desklampMesh()), 10) << "the lamp";
    EXPECT_GT(h.shownBy(notebook->notebookMesh()), 10) << "a notebook";
    ASSERT_NE(h.body("Jack"), nullptr);
    EXPECT_FALSE(h.body("Jack")->visible());
}

TEST(OfficeAndIslandOnTheHost, TheIslandStartsWithAndy4TheGraveAndTheMoai) {
    LevelHost h;
    ASSERT_TRUE(h.enter(6, "island"));
    auto* grave = h.find<Grave>("Grave");
    auto* moai = h.find<Moai>("Moai");
    ASSERT_NE(grave, nullptr);
    ASSERT_NE(moai, nullptr);
    EXPECT_GT(h.humanShown("Andy4"), 10);
    EXPECT_GT(h.shownBy(grave->graveMesh()), 10) << "the grave";
    EXPECT_GT(h.shownBy(moai->moaiMesh()), 10) << "the moai";
}

}  // namespace
