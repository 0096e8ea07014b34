/*
 * Builds the moon city level in two stages: the constructor creates the objects and registers them
 * under fixed names, then placeScene, run when the level becomes current, finds them again by name
 * and sets their position, scale and visibility. The scene has two floors over the same x and z
 * axes, the home near height 0 and the moon base at 512000. A prop lookup that finds nothing is
 * skipped, so a misspelt name leaves that prop unplaced without an error.
 */
#include "level/mooncity/LevelMoonCity.h"

#include "core/partition/GamePartition3D.h"
#include "gameobject/Helmet.h"
#include "gameobject/Home.h"
#include "gameobject/HumanPlayer_Andy3_OnePieceSuit.h"
#include "gameobject/HumanPlayer_Jack.h"
#include "gameobject/HumanPlayer_Julia_OnePieceSuit.h"
#include "gameobject/LunarModule.h"
#include "gameobject/MoonTruck.h"
#include "gameobject/Observatory.h"
#include "gameobject/Passage.h"
#include "gameobject/Planet.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/SeniorChair.h"
#include "gameobject/SmallEarth.h"
#include "gameobject/Space.h"
#include "gameobject/Sun_S.h"
#include "level/common/LevelScene.h"
#include "level/mooncity/LevelActionMoonCity.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/Terrain_Moon.h"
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
#include "platform/scene/TerrainMesh.h"

LevelMoonCity::LevelMoonCity(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    // The second layer carries 512000, the height placeScene gives the terrain and the
    // observatories, so a change to the moon's height has to be made in both places.
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 7, 20, 10},
        {0, 512000, 0, 409600, 22, 1, 1},
    }));
    GameObjectManager* objects = gameObjectManager();
    objects->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<ButtonCommonElement>(ButtonCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<Terrain_Moon>(GameTerrain::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<SpiritPlayer>(this));
    objects->registerObject(std::make_unique<Space>("Space", this));
    objects->registerObject(std::make_unique<Sun_S>("Sun", this));
    objects->registerObject(std::make_unique<Planet>("Planet", this));
    objects->registerObject(std::make_unique<SmallEarth>("SmallEarth", this));
    // The names come from the action's own table, which placeScene indexes too, so creation and
    // lookup cannot drift apart.
    for (const char* name : LevelActionMoonCity::OBSERVATORY_NAMES)
        objects->registerObject(std::make_unique<Observatory>(name, this));
    objects->registerObject(std::make_unique<LunarModule>("LunarModule", this));
    objects->registerObject(std::make_unique<Home>("Home", this));
    // These become PrizeCup1 to PrizeCup4, the visible cups at home; the one registered below as
    // Cup is a separate object that starts hidden.
    for (int i = 1; i <= 4; ++i) objects->registerObject(std::make_unique<PrizeCup>("PrizeCup" + std::to_string(i), this));
    objects->registerObject(std::make_unique<SeniorChair>("SeniorChair", this));
    objects->registerObject(std::make_unique<Helmet>("Helmet", this));
    objects->registerObject(std::make_unique<Passage>("Passage", this));
    objects->registerObject(std::make_unique<MoonTruck>("MoonTruck", this));
    objects->registerObject(std::make_unique<HumanPlayer_Jack>("Jack", this));
    objects->registerObject(std::make_unique<HumanPlayer_Andy3_OnePieceSuit>("Andy3_OP", this));
    objects->registerObject(std::make_unique<HumanPlayer_Julia_OnePieceSuit>("Julia_OP", this));
    objects->registerObject(std::make_unique<PrizeCup>("Cup", this));
}

LevelMoonCity::~LevelMoonCity() = default;

// placeScene casts gameAction() to this type without a check, so returning another action class
// here would break the helmet button.
std::unique_ptr<GameAction> LevelMoonCity::createGameAction() { return std::make_unique<LevelActionMoonCity>(this); }

// The base class makes the level current first; the scene is laid out after that.
void LevelMoonCity::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    placeScene();
}

// Heights on the moon are absolute: an object meant to stand on its ground needs 512000 added to
// its y. The action must already exist, because the helmet button's listener is bound to it here.
void LevelMoonCity::placeScene() {
    using LevelScene::place;
    // Takes a null mesh without effect, so callers can pass an object's mesh straight in once the
    // object itself is found.
    const auto placeScaled = [](wk::Mesh* mesh, const glm::dvec3& at, double scale) {
        if (!mesh) return;
        mesh->scaleBy(scale);
        mesh->setPosition(at);
    };
    if (auto* sun = LevelScene::find<Sun_S>(this, "Sun")) placeScaled(sun->sunSprite3D(), {320000, 512000, 0}, 1024);
    if (auto* planet = LevelScene::find<Planet>(this, "Planet")) {
        // Venus and the small earth hang 10240 above the moon's ground (522240 - 512000), Mars and
        // Jupiter 204800 above it.
        placeScaled(planet->venusMesh(), {409600, 522240, 204800}, 24576);
        placeScaled(planet->marsMesh(), {-409600, 716800, -320000}, 32768);
        placeScaled(planet->jupiterMesh(), {-640000, 716800, -409600}, 163840);
    }
    if (auto* earth = LevelScene::find<SmallEarth>(this, "SmallEarth")) placeScaled(earth->earth_smallMesh(), {0, 522240, 32000}, 1024);
    // The moon's ground lies under the upper layer.
    if (auto* terrain = LevelScene::find<GameTerrain>(this, GameTerrain::UNIQUE_NAME); terrain && terrain->terrain())
        terrain->terrain()->setY(512000);
    // The module and the truck are placed 128 above the terrain's height, unlike the
    // observatories, which are set exactly at 512000.
    if (auto* module = LevelScene::find<LunarModule>(this, "LunarModule")) place(module->lunarmoduleMesh(), {5120, 512128, 0});
    // Four corners of a square 20480 wide, centred on x = 0, z = 0. The order pairs with
    // OBSERVATORY_NAMES by index, so Observatory2 goes to (-10240, 10240) in x and z.
    const glm::dvec3 observatoryAt[] = {
        {10240, 512000, 10240}, {-10240, 512000, 10240}, {10240, 512000, -10240}, {-10240, 512000, -10240}};
    for (int i = 0; i < 4; ++i)
        if (auto* o = LevelScene::find<Observatory>(this, LevelActionMoonCity::OBSERVATORY_NAMES[i]))
            place(o->observatoryMesh(), observatoryAt[i]);
    if (auto* truck = LevelScene::find<MoonTruck>(this, "MoonTruck")) place(truck->moontruckMesh(), {512, 512128, 0});
    if (auto* home = LevelScene::find<Home>(this, "Home")) place(home->homeMesh(), {1186, 0, -12});
    // The cups grow as x falls, from 0.75 at x 580 to 2 at x 450; entry i belongs to the cup
    // numbered i + 1.
    const struct {
        double scale, x;
    } cups[] = {{0.75, 580}, {1.25, 545}, {1.75, 500}, {2, 450}};
    for (int i = 0; i < 4; ++i)
        if (auto* cup = LevelScene::find<PrizeCup>(this, "PrizeCup" + std::to_string(i + 1)))
            placeScaled(cup->prizecupMesh(), {cups[i].x, 67, -320}, cups[i].scale);
    if (auto* chair = LevelScene::find<SeniorChair>(this, "SeniorChair")) place(chair->seniorchairMesh(), {1954, 32, -268});
    if (auto* helmet = LevelScene::find<Helmet>(this, "Helmet")) {
        // Same x and z as the chair and 58 higher (90 against 32), so moving the chair means
        // moving the helmet with it.
        place(helmet->helmetMesh(), {1954, 90, -268});
        // The listener captures a bare action pointer, so it must not outlive the action. Its
        // connection is kept in helmetButton_, a member of this class and therefore destroyed
        // before the GameLevel base.
        auto* action = static_cast<LevelActionMoonCity*>(gameAction());
        if (helmet->transferButton())
            helmetButton_ = helmet->transferButton()->addEventListener(
                GameButton::TRIGGER_END, [action](const GameEvent& e) { action->onTriggerEndHelmetButton(e); });
    }
    LevelScene::placeBody(LevelScene::findHuman(this, "Andy3_OP"), {580, 40, -380});
    LevelScene::placeBody(LevelScene::findHuman(this, "Julia_OP"), {520, 40, 380});
    // Jack and the cup start hidden next to each other, 80 apart in z, already at their final
    // places, so revealing them takes no more than a change of visibility.
    HumanPlayer* jack = LevelScene::findHuman(this, "Jack");
    LevelScene::placeBody(jack, {400, 40, 0}, {0, 90, 0});
    LevelScene::setBodyVisible(jack, false);
    if (auto* cup = LevelScene::find<PrizeCup>(this, "Cup"); cup && cup->prizecupMesh()) {
        placeScaled(cup->prizecupMesh(), {400, 40, 80}, 2.25);
        cup->prizecupMesh()->setVisible(false);
    }
    // Just these five values are overridden; light0's diffuse, for one, is left as it was.
    if (auto* light = LevelScene::find<GameSceneLight>(this, GameSceneLight::UNIQUE_NAME)) {
        light->light0()->ambient = 0.6;
        light->light1()->diffuse = 0.25;
        light->light1()->ambient = 0.3;
        light->light2()->diffuse = 0.05;
        light->light2()->ambient = 0.3;
    }
    // Andy3_OP has been placed by now, so the camera and the sitting pose refer to a body already
    // at its starting spot.
    LevelScene::placeCamera(this, "Andy3_OP", 350);
    LevelScene::sit(LevelScene::findHuman(this, "Andy3_OP"));
}
