/*
 * Drives a rocket launch as a chain of event handlers, while the tick itself does no more than
 * test for the win. The fire button starts the first stage, the end of each stage starts the next,
 * and the end of the third sets the capsule and the lunar module loose. No launch state is kept
 * here: handlers look up their objects by name and read the rocket's and the arms' own state.
 * Missing objects make a handler skip a step or return.
 */
#include "level/spaceshuttle/LevelActionSpaceShuttle.h"

#include "game/GameEvent.h"
#include "game/GameLevel.h"
#include "gameobject/Apollo.h"
#include "gameobject/LunarModule.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/SaturnV.h"
#include "gameobject/Sun_S.h"
#include "gameobject/TowerArms.h"
#include "level/common/GameLevelSentence.h"
#include "level/common/LevelScene.h"
#include "level/spaceshuttle/LevelSentenceSpaceshuttle_en.h"
#include "obj/environment/GameTerrain.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TerrainMesh.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace {

// Accepts null, so the handlers can pass on a mesh that may not exist.
void show(wk::SceneNode* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Puts node at a scene position, whatever its parent.
void moveToScene(wk::SceneNode* node, const glm::dvec3& at) {
    if (!node) return;
    // The inverse of the parent's frame turns the scene point into the parent's coordinates, with
    // w = 1 so that translation counts. Under a parent shifted by (0, 100, 0), the target (0,
    // 512000, 0) becomes a local (0, 511900, 0). The frame must be invertible, so no axis may be
    // scaled to zero.
    node->setPosition(glm::dvec3(glm::inverse(node->parentFrame()) * glm::dvec4(at, 1.0)));
}

}  // namespace

LevelActionSpaceShuttle::LevelActionSpaceShuttle(GameLevel* gameLevel)
    : LevelActionWin(gameLevel, std::make_unique<LevelSentenceSpaceshuttle_en>(gameLevel)) {}

void LevelActionSpaceShuttle::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
    levelSentence_->sessionTT();
    // Once this returns true the win test below is skipped for the tick.
    if (runWinFrame()) return;
    auto* cup = LevelScene::find<PrizeCup>(gameLevel_, "Cup");
    HumanPlayer* andy = LevelScene::findHuman(gameLevel_, "Andy3_OP");
    winIfHolding(cup ? cup->prizecupMesh() : nullptr, andy ? andy->bodyMesh() : nullptr);
}

void LevelActionSpaceShuttle::onApolloEnter(const GameEvent&) {
    auto* apollo = LevelScene::find<Apollo>(gameLevel_, "Apollo");
    wk::Mesh* capsule = apollo ? apollo->apollMesh() : nullptr;
    if (!capsule) return;
    // The newcomer is taken to be the capsule's last child, so this has to run before anything
    // else is attached. A null or foreign child makes the casts give null and the handler return.
    auto* entity = dynamic_cast<wk::Entity*>(capsule->lastChild());
    auto* rider = entity ? dynamic_cast<HumanPlayer*>(entity->owner()) : nullptr;
    if (!rider) return;
    LevelScene::sit(rider);
    // Freed by unique name, after the rider has been seated.
    if (SpiritPlayer* spirit = gameLevel_->gameObjectManager()->getSpiritPlayer()) spirit->requestToFree(rider->uniqueName());
}

void LevelActionSpaceShuttle::onTouchEndArmsAwayButton(const GameEvent&) {
    if (auto* arms = LevelScene::find<TowerArms>(gameLevel_, "TowerArms")) arms->startMove();
}

void LevelActionSpaceShuttle::onTouchEndFireSaturnVButton(const GameEvent&) {
    auto* rocket = LevelScene::find<SaturnV>(gameLevel_, "SaturnV");
    auto* apollo = LevelScene::find<Apollo>(gameLevel_, "Apollo");
    // A fireState other than 0 means the launch has begun, so pressing the button again does
    // nothing.
    if (!rocket || !apollo || !apollo->apollMesh() || rocket->fireState != 0) return;
    for (const char* astronaut : {"Andy3_OP", "Julia_OP"}) {
        HumanPlayer* human = LevelScene::findHuman(gameLevel_, astronaut);
        // The parent must be the capsule's mesh itself: an astronaut who is missing, or attached
        // to something else, blocks the launch.
        if (!human || human->bodyMesh()->parent() != apollo->apollMesh()) return;
    }
    rocket->fireRocket1();
    if (SpiritPlayer* spirit = gameLevel_->gameObjectManager()->getSpiritPlayer()) spirit->requestToWatch("Andy3_OP");
    // Retracts the arms if that was not done by their own button; the state test keeps arms
    // already set moving from being started twice.
    if (auto* arms = LevelScene::find<TowerArms>(gameLevel_, "TowerArms"); arms && arms->armState() == 0) arms->startMove();
}

void LevelActionSpaceShuttle::onRocket1End(const GameEvent&) {
    if (auto* rocket = LevelScene::find<SaturnV>(gameLevel_, "SaturnV")) rocket->fireRocket2();
}

void LevelActionSpaceShuttle::onRocket2End(const GameEvent&) {
    auto* rocket = LevelScene::find<SaturnV>(gameLevel_, "SaturnV");
    if (!rocket) return;
    if (auto* sun = LevelScene::find<Sun_S>(gameLevel_, "Sun")) show(sun->sunSprite3D(), true);
    // The stage is still inside the rocket's hierarchy, so its scene target is converted to local
    // coordinates. The move comes before fireRocket3(), which then starts from the space layer.
    moveToScene(rocket->rocket3_mesh, {SPACE_X, SPACE_Y, SPACE_Z});
    if (auto* terrain = LevelScene::find<GameTerrain>(gameLevel_, GameTerrain::UNIQUE_NAME)) show(terrain->terrain(), false);
    rocket->fireRocket3();
}

void LevelActionSpaceShuttle::onRocket3End(const GameEvent&) {
    auto* rocket = LevelScene::find<SaturnV>(gameLevel_, "SaturnV");
    if (!rocket) return;
    auto* cup = LevelScene::find<PrizeCup>(gameLevel_, "Cup");
    auto* apollo = LevelScene::find<Apollo>(gameLevel_, "Apollo");
    auto* module = LevelScene::find<LunarModule>(gameLevel_, "LunarModule");
    wk::Mesh* capsule = apollo ? apollo->apollMesh() : nullptr;
    wk::Mesh* moduleMesh = module ? module->lunarmoduleMesh() : nullptr;
    show(cup ? cup->prizecupMesh() : nullptr, true);
    // The order matters: the capsule leaves the rocket for the scene first, then the module is
    // hung under the capsule and so moves along with it. Both are off the stack before fireOver()
    // ends the rocket's part.
    if (capsule) gameLevel_->scene().attach(*capsule, true);
    if (capsule && moduleMesh) capsule->attach(*moduleMesh, true);
    rocket->fireOver();
    // Shown once it hangs under the capsule, so it does not appear at its former place.
    show(moduleMesh, true);
    if (module) module->fireRotate();
    if (apollo) apollo->fireApollo();
}
