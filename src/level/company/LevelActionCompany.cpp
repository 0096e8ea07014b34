/*
 * Runs an office day and night against level time and checks the goal on each running tick. At
 * night, colleagues whose hands touch the attendance machine leave, Andy3's touch lights the lamp,
 * and a lit lamp with nobody left reveals the cup and Jack. Day and night also choose which of sun
 * and moon is shown and how bright the lights are. The steps are linked by scene state, such as
 * the lamp's material and the cup's visibility, not by a separate stage counter.
 */
#include "level/company/LevelActionCompany.h"

#include "animators/GameSkeletonAnimator.h"
#include "game/GameLevel.h"
#include "gameobject/Attendancemachine.h"
#include "gameobject/Clock.h"
#include "gameobject/Desklamp.h"
#include "gameobject/Moon_S.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/Sun_S.h"
#include "level/common/GameLevelSentence.h"
#include "level/common/LevelScene.h"
#include "level/company/LevelSentenceCompany_en.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Light.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

#include <cmath>

namespace {

constexpr double kTickMs = GameLevel::FRAME_DELTA_TIME;
// The clocks run at four times level time: a clip millisecond is a thousandth of a game minute.
constexpr double kClockStepMs = 4 * kTickMs;

// Either hand is enough. A missing human, hand or sphere counts as no touch, so callers can pass
// lookup results unchecked.
bool handTouches(HumanPlayer* human, const wk::CollisionSphere* sphere) {
    if (!human || !sphere) return false;
    const wk::CollisionSphere* hands[] = {human->lHandCollisionElement(), human->rHandCollisionElement()};
    for (const wk::CollisionSphere* hand : hands)
        if (hand && sphere->touchesSphere(*hand)) return true;
    return false;
}

void show(wk::Mesh* mesh, bool visible) {
    if (mesh) mesh->setVisible(visible);
}

}  // namespace

LevelActionCompany::LevelActionCompany(GameLevel* gameLevel)
    : LevelActionWin(gameLevel, std::make_unique<LevelSentenceCompany_en>(gameLevel)) {}

LevelActionCompany::~LevelActionCompany() = default;

int LevelActionCompany::minuteOfDay(int levelTime) {
    // The day starts at minute 480 and gains 4 minutes per second of level time: 60000 ms gives
    // 720, and 240000 ms gives 1440, which wraps to 0. A whole day lasts 360000 ms.
    return static_cast<int>(std::fmod(480.0 + levelTime * 0.001 * 4.0, 1440.0));
}

double LevelActionCompany::dayAmbient(int minute) {
    // Rises from 0 at minute 360 to 1 at 720 and falls back to 0 at 1080. Minute 480 gives a
    // third, so an ambient of about 0.62; noon gives 1.15. Outside 360 to 1080 the factor turns
    // negative, so call it for daytime only.
    const double f = minute >= 720 ? (1080 - minute) / 360.0 : (minute - 360) / 360.0;
    return 0.35 + 0.8 * f;
}

void LevelActionCompany::onTimeTick() {
    GameAction::onTimeTick();
    // The base tick above runs even while level time is stopped; the plot, the win countdown and
    // the goal logic do not.
    if (gameLevel_->bLevelTimeStopped()) return;
    levelSentence_->sessionTT();
    // Once won, the scene stays as it was in the winning tick.
    if (runWinFrame()) return;
    goalTick();
}

void LevelActionCompany::goalTick() {
    GameObjectManager* objects = gameLevel_->gameObjectManager();
    auto* light = LevelScene::find<GameSceneLight>(gameLevel_, GameSceneLight::UNIQUE_NAME);
    auto* andy3 = LevelScene::findHuman(gameLevel_, "Andy3");
    auto* machine = LevelScene::find<Attendancemachine>(gameLevel_, "Attendancemachine");
    auto* clock = LevelScene::find<Clock>(gameLevel_, "Clock");
    HumanPlayer* colleagues[] = {LevelScene::findHuman(gameLevel_, "Smith"), LevelScene::findHuman(gameLevel_, "Mary"),
                                 LevelScene::findHuman(gameLevel_, "Julia")};
    // Taken before the clock-out loop clears any entry, so it describes the start of the tick.
    const bool anyColleague = colleagues[0] || colleagues[1] || colleagues[2];
    auto* lamp = LevelScene::find<Desklamp>(gameLevel_, "Desklamp");
    auto* cup = LevelScene::find<PrizeCup>(gameLevel_, "Cup");
    auto* sun = LevelScene::find<Sun_S>(gameLevel_, "Sun_S");
    auto* moon = LevelScene::find<Moon_S>(gameLevel_, "Moon_S");
    wk::Mesh* sunMesh = sun ? sun->sunSprite3D() : nullptr;
    wk::Mesh* moonMesh = moon ? moon->moonSprite3D() : nullptr;

    // Sun and moon move first, so the light below is aimed with this tick's positions.
    if (sunController) sunController->advance(kTickMs);
    if (moonController) moonController->advance(kTickMs);
    if (machine && machine->animator()) machine->animator()->deltaUpdate(kClockStepMs);
    if (clock && clock->animator()) clock->animator()->deltaUpdate(kClockStepMs);

    const int m = minuteOfDay(gameLevel_->levelTime());
    double ambient0 = light ? light->light0()->ambient : 0.0;
    if (isNight(m)) {
        show(sunMesh, false);
        show(moonMesh, true);
        const wk::CollisionSphere* clockOut = machine ? machine->attendancemachineCollision() : nullptr;
        // Taken by reference, so that clearing the pointer changes the array and leaves no pointer
        // to a colleague who has been unregistered.
        for (HumanPlayer*& colleague : colleagues) {
            if (!handTouches(colleague, clockOut)) continue;
            objects->deathThenUnRegister(colleague);
            colleague = nullptr;
        }
        wk::Mesh* lampMesh = lamp ? lamp->desklampMesh() : nullptr;
        // The material must be non-null as well as equal; otherwise a lamp with no material and no
        // lit version would compare as switched on.
        const bool lampOn = lampMesh && lampMesh->materialSetting() && lampMesh->materialSetting() == lamp->ms_desklamp_on;
        if (lampOn) {
            ambient0 = 0.35;
            // Everyone had gone before this tick: a clock-out in this tick reveals on the next.
            wk::Mesh* cupMesh = cup ? cup->prizecupMesh() : nullptr;
            if (cupMesh && !cupMesh->visible() && !anyColleague) {
                cupMesh->setVisible(true);
                LevelScene::setBodyVisible(LevelScene::findHuman(gameLevel_, "Jack"), true);
            }
        } else {
            // The touch only swaps the material. This tick keeps the dark 0.2, and the next one
            // finds the lamp lit and uses 0.35.
            if (lampMesh && lamp->ms_desklamp_on && handTouches(andy3, lamp->desklampCollision()))
                lampMesh->setMaterialSetting(lamp->ms_desklamp_on);
            ambient0 = 0.2;
        }
        if (light && sunMesh) light->light1()->lookAt(sunMesh->scenePosition());
    } else {
        show(moonMesh, false);
        show(sunMesh, true);
        ambient0 = dayAmbient(m);
        if (light && moonMesh) light->light1()->lookAt(moonMesh->scenePosition());
    }
    if (light) {
        light->light0()->ambient = ambient0;
        light->light1()->diffuse = light->light1()->ambient;
        light->light1()->ambient = ambient0;
    }

    // Tested by day as well as by night, so a cup revealed at night can still be taken after
    // sunrise.
    winIfHolding(cup ? cup->prizecupMesh() : nullptr, andy3 ? andy3->bodyMesh() : nullptr);
}
