#include "tests/level/common/LevelWorld.h"

#include "level/childhood/LevelChildhood.h"
#include "level/gallery/LevelActionGallery.h"
#include "level/gallery/LevelGallery.h"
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
    auto with = [&](std::vector<std::string> rest) {
        std::vector<std::string> all = shared;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    LevelActionGallery::resetCountForTest();
    LevelGallery gallery("gallery", &w.game(), 0);
    LevelActionGallery::resetCountForTest();
    EXPECT_EQ(registered(gallery), with({"spiritplayer", "Gallery"}));

    LevelChildhood childhood("childhood", &w.game(), 1);
    EXPECT_EQ(registered(childhood),
              with({"gamescenelight", "gameterrain", "spiritplayer", "Sky", "House", "Bush", "Road", "StoneBridge",
                    "Pavilion", "Stream_Blue", "Pickup", "Fishingrod", "Fishingtin", "Schoolbus", "Fish1", "Fish2",
                    "Fish3", "Fish4", "Cup"}));

    LevelSchool school("school", &w.game(), 2);
    EXPECT_EQ(registered(school),
              with({"gamescenelight", "spiritplayer", "School", "Stamp", "Pencil1", "Pencil2", "Pencil3", "Pencil4",
                    "Pencil5", "Pencil6", "ExamPaper1", "ExamPaper2", "ExamPaper3", "ExamPaper4", "ExamPaper5",
                    "ExamPaper6", "Cup"}));
}

}  // namespace
