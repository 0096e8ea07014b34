/*
 * Builds the office level in two stages. The constructor fills the object manager with scenery,
 * props and people; placeScene, run when the level becomes current, looks them up by name and
 * gives them position, scale and visibility. The names used in the two stages must therefore
 * match, because a prop that is not found is skipped without a message. placeScene also hands the
 * sun and moon controllers to the LevelActionCompany made by createGameAction, so that action must
 * exist before the level becomes current.
 */
#include "level/company/LevelCompany.h"

#include "animators/GameSkeletonAnimator.h"
#include "core/partition/GamePartition3D.h"
#include "gameobject/Attendancemachine.h"
#include "gameobject/Clock.h"
#include "gameobject/Desklamp.h"
#include "gameobject/HumanPlayer_Andy3.h"
#include "gameobject/HumanPlayer_Jack.h"
#include "gameobject/HumanPlayer_Julia.h"
#include "gameobject/HumanPlayer_Mary.h"
#include "gameobject/HumanPlayer_Smith.h"
#include "gameobject/Lab.h"
#include "gameobject/LunarModule.h"
#include "gameobject/Moon_S.h"
#include "gameobject/Notebook.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/Sun_S.h"
#include "level/common/LevelScene.h"
#include "level/company/LevelActionCompany.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/Sky_LandscapeCloudy3.h"
#include "obj/environment/Terrain_GrassSandSoilRock2.h"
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
#include "platform/scene/Mover.h"

#include <cmath>
#include <numbers>

namespace {

// Where the morning sun stands: 40000 out, 30 degrees up.
const glm::dvec3 kSunAt(0, 40000 * 0.5, 40000 * std::sqrt(3.0) / 2);
// Shared by sun and moon, like the spin below: with equal plans neither gains on the other while
// both controllers are advanced by the same time.
constexpr double kSpriteVelocity = 5 * std::numbers::pi / 9;
constexpr double kSpriteSpinX = -0.25;
// 480 times 1000: 480 is the minute that LevelActionCompany::minuteOfDay gives at level time 0, so
// one game minute is 1000 ms of clock animation. Change the starting hour in both places or the
// clocks disagree with the light.
constexpr double kClockStartMs = 480000;  // 08:00

// The start values are written before restart(), so the plan begins with both in place. The caller
// owns the mover, which works on a sprite it does not own.
std::unique_ptr<wk::Mover> spriteController(wk::Mesh* sprite) {
    auto mover = std::make_unique<wk::Mover>(sprite);
    mover->plan().startOffsetVelocity = kSpriteVelocity;
    mover->plan().startSpinVelocity.x = kSpriteSpinX;
    mover->plan().restart();
    return mover;
}

// Shortens LevelScene::place for props that stand upright and turn only about Y, in degrees.
void place(wk::SceneNode* node, const glm::dvec3& at, double rotationY = 0) {
    LevelScene::place(node, at, {0, rotationY, 0});
}

}  // namespace

LevelCompany::LevelCompany(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    // Called from this constructor's body, where a virtual call already reaches this class's
    // overrides; from the base constructor it would not.
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 7, 10, 10},
    }));
    GameObjectManager* objects = gameObjectManager();
    // The manager takes ownership of each object; from here on the level reaches them only through
    // their names.
    objects->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    // Registered under the general Sky name, as the terrain is under GameTerrain's, so a lookup
    // need not know which sky or terrain this level uses.
    objects->registerObject(std::make_unique<Sky_LandscapeCloudy3>(Sky::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<Terrain_GrassSandSoilRock2>(GameTerrain::UNIQUE_NAME, this));
    objects->registerObject(std::make_unique<SpiritPlayer>(this));
    objects->registerObject(std::make_unique<Sun_S>("Sun_S", this));
    objects->registerObject(std::make_unique<Moon_S>("Moon_S", this));
    objects->registerObject(std::make_unique<Lab>("Lab", this));
    // Yields Notebook1 to Notebook4, the same strings as in the table in placeScene; a fifth
    // notebook needs a row there too.
    for (int i = 1; i <= 4; ++i) objects->registerObject(std::make_unique<Notebook>("Notebook" + std::to_string(i), this));
    objects->registerObject(std::make_unique<LunarModule>("LunarModule", this));
    objects->registerObject(std::make_unique<Attendancemachine>("Attendancemachine", this));
    objects->registerObject(std::make_unique<Clock>("Clock", this));
    objects->registerObject(std::make_unique<Desklamp>("Desklamp", this));
    objects->registerObject(std::make_unique<HumanPlayer_Smith>("Smith", this));
    objects->registerObject(std::make_unique<HumanPlayer_Andy3>("Andy3", this));
    objects->registerObject(std::make_unique<HumanPlayer_Mary>("Mary", this));
    objects->registerObject(std::make_unique<HumanPlayer_Julia>("Julia", this));
    objects->registerObject(std::make_unique<HumanPlayer_Jack>("Jack", this));
    objects->registerObject(std::make_unique<PrizeCup>("Cup", this));
}

std::unique_ptr<GameAction> LevelCompany::createGameAction() { return std::make_unique<LevelActionCompany>(this); }

// The base class switches the level in first; the scene is laid out after that.
void LevelCompany::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    placeScene();
}

void LevelCompany::placeScene() {
    LevelScene::placeBody(LevelScene::findHuman(this, "Andy3"), {-770, 10, 650});
    LevelScene::placeBody(LevelScene::findHuman(this, "Smith"), {-610, 10, 650});
    LevelScene::placeBody(LevelScene::findHuman(this, "Mary"), {-780, 10, 790}, {0, 90, 0});
    LevelScene::placeBody(LevelScene::findHuman(this, "Julia"), {-650, 10, 790}, {0, 180, 0});

    // The cast is unchecked and rests on createGameAction returning a LevelActionCompany; with
    // another action type the controller assignments below would be undefined behaviour.
    auto* action = static_cast<LevelActionCompany*>(gameAction());
    if (auto* sun = LevelScene::find<Sun_S>(this, "Sun_S"); sun && sun->sunSprite3D()) {
        wk::Mesh* s = sun->sunSprite3D();
        s->setPosition(kSunAt);
        s->setRotationX(-120);
        // Only width and height are set; z keeps the scale the sprite already has.
        s->setScale({4096, 4096, s->scale().z});
        // The action owns the controller, and assigning a new one destroys the one it held before.
        action->sunController = spriteController(s);
    }
    if (auto* moon = LevelScene::find<Moon_S>(this, "Moon_S"); moon && moon->moonSprite3D()) {
        wk::Mesh* s = moon->moonSprite3D();
        // The sun's place mirrored through the origin, (0, -20000, -34641), so the moon starts
        // below the horizon while the sun is up. Its X rotation of -300 is likewise the sun's -120
        // less a half turn.
        s->setPosition(-kSunAt);
        s->setRotationX(-300);
        s->setScale({2048, 2048, s->scale().z});
        action->moonController = spriteController(s);
        // The level opens at minute 480, which isNight counts as day (360 to 1080), so the moon
        // starts hidden.
        s->setVisible(false);
    }
    if (auto* lab = LevelScene::find<Lab>(this, "Lab")) place(lab->labMesh(), {0, 10, 0});
    // The mesh is tested along with the clock because scaleBy is called on it directly.
    if (auto* clock = LevelScene::find<Clock>(this, "Clock"); clock && clock->clockMesh()) {
        clock->clockMesh()->scaleBy(2);
        place(clock->clockMesh(), {0, 10, 900}, 90);
        // Winds the animation forward from its start to the opening hour; the time clock below
        // gets the same advance, so both show one time.
        if (clock->animator()) clock->animator()->deltaUpdate(kClockStartMs);
    }
    if (auto* lamp = LevelScene::find<Desklamp>(this, "Desklamp")) place(lamp->desklampMesh(), {-750, 86, 680}, 180);
    if (auto* machine = LevelScene::find<Attendancemachine>(this, "Attendancemachine"); machine && machine->attendancemachineMesh()) {
        place(machine->attendancemachineMesh(), {875, 130, -1008}, -90);
        if (machine->animator()) machine->animator()->deltaUpdate(kClockStartMs);
    }
    // Height 86 is the lamp's height as well, 76 above the lab's origin at 10; the rotations turn
    // each notebook to its own side of the desks.
    const struct {
        const char* name;
        glm::dvec3 at;
        double rotationY;
    } notebooks[] = {
        {"Notebook1", {-800, 86, 680}, 0},
        {"Notebook2", {-640, 86, 680}, 0},
        {"Notebook3", {-760, 86, 800}, 90},
        {"Notebook4", {-640, 86, 760}, 180},
    };
    for (const auto& n : notebooks)
        if (auto* notebook = LevelScene::find<Notebook>(this, n.name)) place(notebook->notebookMesh(), n.at, n.rotationY);

    HumanPlayer* jack = LevelScene::findHuman(this, "Jack");
    // Jack and the cup are put in place now, 50 apart along z, but hidden, so that revealing them
    // later is only a change of visibility.
    LevelScene::placeBody(jack, {730, 10, -900});
    LevelScene::setBodyVisible(jack, false);
    if (auto* cup = LevelScene::find<PrizeCup>(this, "Cup"); cup && cup->prizecupMesh()) {
        cup->prizecupMesh()->scaleBy(1.75);
        place(cup->prizecupMesh(), {730, 10, -850});
        cup->prizecupMesh()->setVisible(false);
    }

    // The day cycle drives light0 and light1 from the first tick; light2 stays dark.
    if (auto* light = LevelScene::find<GameSceneLight>(this, GameSceneLight::UNIQUE_NAME)) {
        // Only light0's ambient is cleared; its diffuse value stays as the light object set it.
        light->light0()->ambient = 0;
        light->light1()->diffuse = 0;
        light->light1()->ambient = 0;
        light->light2()->diffuse = 0;
        light->light2()->ambient = 0;
    }

    // Follows the placing of the bodies, since the camera is set by reference to Andy3.
    LevelScene::placeCamera(this, "Andy3", 300);
    // Jack is left out: he has no desk and stands by the cup.
    for (const char* name : {"Andy3", "Smith", "Mary", "Julia"}) LevelScene::sit(LevelScene::findHuman(this, name));
}
