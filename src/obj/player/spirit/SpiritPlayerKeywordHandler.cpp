/*
 * Maps command words onto the level, the game, the camera controller and the spirit's requests.
 * handleKeyword tests the keywords in a fixed order and returns at the first match, so the order
 * decides when words hold several. The role commands share handleRole, which takes the request
 * method and the fallback names. Roles and screens are only requested here and served at the
 * spirit's tick end, while camera speeds change at once.
 */
#include "obj/player/spirit/SpiritPlayerKeywordHandler.h"

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "obj/base/FocusableGameObject.h"
#include "obj/player/spirit/CameraMovementController.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "say/GameSayManager.h"
#include "say/Keyword.h"

namespace {

// The delay passed with a level step; replay and the test jump pass 0 instead.
constexpr int kLevelStepDelay = 5000;

}  // namespace

bool SpiritPlayerKeywordHandler::handleRole(const std::string& words,
                                            void (SpiritPlayer::*request)(const std::string&),
                                            const std::string& first, const std::string& second,
                                            const std::string& third) {
    const std::string param = Keyword::getKeywordParam(words);
    if (!param.empty()) {
        GameObjectManager* manager = spiritPlayer_->gameLevel()->gameObjectManager();
        // A name that matches nothing requests nothing, and the fallbacks are not tried, so the
        // command cannot act on an object the words did not mean. It still counts as handled.
        if (auto* named = manager->findByAnyName<FocusableGameObject>(param)) (spiritPlayer_->*request)(named->uniqueName());
        return true;
    }
    // The first name that is set wins: a free command without a parameter, with no control target,
    // "x" watched and "y" in attention, frees "x".
    for (const std::string* name : {&first, &second, &third}) {
        if (!name->empty()) {
            (spiritPlayer_->*request)(*name);
            break;
        }
    }
    return true;
}

bool SpiritPlayerKeywordHandler::handleKeyword(const std::string& words) {
    const std::string* w = &words;
    const auto has = [w](const char* keyword) { return Keyword::bHasKeywordOf(w, keyword); };
    GameLevel* level = spiritPlayer_->gameLevel();
    MainGame* game = level->game();
    CameraMovementController* camera = spiritPlayer_->cameraMovementController();
    const int current = level->currentIndex();
    // Fills the unused fallback place of handleRole, which skips empty names.
    static const std::string kNone;

    if (has(Keyword::Test)) {
        // The last level has no next one.
        if (game->isGameLevelIndex(current + 1)) game->requestToBeCurrent(current + 1, {}, true, 0);
        return false;
    }
    if (has(Keyword::Do_Something_1)) {
        if (camera) camera->doIncreaseSpeed();
        return true;
    }
    if (has(Keyword::Do_Something_2)) {
        if (camera) camera->doDecreaseSpeed();
        return true;
    }
    if (has(Keyword::Video)) return spiritPlayer_->requestToVideoMgr(), true;
    if (has(Keyword::Picture)) return spiritPlayer_->requestToPictureMgr(), true;
    if (has(Keyword::Story)) return spiritPlayer_->requestToStoryMgr(), true;
    if (has(Keyword::Pause)) return level->requestLevelPause(), true;
    if (has(Keyword::Resume)) return level->requestLevelResume(), true;
    if (has(Keyword::Replay)) {
        game->requestToBeCurrent(current, {}, true, 0);
        return true;
    }
    if (has(Keyword::Level_Increase) || has(Keyword::Level_Decrease)) {
        // Steps count from a level request that is still waiting, so repeated steps add up. On
        // level 3 with level 4 waiting, an increase asks for level 5 if the unlocked index is at
        // least 5, and a decrease asks for level 3. At either end nothing is requested, but the
        // keyword counts as found.
        const int b = game->levelRequestDelayIndex() >= 0 ? game->levelRequestDelayIndex() : current;
        if (has(Keyword::Level_Increase)) {
            if (b < game->loadUnlockLevelIndex()) game->requestToBeCurrent(b + 1, {}, true, kLevelStepDelay);
        } else if (b > 0) {
            game->requestToBeCurrent(b - 1, {}, true, kLevelStepDelay);
        }
        return true;
    }
    if (has(Keyword::Time_Stop)) return level->requestLevelTimeStop(), true;
    if (has(Keyword::Time_In)) return level->requestLevelTimeIn(), true;
    if (has(Keyword::Build)) return spiritPlayer_->requestToObjectMgr(), true;

    // References to the live role names; they stay unchanged during the calls below, because a
    // request fills a separate slot until the tick end.
    const std::string& a = spiritPlayer_->ref_AttentionFGOName();
    const std::string& wt = spiritPlayer_->ref_WatchFGOName();
    const std::string& c = spiritPlayer_->ref_ControlFGOName();
    // A role is left out of its own fallbacks, since asking for the present holder again would
    // change nothing. Free lists all three, control first.
    if (has(Keyword::Attention_)) return handleRole(words, &SpiritPlayer::requestToAttention, c, wt, kNone);
    if (has(Keyword::Watch_)) return handleRole(words, &SpiritPlayer::requestToWatch, c, a, kNone);
    if (has(Keyword::Control_)) return handleRole(words, &SpiritPlayer::requestToControl, wt, a, kNone);
    if (has(Keyword::Free_)) return handleRole(words, &SpiritPlayer::requestToFree, c, wt, a);
    if (has(Keyword::Rename_)) {
        const std::string param = Keyword::getKeywordParam(words);
        GameObject* target = level->gameObjectManager()->findByName(a);
        // Renaming changes the nickname, while the roles refer to objects by unique name.
        if (target && !a.empty() && !param.empty()) target->renameNickname(param);
        return true;
    }
    if (has(Keyword::Set_Camera_Move_Speed_) || has(Keyword::Set_Camera_Rotate_Speed_)) {
        double v = 0;
        // If no usable number can be read, the speed stays as it was and the command still counts
        // as found.
        if (camera && Keyword::readNonZeroParam(words, v)) {
            if (has(Keyword::Set_Camera_Move_Speed_)) camera->setMoveCameraSpeed(v);
            else camera->setRotateCameraSpeed(v);
        }
        return true;
    }
    if (has(Keyword::Speed_Increase)) {
        if (camera) camera->doIncreaseSpeed();
        return true;
    }
    if (has(Keyword::Speed_Decrease)) {
        if (camera) camera->doDecreaseSpeed();
        return true;
    }
    if (has(Keyword::Set_Language_English)) return level->gameSayManager()->setToEnglish(), true;
    if (has(Keyword::Set_Language_Native)) return level->gameSayManager()->setToNative(), true;
    return false;
}
