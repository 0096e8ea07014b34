/*
 * Runs a truck with two independent modes, each toggled by a button on its body and both served by
 * one tick registration. Input under control is written to the level's script under the truck's
 * name; driveStep reads it back from there, so live driving and replay share one path. Each drive
 * tick also refreshes which entities ride along. workStep measures how far the body has moved
 * since the last tick and turns and grows the ball by it. The focus methods move the level camera
 * onto the body and back to the scene.
 */
#include "gameobject/MoonTruck.h"

#include "game/GameEvent.h"
#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "obj/world/button/GameButton.h"
#include "platform/anim/UVAnimation.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"
#include "say/GameSayManager.h"
#include "script/GameScriptManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {
constexpr double kTickMs = 40.0;
constexpr const char* kFaster = "[do something 1]";
constexpr const char* kSlower = "[do something 2]";
const glm::dvec3 kCameraPlace{0, 750, -750};
constexpr double kBallY = 155.0;
// The ball's distance ahead at birth; workStep adds the ball's current scale to it.
constexpr double kBallAhead = 500.0;
// Recorded key orders.
enum Key { W = 0, A = 1, S = 2, D = 3, I = 4, J = 5, K = 6, L = 7 };
}  // namespace

MoonTruck::MoonTruck(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : FocusableGameObject(std::move(uniqueName), gameLevel, std::move(nickName)),
      driveButton_(std::make_unique<GameButton>(uniqueName_ + DRIVE_BUTTON_SUFFIX, gameLevel_)),
      workButton_(std::make_unique<GameButton>(uniqueName_ + WORK_BUTTON_SUFFIX, gameLevel_)),
      kit_(*this, gameLevel_) {
    kit_.request({"g_moontruck.awd", "t_moontruck.atf", "t_moontruckemitter.atf", "t_moontruckworkball.atf"});
}

// The listeners capture this, so they are disconnected before the buttons that call them are
// destroyed.
MoonTruck::~MoonTruck() {
    driveConnection_ = {};
    workConnection_ = {};
    driveButton_.reset();
    workButton_.reset();
}

wk::Entity* MoonTruck::getMainEntity() { return body_; }
wk::Entity* MoonTruck::playerEntity() { return body_; }
wk::CollisionShape* MoonTruck::blockCollisionElement() { return block_; }

void MoonTruck::actOnBirth() {
    FocusableGameObject::actOnBirth();
    const bool driveBorn = kit_.bear(*driveButton_);
    const bool workBorn = kit_.bear(*workButton_);
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    body_ = kit_.mesh(kit_.geometry("moontruck_geom"), materials->getMat_Common_DifTex(), kit_.settingFor("t_moontruck"),
                      wk::BoundingVolume::Kind::Box, true);
    // Everything below hangs on the body, so birth stops here without it. The controller and ball
    // then stay null and the buttons have no listeners, which is why the click handlers and the
    // tick test body_ first.
    if (!body_) {
        kit_.reportMissing();
        return;
    }
    addToScene(*body_);
    controller_ = std::make_unique<ScriptPlayerMovementController>(this);
    controller_->setMaxMoveVelocity(MAX_MOVE_VELOCITY);

    // Alpha, repeat, common light: the emitter's and the ball's own materials.
    emitterSetting_ = kit_.settingFor("t_moontruckemitter");
    emitter_ = kit_.mesh(kit_.geometry("moontruckemitter_geom"), materials->createSimpleGameMaterail(true, true, true),
                         emitterSetting_, wk::BoundingVolume::Kind::Box, false);
    if (emitter_) {
        CatalogueKit::addChild(body_, emitter_, {0, 0, 0});
        // Hidden until drive mode is switched on; the ball below likewise waits for work mode.
        emitter_->setVisible(false);
        emitterFlow_.start(emitterSetting_, "emit", {0, 0, 1, 1, 0, 5000}, {0, 1, 1, 1, 0, 0});
    }
    ballSetting_ = kit_.settingFor("t_moontruckworkball");
    ballSetting_->colorTransform = {};
    ball_ = kit_.mesh(BackdropParts::unitSphere(gameLevel_, kit_), materials->createSimpleGameMaterail(true, true, true),
                      ballSetting_, wk::BoundingVolume::Kind::Box, false);
    CatalogueKit::addChild(body_, ball_, {0, kBallY, kBallAhead});
    ball_->setScale(glm::dvec3(BALL_START_SCALE));
    ball_->setVisible(false);
    ballFlow_.start(ballSetting_, "collect", {0, 0, 1, 1, 0, 400}, {1, 0, 1, 1, 0, 0});

    block_ = kit_.capsule(body_, {0, 100, -320}, {0, 100, 320}, 80, GameCollisionManager::COLLISION_CHANNEL_BLOCK);
    // Each shape has its own channel: the capsule blocks, this sphere is the zone ridersIn
    // searches for riders, and the ball's sphere is for touch.
    seat_ = kit_.sphere(body_, {0, 200, 0}, 120, GameCollisionManager::COLLISION_CHANNEL_ATTACH);
    ballCollision_ = kit_.sphere(ball_, {0, 0, 0}, BALL_RADIUS, GameCollisionManager::COLLISION_CHANNEL_TOUCH);
    kit_.path(body_, "moontruckpath_geom", true);

    if (driveBorn) {
        CatalogueKit::hang(body_, driveButton_->buttonMesh(), {43, 282, -48}, {0, 0, 45});
        driveConnection_ =
            driveButton_->addEventListener(GameButton::TRIGGER_END, [this](const GameEvent& e) { onClickDriveButton(e); });
    }
    if (workBorn) {
        CatalogueKit::hang(body_, workButton_->buttonMesh(), {-43, 282, -48}, {0, 0, -45});
        workConnection_ =
            workButton_->addEventListener(GameButton::TRIGGER_END, [this](const GameEvent& e) { onClickWorkButton(e); });
    }
    kit_.reportMissing();
}

void MoonTruck::onClickDriveButton(const GameEvent&) {
    if (!body_) return;
    if (bDrive) {
        bDrive = false;
        if (emitter_) emitter_->setVisible(false);
        // Work mode needs the same ticks, so they stop only when both modes are off; ceaseWork
        // makes the matching test for drive mode.
        if (!bWork) unRegisterActing();
    } else {
        bDrive = true;
        if (emitter_) emitter_->setVisible(true);
        registerActing();
    }
}

void MoonTruck::onClickWorkButton(const GameEvent&) {
    if (!body_) return;
    if (bWork) {
        ceaseWork();
        return;
    }
    bWork = true;
    ball_->setVisible(true);
    // ceaseWork leaves the ball as it was, so size and colour are put back here, at the start of
    // each new run.
    ball_->setScale(glm::dvec3(BALL_START_SCALE));
    ballSetting_->colorTransform.redOffset = 0.0;
    registerActing();
    // The starting point for workStep's first measurement; without it, the distance from wherever
    // work last stopped would count as rolling.
    const glm::dvec3 at = body_->scenePosition();
    workAtX = at.x;
    workAtZ = at.z;
}

void MoonTruck::ceaseWork() {
    bWork = false;
    if (ball_) ball_->setVisible(false);
    if (!bDrive) unRegisterActing();
}

// Records the current key state under the truck's name for driveStep to read. The input counts as
// handled even when the level has no script manager.
bool MoonTruck::handleGameOpt() {
    if (GameScriptManager* scripts = gameLevel_->gameScriptManager()) scripts->updateInputScriptForOptForNow(uniqueName_);
    return true;
}

bool MoonTruck::handleInputWords() {
    GameScriptManager* scripts = gameLevel_->gameScriptManager();
    GameSayManager* say = gameLevel_->gameSayManager();
    const std::string* w = say ? say->inputWords() : nullptr;
    if (!scripts || !w) return false;
    // Words without a speed marker are neither recorded nor claimed: false tells the caller that
    // they were not handled here.
    if (w->find(kFaster) == std::string::npos && w->find(kSlower) == std::string::npos) return false;
    scripts->updateInputScriptForSayForNow(uniqueName_, w);
    return true;
}

// Without a ball, pos keeps the value the caller gave it.
void MoonTruck::populateFocusPosition(glm::dvec3& pos) {
    if (ball_) pos = ball_->scenePosition();
}

wk::SceneNode* MoonTruck::levelCamera() const {
    SpiritPlayer* spirit = gameLevel_->gameObjectManager() ? gameLevel_->gameObjectManager()->getSpiritPlayer() : nullptr;
    return spirit ? spirit->camera() : nullptr;
}

void MoonTruck::notifyCheckFocusUsage() {
    // Read before the base call, which may change the usage, so that the test at the end can tell
    // newly gained control from control that goes on.
    const int before = _focusUsage;
    FocusableGameObject::notifyCheckFocusUsage();
    wk::SceneNode* camera = levelCamera();
    if (!camera || !body_) return;
    const bool inside = camera->isInSubtreeOf(*body_);
    if (_focusUsage == FOCUSUSAGE_NONE || _focusUsage == FOCUSUSAGE_ATTENTION) {
        // The camera goes back to the scene only if it is under this body, so one that has since
        // moved elsewhere is left alone.
        if (inside) gameLevel_->scene().attach(*camera, true);
        return;
    }
    // Watched or controlled: the camera rides on the body, turning with it but not scaled.
    if (!inside) body_->attach(*camera, true, -1, wk::ParentMode::PositionRotation);
    // Watching puts the camera back in place on every call. Control does so only on entry, so a
    // view changed while driving is not reset by later checks.
    if (_focusUsage == FOCUSUSAGE_WATCH || before != FOCUSUSAGE_CONTROL) {
        camera->setPosition(kCameraPlace);
        camera->lookAt(ball_->position());
    }
}

bool MoonTruck::keepsChild(const wk::SceneNode* node) const {
    if (node == emitter_ || node == ball_ || node == levelCamera()) return true;
    if (node == driveButton_->buttonMesh() || node == workButton_->buttonMesh()) return true;
    auto* common = gameLevel_->gameObjectManager()
                       ? dynamic_cast<GOCommonElement*>(gameLevel_->gameObjectManager()->getGOCommonElement())
                       : nullptr;
    return common && (node == common->labelAttention() || node == common->labelWatch() || node == common->labelControl());
}

void MoonTruck::ridersOut() {
    // Attaching a child to the scene takes it off the body's list, so the loop runs from the end
    // to keep the remaining indices valid. With no children it does not run at all.
    for (std::size_t i = body_->childCount(); i-- > 0;) {
        wk::SceneNode* child = body_->child(i);
        if (!keepsChild(child)) gameLevel_->scene().attach(*child, true);
    }
}

void MoonTruck::ridersIn() {
    // The vector is a member reused on every tick, so last tick's hits must be cleared first.
    found_.clear();
    gameLevel_->gameCollisionManager()->checkCollision(*seat_, GameCollisionManager::COLLISION_CHANNEL_ATTACH, &found_);
    for (wk::CollisionShape* s : found_) {
        wk::Entity* rider = s->entity();
        // The truck's own shapes may be among the hits and must not be attached to itself. The
        // parent test also keeps a rider found through two shapes from being attached twice.
        if (rider && rider != body_ && rider->parent() != body_) body_->attach(*rider, true);
    }
}

void MoonTruck::showSpeed() {
    // A replay changes the speed too, but the message is only for a player who is in control.
    if (_focusUsage != FOCUSUSAGE_CONTROL) return;
    GameInfoManager* info = gameLevel_->game() ? gameLevel_->game()->gameInfoManager() : nullptr;
    if (!info) return;
    char text[96];
    std::snprintf(text, sizeof text, "Move Speed to %.2f\nRotate Speed to %.2f", controller_->maxMoveVelocity(),
                  controller_->maxRotateVelocity());
    info->setRenderDialog(text);
}

// Riders are released and gathered again before the truck moves, so whoever has left the seat zone
// stays behind and whoever stands in it is carried.
void MoonTruck::driveStep() {
    ridersOut();
    ridersIn();
    GameScriptManager* scripts = gameLevel_->gameScriptManager();
    // A truck never recorded replays nothing; asking would make it an empty script.
    const bool recorded = scripts && scripts->levelInputScript_d().count(uniqueName_) != 0;
    const std::string* words = recorded ? scripts->getInputScriptSayForNow(uniqueName_) : nullptr;
    // If both markers are present, faster wins. The steps multiply and are not exact opposites:
    // from 20, faster gives 21.25, and slower then gives 19.921875.
    if (words && words->find(kFaster) != std::string::npos) {
        controller_->setMaxMoveVelocity(controller_->maxMoveVelocity() * 1.0625);
        controller_->setMaxRotateVelocity(controller_->maxRotateVelocity() * 1.03125);
        showSpeed();
    } else if (words && words->find(kSlower) != std::string::npos) {
        controller_->setMaxMoveVelocity(controller_->maxMoveVelocity() * 0.9375);
        controller_->setMaxRotateVelocity(controller_->maxRotateVelocity() * 0.96875);
        showSpeed();
    }
    // With nothing recorded all eight stay false, and the controller is still called with no key
    // held.
    bool down[8] = {};
    for (int k = 0; recorded && k < 8; ++k) down[k] = scripts->bInputScriptOptDownForNow(uniqueName_, k);
    // The arguments pair opposite keys, W with S and J with L, which is not the order of the enum;
    // hence the named indices.
    controller_->moveByOpt(down[W], down[S], down[A], down[D], down[I], down[K], down[J], down[L]);
    emitterFlow_.advance(kTickMs);
}

void MoonTruck::workStep() {
    ballFlow_.advance(kTickMs);
    const double s = ball_->scale().x;
    const glm::dvec3 at = body_->scenePosition();
    const double dx = at.x - workAtX;
    const double dz = at.z - workAtZ;
    constexpr double toDegrees = 180.0 / std::numbers::pi;
    // Sideways travel turns the ball about z and travel along z turns it about x. One unit of
    // travel gives about 57.3 degrees, whatever the ball's size.
    if (dx != 0.0) ball_->rotate({0, 0, 1}, dx * toDegrees);
    if (dz != 0.0) ball_->rotate({1, 0, 0}, dz * toDegrees);
    // Growth is a hundredth of the distance covered: a move of 3 in x and 4 in z is 5 units, so 16
    // becomes 16.05. Going from 16 to 256 takes 24000 units.
    const double grown = std::min(BALL_FULL_SCALE, s + std::sqrt(dx * dx + dz * dz) / 100.0);
    // The exact comparison is sound because std::min returns the limit itself once it is reached.
    if (grown == BALL_FULL_SCALE) ballSetting_->colorTransform.redOffset = BALL_RED_OFFSET;
    ball_->setScale(glm::dvec3(grown));
    // The centre moves ahead as the ball grows, from 516 at scale 16 to 756 at 256, which keeps
    // its near side from swelling back into the truck.
    ball_->setZ(kBallAhead + grown);
    workAtX = at.x;
    workAtZ = at.z;
}

// Both modes can run in one tick. Driving comes first, so a move made there already counts for the
// ball.
void MoonTruck::actOnTimeTick() {
    if (!body_) return;
    if (bDrive) driveStep();
    if (bWork) workStep();
}
