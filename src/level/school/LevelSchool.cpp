/*
 * Sets up the examination room and the graduation scene beside it. The constructor registers the
 * props under numbered names, and gotToBeCurrent places them and the cast from the tables below,
 * pairing table index i with the object numbered i + 1. What belongs to the graduation starts
 * hidden at its final place, so LevelActionSchool can bring it out by changing visibility. The
 * names used here have to match the ones that action looks up.
 */
#include "level/school/LevelSchool.h"

#include "core/partition/GamePartition3D.h"
#include "gameobject/ExamPaper.h"
#include "gameobject/Pencil.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/School.h"
#include "gameobject/Stamp.h"
#include "level/common/LevelScene.h"
#include "level/school/LevelActionSchool.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "platform/scene/Light.h"
#include "platform/scene/Mesh.h"

#include <array>

namespace {

// One character's starting place, rotation and visibility.
struct Seat {
    const char* name;
    glm::dvec3 position;
    glm::dvec3 rotation;
    bool bHidden;
};

// Seven characters start visible: Lily, who faces the class, and the six students. Ken, Kate and
// the six robed twins are hidden; the twins stand in a row at x 1400, 100 apart in z. Students sit
// 30 further along x than their papers: Andy2 at x 30, z -200 belongs to ExamPaper2 at x 0, z
// -200.
constexpr std::array<Seat, 15> CAST = {{
    {"Lily", {-420, 0, -300}, {0, 90, 0}, false},
    {"Andy2", {30, 0, -200}, {0, -90, 0}, false},
    {"Amanda", {230, 0, -200}, {0, -90, 0}, false},
    {"Wang", {-170, 0, -200}, {0, -90, 0}, false},
    {"Ada", {-170, 0, -400}, {0, -90, 0}, false},
    {"Lucy", {30, 0, -400}, {0, -90, 0}, false},
    {"John", {230, 0, -400}, {0, -90, 0}, false},
    {"Ken", {1900, 40, -750}, {0, -90, 0}, true},
    {"Kate", {1000, 0, -750}, {0, 90, 0}, true},
    {"Lucy_Robe", {1400, 0, -500}, {0, 90, 0}, true},
    {"Ada_Robe", {1400, 0, -600}, {0, 90, 0}, true},
    {"John_Robe", {1400, 0, -700}, {0, 90, 0}, true},
    {"Andy_Robe", {1400, 0, -800}, {0, 90, 0}, true},
    {"Amanda_Robe", {1400, 0, -900}, {0, 90, 0}, true},
    {"Wang_Robe", {1400, 0, -1000}, {0, 90, 0}, true},
}};

// Each pencil lies 20 further along z than the paper of the same index and 1.9 above it (78
// against 76.1), so the two tables must be moved together.
constexpr std::array<glm::dvec3, 6> PENCILS = {{
    {-200, 78, -180}, {0, 78, -180}, {200, 78, -180}, {-200, 78, -380}, {0, 78, -380}, {200, 78, -380}}};
// Two rows of three: entries 0 to 2 at z -200, entries 3 to 5 at z -400, with x running from -200
// to 200 in both.
constexpr std::array<glm::dvec3, 6> PAPERS = {{
    {-200, 76.1, -200}, {0, 76.1, -200}, {200, 76.1, -200}, {-200, 76.1, -400}, {0, 76.1, -400}, {200, 76.1, -400}}};

}  // namespace

LevelSchool::LevelSchool(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 7, 20, 10},
    }));
    GameObjectManager* m = gameObjectManager();
    m->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<SpiritPlayer>(this));
    m->registerObject(std::make_unique<School>("School", this));
    m->registerObject(std::make_unique<Stamp>("Stamp", this));
    // Numbering starts at 1 to match PENCIL_NAMES and PAPER_NAMES in the action; a gap or a shift
    // would leave a pencil without effect.
    for (int i = 1; i <= 6; ++i) m->registerObject(std::make_unique<Pencil>("Pencil" + std::to_string(i), this));
    for (int i = 1; i <= 6; ++i) m->registerObject(std::make_unique<ExamPaper>("ExamPaper" + std::to_string(i), this));
    m->registerObject(std::make_unique<PrizeCup>("Cup", this));
}

// The action is tied to this level by a plain pointer and finds the props through it by name.
std::unique_ptr<GameAction> LevelSchool::createGameAction() { return std::make_unique<LevelActionSchool>(this); }

void LevelSchool::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    // Visibility is touched just for hidden entries; the others keep the state they already have.
    for (const Seat& seat : CAST) {
        HumanPlayer* human = LevelScene::findHuman(this, seat.name);
        LevelScene::placeBody(human, seat.position, seat.rotation);
        if (seat.bHidden) LevelScene::setBodyVisible(human, false);
    }
    if (auto* stamp = LevelScene::find<Stamp>(this, "Stamp")) LevelScene::place(stamp->stampMesh(), {-380, 110, -300});
    for (std::size_t i = 0; i < PENCILS.size(); ++i)
        if (auto* p = LevelScene::find<Pencil>(this, "Pencil" + std::to_string(i + 1)))
            LevelScene::place(p->pencilMesh(), PENCILS[i], {90, 0, 0});
    // The papers get the same -90 turn about y as the students, so they are aligned with the
    // people writing on them.
    for (std::size_t i = 0; i < PAPERS.size(); ++i)
        if (auto* p = LevelScene::find<ExamPaper>(this, "ExamPaper" + std::to_string(i + 1)))
            LevelScene::place(p->paperMesh(), PAPERS[i], {0, -90, 0});
    // Scaled and positioned while hidden; the action shows the cup once Andy_Robe is visible, and
    // it must already be in place by then.
    if (auto* cup = LevelScene::find<PrizeCup>(this, "Cup"); cup && cup->prizecupMesh()) {
        cup->prizecupMesh()->scaleBy(1.25);
        cup->prizecupMesh()->setPosition({1850, 167, -700});
        cup->prizecupMesh()->setVisible(false);
    }
    if (auto* light = LevelScene::find<GameSceneLight>(this, GameSceneLight::UNIQUE_NAME)) {
        light->light0()->ambient = 0.7;
        light->light1()->diffuse = 0.15;
        light->light1()->ambient = 0.35;
        light->light2()->diffuse = 0.05;
        light->light2()->ambient = 0.35;
    }
    // Follows the placement loop, so Andy2 is at his desk when the camera is set by his name.
    LevelScene::placeCamera(this, "Andy2", 150);
    // The six students sit after being placed. Lily is left out and keeps standing in front of
    // them.
    for (const char* student : {"Andy2", "Amanda", "Ada", "Lucy", "John", "Wang"})
        LevelScene::sit(LevelScene::findHuman(this, student));
}
