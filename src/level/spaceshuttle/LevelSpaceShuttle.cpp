/*
 * Builds a level out of named objects, lays them out for the start and ties their events to the
 * level's action. The constructor registers each object under a name, and that name together with
 * the type is the link used later: when the level becomes current, placeScene and wireEvents look
 * the objects up again. Names must therefore match between registration and lookup, or the part
 * concerned is passed over. Rocket parts are hung on one another, while four of the five human
 * bodies take their height from the terrain. The level holds the event connections, which pass
 * events on to methods of LevelActionSpaceShuttle.
 */
#include "level/spaceshuttle/LevelSpaceShuttle.h"

#include "core/partition/GamePartition3D.h"
#include "gameobject/Apollo.h"
#include "gameobject/Earth.h"
#include "gameobject/ElevatorLift.h"
#include "gameobject/HumanPlayer_Andy3_OnePieceSuit.h"
#include "gameobject/HumanPlayer_Jack.h"
#include "gameobject/HumanPlayer_Julia_OnePieceSuit.h"
#include "gameobject/HumanPlayer_Kate.h"
#include "gameobject/HumanPlayer_Lily.h"
#include "gameobject/LaunchFacility.h"
#include "gameobject/LunarModule.h"
#include "gameobject/Moon.h"
#include "gameobject/Planet.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/Satellite.h"
#include "gameobject/SaturnV.h"
#include "gameobject/Space.h"
#include "gameobject/Sun_S.h"
#include "gameobject/TowerArms.h"
#include "level/common/LevelScene.h"
#include "level/spaceshuttle/LevelActionSpaceShuttle.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/Terrain_GrassSandSoilRock.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "obj/world/button/ButtonCommonElement.h"
#include "obj/world/button/GameButton.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "platform/scene/Light.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"

LevelSpaceShuttle::LevelSpaceShuttle(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    // The two layers differ in height: one is at y 0, the other at y 512000, where placeScene also
    // puts Earth, the three planets, the sun and the satellite. The two heights should be changed
    // together.
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 18, 1, 1},
        {0, 512000, 0, 409600, 20, 1, 1},
    }));
    GameObjectManager* objects = gameObjectManager();
    objects->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<ButtonCommonElement>(ButtonCommonElement::UNIQUE_NAME, this));
    // Registered under GameTerrain::UNIQUE_NAME because placeScene asks for the terrain by that
    // base type and name, not by this class.
    objects->registerObject(std::make_unique<Terrain_GrassSandSoilRock>(GameTerrain::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<SpiritPlayer>(this));
    objects->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<LaunchFacility>("LaunchFacility", this));
    objects->registerObject(std::make_unique<ElevatorLift>("ElevatorLift", this));
    objects->registerObject(std::make_unique<TowerArms>("TowerArms", this));
    objects->registerObject(std::make_unique<SaturnV>("SaturnV", this));
    objects->registerObject(std::make_unique<Apollo>("Apollo", this));
    objects->registerObject(std::make_unique<LunarModule>("LunarModule", this));
    objects->registerObject(std::make_unique<Earth>("Earth", this));
    objects->registerObject(std::make_unique<Satellite>("Satellite", this));
    objects->registerObject(std::make_unique<Moon>("Moon", this));
    objects->registerObject(std::make_unique<Planet>("Planet", this));
    // The name differs from the type here; the lookup in placeScene needs both, Sun_S and "Sun".
    objects->registerObject(std::make_unique<Sun_S>("Sun", this));
    objects->registerObject(std::make_unique<Space>("Space", this));
    objects->registerObject(std::make_unique<HumanPlayer_Andy3_OnePieceSuit>("Andy3_OP", this));
    objects->registerObject(std::make_unique<HumanPlayer_Julia_OnePieceSuit>("Julia_OP", this));
    objects->registerObject(std::make_unique<HumanPlayer_Kate>("Kate", this));
    objects->registerObject(std::make_unique<HumanPlayer_Lily>("Lily", this));
    objects->registerObject(std::make_unique<HumanPlayer_Jack>("Jack", this));
    objects->registerObject(std::make_unique<PrizeCup>("Cup", this));
}

LevelSpaceShuttle::~LevelSpaceShuttle() = default;

// wireEvents casts gameAction() to this type without a check, so returning another action class
// here means changing the cast and the handlers there.
std::unique_ptr<GameAction> LevelSpaceShuttle::createGameAction() { return std::make_unique<LevelActionSpaceShuttle>(this); }

// The base step comes first, and the scene is placed before the events are wired, so these
// handlers are not yet renewed while objects are still being moved.
void LevelSpaceShuttle::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    placeScene();
    wireEvents();
}

// Looks up each mesh and tests it before use, so an object without its mesh does not stop the rest
// of the layout. A position set after an attach counts from the parent, not from the world.
void LevelSpaceShuttle::placeScene() {
    using LevelScene::place;
    if (auto* lift = LevelScene::find<ElevatorLift>(this, "ElevatorLift")) place(lift->liftMesh(), {0, 560, 4290});

    auto* terrain = LevelScene::find<GameTerrain>(this, GameTerrain::UNIQUE_NAME);
    // Ground height at a point, or 0 when no terrain is found, so that the bodies still get a
    // defined place.
    const auto ground = [terrain](double x, double z) { return terrain ? terrain->getHeightAt(x, z) : 0.0; };
    // The four stand in two pairs with opposite yaws: Andy3_OP at -90 and Kate at 90, Julia_OP at
    // -135 and Lily at 45. When one is moved, check the yaw of the partner.
    LevelScene::placeBody(LevelScene::findHuman(this, "Andy3_OP"), {-2000, ground(-2000, 4580), 4580}, {0, -90, 0});
    LevelScene::placeBody(LevelScene::findHuman(this, "Julia_OP"), {-2000, ground(-2000, 4500), 4500}, {0, -135, 0});
    // Jack starts far from the group at a fixed height of 250; the terrain is not asked for this
    // one.
    LevelScene::placeBody(LevelScene::findHuman(this, "Jack"), {-32165, 250, 0}, {0, 90, 0});
    LevelScene::placeBody(LevelScene::findHuman(this, "Kate"), {-2200, ground(-2200, 4600), 4600}, {0, 90, 0});
    LevelScene::placeBody(LevelScene::findHuman(this, "Lily"), {-2100, ground(-2100, 4400), 4400}, {0, 45, 0});

    auto* rocket = LevelScene::find<SaturnV>(this, "SaturnV");
    auto* apollo = LevelScene::find<Apollo>(this, "Apollo");
    auto* module = LevelScene::find<LunarModule>(this, "LunarModule");
    // Each pointer is null when either the object or its mesh is missing, so the blocks below need
    // to test only the meshes.
    wk::Mesh* stage3 = rocket ? rocket->rocket3_mesh : nullptr;
    wk::Mesh* capsule = apollo ? apollo->apollMesh() : nullptr;
    wk::Mesh* moduleMesh = module ? module->lunarmoduleMesh() : nullptr;
    // The position is set after the attach, so 2028 is measured from the origin of the third
    // stage, and the capsule moves with that stage.
    if (stage3 && capsule) {
        stage3->attach(*capsule, true);
        capsule->setPosition({0, 2028, 0});
    }
    // Hangs on the same stage, 560 below the capsule (2028 - 1468), and starts hidden.
    if (stage3 && moduleMesh) {
        stage3->attach(*moduleMesh, true);
        moduleMesh->setPosition({-4.5, 1468, 20});
        moduleMesh->setVisible(false);
    }
    // The cup rides on the lunar module, upside down relative to it. Without a module mesh it is
    // still scaled, turned and hidden, but keeps the parent it had.
    if (auto* cup = LevelScene::find<PrizeCup>(this, "Cup"); cup && cup->prizecupMesh()) {
        wk::Mesh* cupMesh = cup->prizecupMesh();
        if (moduleMesh) moduleMesh->attach(*cupMesh);
        cupMesh->scaleBy(2);
        cupMesh->setRotationX(180);
        cupMesh->setPosition({7, 450, 20});
        cupMesh->setVisible(false);
    }

    if (auto* earth = LevelScene::find<Earth>(this, "Earth")) place(earth->earthMesh(), {0, 512000, 0});
    if (auto* planet = LevelScene::find<Planet>(this, "Planet")) {
        // One row per planet; the loop below handles a further row without other changes. All
        // share Earth's height of 512000.
        const struct {
            wk::Mesh* mesh;
            glm::dvec3 at;
            double scale;
        } planets[] = {
            {planet->venusMesh(), {409600, 512000, 204800}, 24576},
            {planet->marsMesh(), {-409600, 512000, -320000}, 32768},
            {planet->jupiterMesh(), {-640000, 512000, -409600}, 163840},
        };
        for (const auto& p : planets) {
            if (!p.mesh) continue;
            p.mesh->setPosition(p.at);
            p.mesh->scaleBy(p.scale);
        }
    }
    // The moon is 307200 above Earth (819200 - 512000).
    if (auto* moon = LevelScene::find<Moon>(this, "Moon"); moon && moon->moonMesh()) {
        moon->moonMesh()->scaleBy(65536);
        place(moon->moonMesh(), {0, 819200, 0}, {90, 0, 0});
    }
    // Level with Earth and 320000 along x from it; hidden at the start like the lunar module and
    // the cup.
    if (auto* sun = LevelScene::find<Sun_S>(this, "Sun"); sun && sun->sunSprite3D()) {
        sun->sunSprite3D()->setPosition({320000, 512000, 0});
        sun->sunSprite3D()->scaleBy(1024);
        sun->sunSprite3D()->setVisible(false);
    }
    if (auto* satellite = LevelScene::find<Satellite>(this, "Satellite"); satellite && satellite->satelliteMesh()) {
        satellite->satelliteMesh()->scaleBy(0.25);
        place(satellite->satelliteMesh(), {10240, 512000, -102400}, {45, 60, 90});
    }

    // The ambient parts add up to 1 (0.5 + 0.25 + 0.25), so changing one shifts the overall
    // brightness. The diffuse value of light0 is left as it was.
    if (auto* light = LevelScene::find<GameSceneLight>(this, GameSceneLight::UNIQUE_NAME)) {
        light->light0()->ambient = 0.5;
        light->light1()->diffuse = 0.25;
        light->light1()->ambient = 0.25;
        light->light2()->diffuse = 0.05;
        light->light2()->ambient = 0.25;
    }
    LevelScene::placeCamera(this, "Andy3_OP", 350);
}

// Runs each time the level becomes current. The old connections are dropped first, since otherwise
// one event would reach its handler once for each earlier run.
void LevelSpaceShuttle::wireEvents() {
    connections_.clear();
    auto* action = static_cast<LevelActionSpaceShuttle*>(gameAction());
    // Turns a handler of the action into a listener. The pointer and the handler are captured by
    // value, so the listener stays usable after this method returns, but the action itself must
    // outlive the connections.
    const auto to = [action](void (LevelActionSpaceShuttle::*handler)(const GameEvent&)) {
        return [action, handler](const GameEvent& e) { (action->*handler)(e); };
    };
    if (auto* apollo = LevelScene::find<Apollo>(this, "Apollo"))
        connections_.emplace_back(apollo->addEventListener(Apollo::APOLLO_ENTER, to(&LevelActionSpaceShuttle::onApolloEnter)));
    if (auto* rocket = LevelScene::find<SaturnV>(this, "SaturnV")) {
        connections_.emplace_back(rocket->addEventListener(SaturnV::EVENT_Rocket1End, to(&LevelActionSpaceShuttle::onRocket1End)));
        connections_.emplace_back(rocket->addEventListener(SaturnV::EVENT_Rocket2End, to(&LevelActionSpaceShuttle::onRocket2End)));
        connections_.emplace_back(rocket->addEventListener(SaturnV::EVENT_Rocket3End, to(&LevelActionSpaceShuttle::onRocket3End)));
    }
    if (auto* facility = LevelScene::find<LaunchFacility>(this, "LaunchFacility")) {
        // The buttons are members that can be null, so each is tested apart; a facility with only
        // one of them still gets that one wired.
        if (facility->armsAwayButton)
            connections_.emplace_back(facility->armsAwayButton->addEventListener(
                GameButton::TRIGGER_END, to(&LevelActionSpaceShuttle::onTouchEndArmsAwayButton)));
        if (facility->fireSaturnVButton)
            connections_.emplace_back(facility->fireSaturnVButton->addEventListener(
                GameButton::TRIGGER_END, to(&LevelActionSpaceShuttle::onTouchEndFireSaturnVButton)));
    }
}
