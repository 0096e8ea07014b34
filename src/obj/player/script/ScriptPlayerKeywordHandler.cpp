/*
 * Matches words against a fixed series of keywords and passes the first match on to the script
 * manager or to the player's movement controller. The return value says that a keyword was
 * recognised, not that anything changed, so derived handlers can stop looking once it is true.
 */
#include "obj/player/script/ScriptPlayerKeywordHandler.h"

#include "game/GameLevel.h"
#include "obj/player/script/IScriptPlayer.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "say/Keyword.h"
#include "script/GameScriptManager.h"

#include <functional>

ScriptPlayerMovementController* ScriptPlayerKeywordHandler::movementController() const {
    return scriptPlayer_ ? scriptPlayer_->playerMovementController() : nullptr;
}

bool ScriptPlayerKeywordHandler::handleKeyword(const std::string& words) {
    const std::string* w = &words;
    // Tested before the controller is fetched, since dropping recorded input does not need a
    // mover.
    if (Keyword::bHasKeywordOf(w, Keyword::Remove_Future_Control)) {
        if (GameLevel* level = scriptPlayer_->gameLevel(); level && level->gameScriptManager())
            level->gameScriptManager()->removeInputScriptFromNowOn(scriptPlayer_->uniqueName());
        return true;
    }
    using Setter = void (ScriptPlayerMovementController::*)(double);
    struct Row {
        const char* keyword;
        Setter set;
    };
    // Row order decides when the words hold several keywords: with both move speed and rotate
    // speed present, only the move speed is set.
    static constexpr Row kNumbers[] = {
        {Keyword::Set_Move_Speed_, &ScriptPlayerMovementController::setMaxMoveVelocity},
        {Keyword::Set_Rotate_Speed_, &ScriptPlayerMovementController::setMaxRotateVelocity},
        {Keyword::Set_Move_Acceleration_, &ScriptPlayerMovementController::setMoveAcceleration},
        {Keyword::Set_Rotate_Acceleration_, &ScriptPlayerMovementController::setRotateAcceleration},
    };
    ScriptPlayerMovementController* controller = movementController();
    for (const Row& row : kNumbers) {
        if (!Keyword::bHasKeywordOf(w, row.keyword)) continue;
        double v = 0;
        // Without a controller or a usable number the old value stays, yet the words still count
        // as handled.
        if (controller && Keyword::readNonZeroParam(words, v)) std::invoke(row.set, controller, v);
        return true;
    }
    if (Keyword::bHasKeywordOf(w, Keyword::Set_MODE_Fly)) {
        if (controller) controller->setMode(ScriptPlayerMovementController::MODE_FLY);
        return true;
    }
    if (Keyword::bHasKeywordOf(w, Keyword::Set_MODE_Ground)) {
        if (controller) controller->setMode(ScriptPlayerMovementController::MODE_GROUND);
        return true;
    }
    return false;
}
