/*
 * Builds a level's cast and then sets its opening scene. The constructor registers shared
 * elements, props and fish with the object manager under fixed names; gotToBeCurrent looks the
 * props up by those names, positions them and hides the cup, Jack and the bus. Only the names join
 * the two halves, and a lookup that finds nothing skips its step, so a misspelt name shows up as
 * an object left unplaced. The action made by createGameAction receives a mover setup for each
 * fish that has a mesh.
 */
#include "level/childhood/LevelChildhood.h"

#include "core/partition/GamePartition3D.h"
#include "gameobject/Bush.h"
#include "gameobject/Fish.h"
#include "gameobject/Fishingrod.h"
#include "gameobject/Fishingtin.h"
#include "gameobject/House.h"
#include "gameobject/Pavilion.h"
#include "gameobject/Pickup.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/Road.h"
#include "gameobject/Schoolbus.h"
#include "gameobject/StoneBridge.h"
#include "gameobject/Stream_Blue.h"
#include "level/childhood/LevelActionChildhood.h"
#include "level/common/LevelScene.h"
#include "materials/GameMaterial.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/Sky_LandscapeCloudy2.h"
#include "obj/environment/Terrain_Grass.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "platform/scene/Light.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"
#include "platform/scene/Scene.h"

#include <cmath>

LevelChildhood::LevelChildhood(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 10, 10, 10},
    }));
    // The type registered matters as much as the name: LevelScene::find casts to the type asked
    // for and gives null when the object is of another one.
    GameObjectManager* m = gameObjectManager();
    m->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    // Registered under the general terrain name, so that gotToBeCurrent can ask it for ground
    // heights as a GameTerrain without knowing which terrain this level uses.
    m->registerObject(std::make_unique<Terrain_Grass>(GameTerrain::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<SpiritPlayer>(this));
    m->registerObject(std::make_unique<Sky_LandscapeCloudy2>(Sky::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<House>("House", this));
    m->registerObject(std::make_unique<Bush>("Bush", this));
    m->registerObject(std::make_unique<Road>("Road", this));
    m->registerObject(std::make_unique<StoneBridge>("StoneBridge", this));
    m->registerObject(std::make_unique<Pavilion>("Pavilion", this));
    m->registerObject(std::make_unique<Stream_Blue>("Stream_Blue", this));
    m->registerObject(std::make_unique<Pickup>("Pickup", this));
    m->registerObject(std::make_unique<Fishingrod>("Fishingrod", this));
    m->registerObject(std::make_unique<Fishingtin>("Fishingtin", this));
    m->registerObject(std::make_unique<Schoolbus>("Schoolbus", this));
    // The names come from the same table that gotToBeCurrent walks, so a fish's index there ties
    // together its object, its start values and its mover.
    for (const LevelActionChildhood::FishSpec& fish : LevelActionChildhood::FISH)
        m->registerObject(std::make_unique<Fish>(fish.name, this));
    m->registerObject(std::make_unique<PrizeCup>("Cup", this));
}

// Must stay a LevelActionChildhood: gotToBeCurrent casts the level's action to that type without a
// check.
std::unique_ptr<GameAction> LevelChildhood::createGameAction() { return std::make_unique<LevelActionChildhood>(this); }

// Lays out the scene on entry. Heights come either from the terrain or as fixed numbers, and the
// camera goes last because it is aimed at Andy's final place.
void LevelChildhood::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    auto* terrain = LevelScene::find<GameTerrain>(this, GameTerrain::UNIQUE_NAME);
    // Ground height under (x, z); 0 where no terrain answers.
    auto h = [terrain](double x, double z) {
        const double y = terrain ? terrain->getHeightAt(x, z) : 0.0;
        // NaN counts as no ground. Passed on, it would end up in the object's position.
        return std::isnan(y) ? 0.0 : y;
    };
    // Puts the terrain height into y, so ground(512, -1024) gives (512, height there, -1024).
    auto ground = [&h](double x, double z) { return glm::dvec3(x, h(x, z), z); };

    if (auto* bush = LevelScene::find<Bush>(this, "Bush")) {
        // Each pair holds a mesh and its ground place. The second number is the world z, although
        // dvec2 calls it y: the first bush stands at x -950, z -330.
        const std::pair<wk::Mesh*, glm::dvec2> bushes[] = {
            {bush->bush1Mesh, {-950, -330}}, {bush->bush2Mesh, {460, 730}},   {bush->bush3Mesh, {-1240, -1430}},
            {bush->bush4Mesh, {-640, 730}},  {bush->bush5Mesh, {390, -1260}}, {bush->bush6Mesh, {390, 2030}},
        };
        for (const auto& [mesh, xz] : bushes) {
            if (!mesh) continue;
            // One Bush object owns six separate meshes, and each is attached to the scene itself,
            // so the positions below are scene coordinates.
            scene().attach(*mesh);
            mesh->setPosition(ground(xz.x, xz.y));
        }
    }
    LevelScene::placeBody(LevelScene::findHuman(this, "Andy"), {-3300, 170, 100});
    LevelScene::placeBody(LevelScene::findHuman(this, "Kate"), {-3200, 170, 120}, {0, 145, 0});
    LevelScene::placeBody(LevelScene::findHuman(this, "Mike"), {-3200, 170, 60});
    // Jack waits unseen near the cup, 50 units from it in x, until a caught fish reveals both
    // together with the bus.
    HumanPlayer* jack = LevelScene::findHuman(this, "Jack");
    LevelScene::placeBody(jack, ground(4200, -2800), {0, -90, 0});
    LevelScene::setBodyVisible(jack, false);
    if (auto* road = LevelScene::find<Road>(this, "Road")) LevelScene::place(road->roadMesh(), {5000, 4, -2048}, {0, 90, 0});
    if (auto* o = LevelScene::find<Pavilion>(this, "Pavilion")) LevelScene::place(o->pavilionMesh(), {-3200, 0, 60});
    if (auto* o = LevelScene::find<StoneBridge>(this, "StoneBridge")) LevelScene::place(o->stonebridgeMesh(), {-3250, 0, 2580});
    if (auto* o = LevelScene::find<Stream_Blue>(this, "Stream_Blue")) LevelScene::place(o->waterareaMesh(), {-3250, 40, 60});
    if (auto* o = LevelScene::find<Pickup>(this, "Pickup")) LevelScene::place(o->pickupMesh(), ground(512, -1024));
    auto* rod = LevelScene::find<Fishingrod>(this, "Fishingrod");
    if (rod) LevelScene::place(rod->fishingrodMesh(), {670, 0, -790}, {-60, -90, 0});
    auto* tin = LevelScene::find<Fishingtin>(this, "Fishingtin");
    // The tin becomes a child of the rod, so moving the rod moves the tin that the fish have to
    // touch. Both meshes must exist, as either one may be null here.
    if (rod && tin && rod->fishingrodMesh() && tin->fishingtinMesh())
        rod->fishingrodMesh()->attach(*tin->fishingtinMesh(), false, 2, wk::ParentMode::PositionOnly);
    if (auto* bus = LevelScene::find<Schoolbus>(this, "Schoolbus"); bus && bus->schoolbusMesh()) {
        LevelScene::place(bus->schoolbusMesh(), {4600, 4, -3000});
        // Hidden only after it has been placed, so revealing it later needs no more than a
        // visibility change.
        bus->schoolbusMesh()->setVisible(false);
    }
    // The action must already exist at this point, since the loop below calls it without a null
    // test.
    auto* action = static_cast<LevelActionChildhood*>(gameAction());
    for (std::size_t i = 0; i < LevelActionChildhood::FISH.size(); ++i) {
        const LevelActionChildhood::FishSpec& spec = LevelActionChildhood::FISH[i];
        auto* fish = LevelScene::find<Fish>(this, spec.name);
        // A fish without a mesh is skipped together with its mover setup, so code that asks the
        // action for fishMover(i) has to allow for null.
        if (!fish || !fish->fishMesh()) continue;
        fish->fishMesh()->setRotation({0, -90, 0});
        fish->fishMesh()->setPosition(spec.start);
        fish->fishMesh()->setScale(glm::dvec3(spec.scale));
        // The tint scales the colour channels one by one: Fish2 with (1, 0.05, 0.05) keeps its red
        // and a twentieth of its green and blue. Fish4 is not tinted and keeps the material's own
        // colours.
        if (spec.bTinted && fish->fishMaterial()) {
            fish->fishMaterial()->colorTransform.redMultiplier = spec.colour.x;
            fish->fishMaterial()->colorTransform.greenMultiplier = spec.colour.y;
            fish->fishMaterial()->colorTransform.blueMultiplier = spec.colour.z;
        }
        // The index passed is the one in FISH, not a count of the fish found, so a missing fish
        // does not shift the movers of the later ones.
        action->setFishMover(i, fish->fishMesh(), spec.speed);
    }
    if (auto* cup = LevelScene::find<PrizeCup>(this, "Cup"); cup && cup->prizecupMesh()) {
        cup->prizecupMesh()->scaleBy(0.75);
        cup->prizecupMesh()->setPosition(ground(4150, -2800));
        cup->prizecupMesh()->setVisible(false);
    }
    if (auto* light = LevelScene::find<GameSceneLight>(this, GameSceneLight::UNIQUE_NAME)) {
        light->light0()->ambient = 0.9;
        light->light1()->diffuse = 0.15;
        light->light1()->ambient = 0.45;
        light->light2()->diffuse = 0.05;
        light->light2()->ambient = 0.45;
    }
    // Reads Andy's body position, so it has to follow his placement above. With the body at
    // (-3300, 170, 100), the camera stands at (-3300, 420, 450).
    LevelScene::placeCamera(this, "Andy", 350);
}
