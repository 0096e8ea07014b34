/*
 * Runs the moon city's goal as a chain: Andy3_OP puts on the helmet he carries, the truck's full
 * work ball opens the observatories one by one, and once all are open the cup and Jack appear.
 * Holding the cup wins. The helmet button works outside the tick and, while the helmet is worn,
 * moves Andy3_OP to another height and back. State is read from the scene itself, such as the
 * helmet's parent joint or the cup's visibility, apart from the transfer flag and the stored
 * return place.
 */
#include "level/mooncity/LevelActionMoonCity.h"

#include "game/GameLevel.h"
#include "gameobject/Helmet.h"
#include "gameobject/MoonTruck.h"
#include "gameobject/Observatory.h"
#include "gameobject/PrizeCup.h"
#include "level/common/GameLevelSentence.h"
#include "level/common/LevelScene.h"
#include "level/mooncity/LevelSentenceMooncity_en.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/system/GameObjectManager.h"
#include "path/GamePathManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Material.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

LevelActionMoonCity::LevelActionMoonCity(GameLevel* gameLevel)
    : LevelActionWin(gameLevel, std::make_unique<LevelSentenceMooncity_en>(gameLevel)) {}

void LevelActionMoonCity::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
    levelSentence_->sessionTT();
    // A true result skips the goal steps for this tick.
    if (runWinFrame()) return;
    wearHelmet();
    openObservatory();
    reveal();
    auto* cup = LevelScene::find<PrizeCup>(gameLevel_, "Cup");
    HumanPlayer* andy = LevelScene::findHuman(gameLevel_, "Andy3_OP");
    winIfHolding(cup ? cup->prizecupMesh() : nullptr, andy ? andy->bodyMesh() : nullptr);
}

// Worn means attached to the head joint of Andy3_OP's body; the same body at another joint only
// means carried.
bool LevelActionMoonCity::helmetWorn() const {
    auto* helmet = LevelScene::find<Helmet>(gameLevel_, "Helmet");
    HumanPlayer* andy = LevelScene::findHuman(gameLevel_, "Andy3_OP");
    wk::Mesh* mesh = helmet ? helmet->helmetMesh() : nullptr;
    return mesh && andy && mesh->parent() == andy->bodyMesh() && mesh->parentJoint() == HEAD_JOINT;
}

void LevelActionMoonCity::wearHelmet() {
    auto* helmet = LevelScene::find<Helmet>(gameLevel_, "Helmet");
    HumanPlayer* andy = LevelScene::findHuman(gameLevel_, "Andy3_OP");
    wk::Mesh* mesh = helmet ? helmet->helmetMesh() : nullptr;
    // Goes on only for a helmet that is already on his body but not on the head, so it must be
    // picked up first and is attached once.
    if (!mesh || !andy || mesh->parent() != andy->bodyMesh() || mesh->parentJoint() == HEAD_JOINT) return;
    glm::dvec3 head;
    // Without an animator, or if the joint's position cannot be had, the helmet stays where it is
    // and the next tick tries again.
    if (!andy->skeletonAnimator() || !andy->skeletonAnimator()->getSceneSkeletonTranslation(HEAD_JOINT, *andy->bodyMesh(), head))
        return;
    if (glm::distance(head, mesh->scenePosition()) >= WEAR_DISTANCE) return;
    andy->bodyMesh()->attach(*mesh, false, HEAD_JOINT);
    // Position and rotation are now relative to the head joint; zeroing them drops the offset the
    // helmet had while carried.
    mesh->setPosition(glm::dvec3(0.0));
    mesh->setRotation(glm::dvec3(0.0));
}

void LevelActionMoonCity::openObservatory() {
    auto* truck = LevelScene::find<MoonTruck>(gameLevel_, "MoonTruck");
    if (!truck || !truck->moontruckworkballMesh() || !truck->moontruckworkballCollision() || !truck->workballSetting()) return;
    if (!truck->moontruckworkballMesh()->visible()) return;
    // An exact comparison: the ball counts as full only at this very offset, not near it.
    if (truck->workballSetting()->colorTransform.redOffset != FULL_BALL_RED_OFFSET) return;
    // The list is a member reused between ticks; clearing it keeps an old contact from opening an
    // observatory.
    collision_v.clear();
    gameLevel_->gameCollisionManager()->checkCollision(*truck->moontruckworkballCollision(),
                                                       GameCollisionManager::COLLISION_CHANNEL_BLOCK, &collision_v);
    for (const char* name : OBSERVATORY_NAMES) {
        auto* o = LevelScene::find<Observatory>(gameLevel_, name);
        // Observatories already open are passed over, so a ball touching an open one and a closed
        // one opens the closed one.
        if (!o || o->bOpened || !o->observatoryPowerCollision()) continue;
        if (std::find(collision_v.begin(), collision_v.end(), o->observatoryPowerCollision()) == collision_v.end()) continue;
        o->open();
        // The ball's work ends with the opening, and the return below limits a tick to one
        // observatory.
        truck->ceaseWork();
        return;
    }
}

void LevelActionMoonCity::reveal() {
    auto* cup = LevelScene::find<PrizeCup>(gameLevel_, "Cup");
    // The cup's own visibility is the record that this has been done, so the reveal happens once.
    if (!cup || !cup->prizecupMesh() || cup->prizecupMesh()->visible()) return;
    for (const char* name : OBSERVATORY_NAMES) {
        auto* o = LevelScene::find<Observatory>(gameLevel_, name);
        // A missing observatory counts as not open and keeps the cup hidden.
        if (!o || !o->bOpened) return;
    }
    cup->prizecupMesh()->setVisible(true);
    LevelScene::setBodyVisible(LevelScene::findHuman(gameLevel_, "Jack"), true);
}

// Works as a toggle: the first press stores where he stands and moves him to the height found at
// the same x and z, the next one brings him back to the stored place.
void LevelActionMoonCity::onTriggerEndHelmetButton(const GameEvent&) {
    if (!helmetWorn()) return;
    // Needs no null test, since helmetWorn has just found him and his body.
    HumanPlayer* andy = LevelScene::findHuman(gameLevel_, "Andy3_OP");
    wk::Mesh* body = andy->bodyMesh();
    if (_bTransfered) {
        // He is attached to the scene root before being moved, here and below, because the stored
        // place is in scene coordinates and would be misread under another parent.
        gameLevel_->scene().attach(*body);
        body->setPosition(_transferLocation);
        _bTransfered = false;
        return;
    }
    const glm::dvec3 at = body->scenePosition();
    // Only NaN means no place: the moon's ground lies near 512000, never at 0.
    const double y = gameLevel_->gamePathManager()->checkForTargetY(at.x, at.z, at.y + TRANSFER_HEIGHT, TRANSFER_UP,
                                                                   TRANSFER_DOWN, andy->hipCollisionElement());
    // Leaves him where he is with the flag unchanged, so the next press searches again.
    if (std::isnan(y)) return;
    // Stored only after a target height is found, so it is set whenever _bTransfered becomes true.
    _transferLocation = at;
    gameLevel_->scene().attach(*body);
    body->setPosition({at.x, y, at.z});
    _bTransfered = true;
}
