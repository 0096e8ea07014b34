#include "level/island/LevelIsland.h"

#include "core/partition/GamePartition3D.h"
#include "gameobject/Apple.h"
#include "gameobject/Branch.h"
#include "gameobject/Grave.h"
#include "gameobject/HumanPlayer_Andy4.h"
#include "gameobject/Moai.h"
#include "gameobject/Rock.h"
#include "gameobject/Sea_Blue.h"
#include "gameobject/StoneBook.h"
#include "gameobject/Tree.h"
#include "level/common/LevelScene.h"
#include "level/island/LevelActionIsland.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/Sky_SunDayBlue.h"
#include "obj/environment/Terrain_GrassRockIsland.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"

namespace {

struct RockPlace {
    double scaleBy;
    glm::dvec3 rotation;
    glm::dvec3 at;
};

// The far rocks around the island.
const RockPlace kFarRocks[] = {
    {100, {0, 0, 0}, {10000, -2200, -12000}},  {100, {0, 0, 0}, {2800, -6000, -12000}},
    {120, {0, 0, 0}, {-5000, -4000, -14000}},  {100, {0, 15, 0}, {-11000, -8000, 0}},
    {100, {0, 0, 0}, {0, -15000, 14000}},      {100, {0, 60, 0}, {9500, -2500, 14000}},
    {100, {0, 60, 0}, {-7000, -4000, 12000}},  {100, {0, 30, 0}, {14000, -800, -6700}},
    {100, {0, 0, 0}, {11000, 0, -8000}},       {60, {0, -115, 0}, {13000, 300, 4100}},
    {100, {0, 0, 0}, {12000, -2200, 0}},       {100, {60, -15, -50}, {14000, -700, 6000}},
};

// The near rocks on the shore.
const RockPlace kNearRocks[] = {
    {2, {0, 0, 0}, {100, 128, 540}},       {1, {0, 0, 0}, {160, 128, 0}},       {0.5, {0, 0, 0}, {9600, 128, 140}},
    {30, {60, 0, -15}, {8000, 128, 8000}}, {0.5, {0, 0, 0}, {150, 128, -100}},  {1.2, {0, 0, 0}, {1000, 128, 540}},
    {0.8, {0, 0, 0}, {960, 128, 840}},     {0.8, {0, 0, 0}, {1300, 128, 740}},  {1.75, {0, 0, 0}, {1100, 128, 1040}},
    {0.8, {0, 0, 0}, {870, 128, 940}},     {8, {0, 0, 0}, {1900, 64, 2100}},    {2, {0, 0, 0}, {2000, 128, 2048}},
};

struct TreePlace {
    double scaleBy;
    glm::dvec3 at;
};

const TreePlace kTrees[] = {
    {4, {0, 120, 0}},         {2.5, {-3800, 120, -400}},  {3.5, {-4300, 120, -1500}}, {4.5, {1400, 120, 2400}},
    {3, {-3240, 120, -2500}}, {3.5, {-5200, 120, -4400}}, {4, {5000, 260, 7000}},
};

template <std::size_t N>
void placeRocks(wk::Scene& scene, Rock* rock, const RockPlace (&places)[N]) {
    if (!rock) return;
    for (std::size_t i = 0; i < N && i < rock->rock_v.size(); ++i) {
        wk::Mesh* mesh = rock->rock_v[i];
        if (!mesh) continue;
        scene.attach(*mesh);
        mesh->scaleBy(places[i].scaleBy);
        mesh->setRotation(places[i].rotation);
        mesh->setPosition(places[i].at);
    }
}

}  // namespace

LevelIsland::LevelIsland(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 20, 1, 1},
    }));
    GameObjectManager* objects = gameObjectManager();
    objects->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<Sky_SunDayBlue>(Sky::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<Terrain_GrassRockIsland>(GameTerrain::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<SpiritPlayer>(this));
    objects->registerObject(std::make_unique<Sea_Blue>("Sea", this));
    objects->registerObject(std::make_unique<Rock>("Rock1", this));
    objects->registerObject(std::make_unique<Rock>("Rock2", this));
    objects->registerObject(std::make_unique<HumanPlayer_Andy4>("Andy4", this));
    objects->registerObject(std::make_unique<Tree>("Tree", this));
    objects->registerObject(std::make_unique<Branch>("Branch", this));
    objects->registerObject(std::make_unique<Apple>("Apple", this));
    objects->registerObject(std::make_unique<Moai>("Moai", this));
    objects->registerObject(std::make_unique<StoneBook>("StoneBook", this));
    objects->registerObject(std::make_unique<Grave>("Grave", this));
}

std::unique_ptr<GameAction> LevelIsland::createGameAction() { return std::make_unique<LevelActionIsland>(this); }

void LevelIsland::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    placeScene();
}

void LevelIsland::placeScene() {
    if (auto* sea = LevelScene::find<Sea_Blue>(this, "Sea"); sea && sea->seaMesh()) sea->seaMesh()->setPosition({0, 145, 0});
    placeRocks(scene(), LevelScene::find<Rock>(this, "Rock1"), kFarRocks);
    placeRocks(scene(), LevelScene::find<Rock>(this, "Rock2"), kNearRocks);
    if (auto* grave = LevelScene::find<Grave>(this, "Grave"); grave && grave->graveMesh()) {
        grave->graveMesh()->setRotationY(180);
        grave->graveMesh()->setPosition({1000, 100, -4000});
    }
    if (auto* moai = LevelScene::find<Moai>(this, "Moai"); moai && moai->moaiMesh()) moai->moaiMesh()->setPosition({1000, 156, -4900});
    if (auto* book = LevelScene::find<StoneBook>(this, "StoneBook"); book && book->stonebookMesh()) {
        wk::Mesh* mesh = book->stonebookMesh();
        mesh->setRotation({0, -90, 0});
        mesh->setPosition({1000, -100, -5200});
        mesh->setVisible(false);
    }
    if (auto* tree = LevelScene::find<Tree>(this, "Tree")) {
        for (wk::Mesh* mesh : tree->tree_v)
            if (mesh) scene().attach(*mesh);
        wk::Mesh* meshes[] = {tree->tree1Mesh, tree->tree2Mesh, tree->tree3Mesh, tree->tree4Mesh,
                              tree->tree5Mesh, tree->tree6Mesh, tree->tree7Mesh};
        for (std::size_t i = 0; i < std::size(meshes); ++i) {
            if (!meshes[i]) continue;
            meshes[i]->scaleBy(kTrees[i].scaleBy);
            meshes[i]->setPosition(kTrees[i].at);
        }
    }
    auto* branch = LevelScene::find<Branch>(this, "Branch");
    wk::Mesh* branchMesh = branch ? branch->branchMesh() : nullptr;
    if (branchMesh) {
        branchMesh->setPosition({1200, 160, 100});
        branchMesh->setRotationX(45);
        branchMesh->scaleBy(0.25);
    }
    if (auto* apple = LevelScene::find<Apple>(this, "Apple"); apple && apple->appleMesh()) {
        wk::Mesh* mesh = apple->appleMesh();
        mesh->setPosition({4, 407, 0});
        mesh->setRotationZ(-15);
        // It hangs at the branch's end and goes where the branch goes.
        if (branchMesh) branchMesh->attach(*mesh);
    }
    LevelScene::placeBody(LevelScene::findHuman(this, "Andy4"), {1000, 200, -3000}, {0, 180, 0});
    if (auto* light = LevelScene::find<GameSceneLight>(this, GameSceneLight::UNIQUE_NAME)) {
        light->light0()->ambient = 1;
        light->light1()->diffuse = 0.15;
        light->light1()->ambient = 0.5;
        light->light2()->diffuse = 0.05;
        light->light2()->ambient = 0.5;
    }
    LevelScene::placeCamera(this, "Andy4", 450);
}
