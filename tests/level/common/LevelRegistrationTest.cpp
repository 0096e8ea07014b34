/*
 * Builds five levels one after another on a single game and compares the names in each level's
 * registration order with a literal list. One helper reads the order from the level's object
 * manager, and another puts the three names common to all the lists in front of the level's own.
 * Whole vectors are compared, so a missing, extra or swapped object fails the check.
 */
#include "tests/level/common/LevelWorld.h"

#include "level/childhood/LevelChildhood.h"
#include "level/company/LevelCompany.h"
#include "level/gallery/LevelActionGallery.h"
#include "level/gallery/LevelGallery.h"
#include "level/island/LevelIsland.h"
#include "level/school/LevelSchool.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> registered(GameLevel& level) {
    std::vector<std::string> names;
    for (GameObject* o : level.gameObjectManager()->registrationOrder()) names.push_back(o->uniqueName());
    return names;
}

TEST(LevelRegistrationTest, EachLevelRegistersItsObjectsInItsOwnOrder) {
    leveltest::LevelWorld w;
    const std::vector<std::string> shared{"GOCommonElement", "picturecommonelement", "HumanPlayerCommonElement"};
    // Returns a fresh copy of the shared names with the level's own behind them, so `shared` stays
    // as it is for the next level.
    auto with = [&](std::vector<std::string> rest) {
        std::vector<std::string> all = shared;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    // The count is static and outlives a single gallery. Clearing it before and after the
    // construction keeps earlier galleries from affecting this one, and this one from affecting
    // later tests.
    LevelActionGallery::resetCountForTest();
    LevelGallery gallery("gallery", &w.game(), 0);
    LevelActionGallery::resetCountForTest();
    EXPECT_EQ(registered(gallery), with({"spiritplayer", "Gallery", "Jack"}));

    // The gallery is still alive here: the five levels share the game until the test ends, under
    // different names and indices.
    LevelChildhood childhood("childhood", &w.game(), 1);
    EXPECT_EQ(registered(childhood),
              with({"gamescenelight", "gameterrain", "spiritplayer", "Sky", "House", "Bush", "Road", "StoneBridge",
                    "Pavilion", "Stream_Blue", "Andy", "Kate", "Jack", "Mike", "Pickup", "Fishingrod", "Fishingtin", "Schoolbus", "Fish1", "Fish2",
                    "Fish3", "Fish4", "Cup"}));

    LevelSchool school("school", &w.game(), 2);
    EXPECT_EQ(registered(school),
              with({"gamescenelight", "spiritplayer", "Lily", "Andy2", "Ada", "Amanda", "Lucy", "Wang", "John", "Ken", "Kate", "Lucy_Robe", "Andy_Robe", "Ada_Robe", "Amanda_Robe", "Wang_Robe", "John_Robe", "School", "Stamp", "Pencil1", "Pencil2", "Pencil3", "Pencil4",
                    "Pencil5", "Pencil6", "ExamPaper1", "ExamPaper2", "ExamPaper3", "ExamPaper4", "ExamPaper5",
                    "ExamPaper6", "Cup"}));

    LevelCompany company("company", &w.game(), 3);
    EXPECT_EQ(registered(company),
              with({"gamescenelight", "Sky", "gameterrain", "spiritplayer", "Sun_S", "Moon_S", "Lab", "Notebook1",
                    "Notebook2", "Notebook3", "Notebook4", "LunarModule", "Attendancemachine", "Clock", "Desklamp",
                    "Smith", "Andy3", "Mary", "Julia", "Jack", "Cup"}));

    LevelIsland island("island", &w.game(), 6);
    EXPECT_EQ(registered(island),
              with({"gamescenelight", "Sky", "gameterrain", "spiritplayer", "Sea", "Rock1", "Rock2", "Andy4", "Tree",
                    "Branch", "Apple", "Moai", "StoneBook", "Grave"}));
}

}  // namespace
