/*
 * Adds two speed keywords to those of the base handler. Matching text scales both maximum
 * velocities of the movement controller, and a message appears only while the picture is under
 * control; anything else goes on to the base class.
 */
#include "obj/player/script/picture/PictureScriptPlayerKeywordHandler.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/picture/PictureScriptPlayer.h"
#include "platform/text/Format.h"

PictureScriptPlayerKeywordHandler::PictureScriptPlayerKeywordHandler(PictureScriptPlayer* picture)
    : ScriptPlayerKeywordHandler(picture), picture_(picture) {}

bool PictureScriptPlayerKeywordHandler::handleKeyword(const std::string& words) {
    auto has = [&](const char* k) { return words.find(k) != std::string::npos; };
    // The faster pair is tested first and each match returns, so text holding both "[speed+]" and
    // "[speed-]" only speeds up.
    if (has("[do something 1]") || has("[speed+]")) {
        scaleSpeeds(SPEED_UP);
        return true;
    }
    if (has("[do something 2]") || has("[speed-]")) {
        scaleSpeeds(SLOW_DOWN);
        return true;
    }
    return ScriptPlayerKeywordHandler::handleKeyword(words);
}

void PictureScriptPlayerKeywordHandler::scaleSpeeds(double factor) {
    ScriptPlayerMovementController* mover = movementController();
    if (!mover) return;
    mover->setMaxMoveVelocity(mover->maxMoveVelocity() * factor);
    mover->setMaxRotateVelocity(mover->maxRotateVelocity() * factor);
    // The velocities are already changed here, so a replay without control still takes effect,
    // just silently. One step up and one down don't cancel: 8 becomes 8.5, then 7.96875.
    if (picture_->focusUsage() != FocusableGameObject::FOCUSUSAGE_CONTROL) return;
    GameLevel* level = picture_->gameLevel();
    GameInfoManager* info = level && level->game() ? level->game()->gameInfoManager() : nullptr;
    if (info)
        info->setRenderDialog("Move Speed to " + wk::Format::fixed2(mover->maxMoveVelocity()) + "\nRotate Speed to " +
                              wk::Format::fixed2(mover->maxRotateVelocity()));
}
