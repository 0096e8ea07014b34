// Build mode of the level's registry.
#include "obj/system/GameObjectManager.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "game/Qorcore.h"
#include "gamepad/GamepadManager.h"
#include "materials/GameMaterialManager.h"
#include "obj/base/BuildableGameObject.h"
#include "obj/player/spirit/CameraMovementController.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GOCommonElementIcon.h"
#include "obj/world/picture/AbstractPicture.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/PickResult.h"
#include "platform/scene/Scene.h"
#include "say/GameSayManager.h"
#include "script/GameScriptManager.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// One render counts as a fixed 0.04 s, however long it really took, so a rate of 250 changes a
// value by 10 per render.
constexpr double STEP_SECONDS = 40 * 0.001;
constexpr double GRID_DISTANCE = 512;
constexpr double GRID_SPACING = 128;
constexpr double CLONE_OFFSET = 16;

// Scratch of the per-render path, shared by every registry.
glm::dvec3 scratchFocus{0.0};
wk::PickResult scratchPick;

GOCommonElement* sharedElement(const GameObjectManager& manager) {
    return dynamic_cast<GOCommonElement*>(manager.getGOCommonElement());
}

// An entity that is missing or is not a mesh counts as not facing the camera.
bool facesCamera(const BuildableGameObject& object) {
    const auto* mesh = dynamic_cast<const wk::Mesh*>(object.bgoEntity());
    return mesh && mesh->cameraFacing() != wk::CameraFacing::None;
}

std::uint32_t tagColour(int renderCount) {
    // Adding 18 before the second remainder keeps a negative count in range: -1 becomes 17, which
    // falls in the third colour. Each colour lasts 6 renders, so count 7 gives 7 / 6 = 1, the
    // second one.
    switch (((renderCount % 18) + 18) % 18 / 6) {
        case 0: return 0xFFFF70u;
        case 1: return 0x70FFFFu;
        default: return 0xFF70FFu;
    }
}

// The I and K keys of one rate: 0.1 up or down, each shown as "Move Rate+0.1=250.1" (the
// step and the new rate with one decimal).
void rateKeys(GameLevel& level, bool up, bool down, const char* name, double (BuildableGameObject::*get)() const,
              void (BuildableGameObject::*set)(double), BuildableGameObject& object) {
    for (const int sign : {1, -1}) {
        // With both keys held, the raise runs first and the lowering then undoes it, so the
        // lowering's text is shown last. The text reads the rate back through the getter and so
        // reports what the setter really stored.
        if (!(sign > 0 ? up : down)) continue;
        (object.*set)((object.*get)() + 0.1 * sign);
        char text[96];
        std::snprintf(text, sizeof text, "%s Rate%c0.1=%.1f", name, sign > 0 ? '+' : '-', (object.*get)());
        level.game()->gameInfoManager()->setRenderDialog(text);
    }
}

}  // namespace

// Opens build mode once; a second call while building returns at once, so the templates are not
// laid out again over positions the user may have changed. Leaving goes through leaveBuild, which
// takes the templates out of the scene.
void GameObjectManager::startBuild(const qorcore& tag) {
    if (bBuilding_) return;
    bBuilding_ = true;
    gameLevel_->gameSayManager()->handleQuickWords(buildMenu_v_, tag);

    wk::Camera& camera = gameLevel_->camera();
    // This is the point 512 units along the camera's own z axis, taken into scene space. Its x and
    // z centre the grid, while the height comes from the camera itself, so looking up or down does
    // not lift or sink the grid.
    const glm::dvec3 ahead = glm::dvec3(camera.sceneTransform() * glm::dvec4(0.0, 0.0, GRID_DISTANCE, 1.0));
    const double eyeHeight = camera.scenePosition().y;
    wk::Scene& scene = gameLevel_->scene();
    for (std::size_t i = 0; i < templates_.size(); ++i) {
        wk::Entity* entity = templates_[i]->getMainEntity();
        // The index still advances past a template without an entity, so its cell stays empty and
        // the others keep their places.
        if (!entity) continue;
        scene.attach(*entity);
        // Six columns are centred on the view point by subtracting 2.5, giving x offsets from -320
        // to 320. Rows run downwards from 128 above eye height: template 7 has column 1 and row 1,
        // so it stands at x offset -192, level with the eye.
        const double column = static_cast<double>(i % 6);
        const double row = static_cast<double>(i / 6);
        entity->setPosition({ahead.x + GRID_SPACING * (column - 2.5), eyeHeight + (1.0 - row) * GRID_SPACING, ahead.z});
        entity->setRotation(glm::dvec3(0.0));
    }

    if (SpiritPlayer* spirit = getSpiritPlayer()) {
        // An unknown name or an object that is not buildable gives null here, and build mode then
        // starts without a new selection.
        if (auto* target = dynamic_cast<BuildableGameObject*>(findByName(spirit->ref_AttentionFGOName())))
            setRef_BGO_Change(target);
    }
    gameLevel_->gameScriptManager()->saveInputScript();
}

// Selection changes go through here so that the label, the pointer and the word menu stay in step.
// Null means no selection. The previous selection must still be alive on entry, because its entity
// is asked for when the label is taken off.
void GameObjectManager::setRef_BGO_Change(BuildableGameObject* selection) {
    GOCommonElement* shared = sharedElement(*this);
    wk::Mesh* label = shared ? shared->labelControl() : nullptr;
    // This has to run before the pointer is replaced, since it compares the label's parent with
    // the old selection's entity. A label hanging elsewhere is left alone.
    if (label && ref_BGO_Change_ && label->parent() == ref_BGO_Change_->getMainEntity()) label->removeFromParent();
    ref_BGO_Change_ = selection;
    if (!selection) {
        buildMenu_v_ = &Build_Menu1_v;
    } else {
        if (wk::Entity* entity = selection->getMainEntity(); entity && label) {
            entity->attach(*label, false, -1, wk::ParentMode::PositionOnly);
            // The label is lowered by its own height scale: with a scale of 20 it sits at y = -20
            // relative to the entity's origin.
            label->setPosition({0.0, -label->scale().y, 0.0});
        }
        // The menu follows what can be done with the selection: one for an object not yet built,
        // and for built ones a separate menu when the mesh turns to the camera.
        if (!selection->bBuilt()) {
            buildMenu_v_ = &Build_Menu2_v;
        } else {
            buildMenu_v_ = facesCamera(*selection) ? &Build_Menu3_v : &Build_Menu4_v;
        }
    }
    gameLevel_->gameSayManager()->handleQuickWords(buildMenu_v_, qorcore());
}

// Stores the edit mode and shows its icon. The mode is kept even when there is no shared element
// to supply icons, so the keys still work without them.
void GameObjectManager::setChangeState(int changeState) {
    changeState_ = changeState;
    GOCommonElement* shared = sharedElement(*this);
    if (!shared) return;
    // The array is indexed by the state value, so its order must match the CHANGESTATE constants
    // from move to color.
    GOCommonElementIcon* icons[] = {shared->moveBmp(), shared->rotateBmp(), shared->scaleBmp(), shared->colorBmp()};
    // The icons sit just above the level's view, below the game's strips and overlays.
    MainGame* game = gameLevel_->game();
    for (GOCommonElementIcon* icon : icons) {
        // Taking off whichever icon is showing first means that at most one remains, and that a
        // state outside the range simply leaves none.
        if (icon && game->getChildIndex(*icon) >= 0) game->removeChild(*icon);
    }
    if (changeState < CHANGESTATE_MOVE || changeState > CHANGESTATE_COLOR) return;
    if (GOCommonElementIcon* icon = icons[changeState]) {
        // The index is read after the removals, because taking a child away can shift it. If the
        // level is not a child of the game, the icon goes on top instead.
        const int levelIndex = game->getChildIndex(*gameLevel_);
        if (levelIndex >= 0) {
            game->addChildAt(*icon, levelIndex + 1);
        } else {
            game->addChild(*icon);
        }
    }
}

// Runs once per render. Dead objects are released even outside build mode; the rest is
// order-dependent: single key presses may change the selection, held keys then act on the new one,
// and the pointer and spoken words come after.
void GameObjectManager::notifyLevelRender() {
    releaseDead();
    if (!bBuilding_) return;
    GamepadManager* pad = gameLevel_->game()->gamepadManager();
    if (pad->state_GameTap_C() == 1 && ref_BGO_Change_) buildClone();
    // When C and N arrive in the same render, this acts on the selection the clone step has left,
    // normally the new copy.
    if (pad->state_GameTap_N() == 1 && ref_BGO_Change_ && ref_BGO_Change_->bBuilt()) buildDelete();
    buildHeldKeys();
    buildPointer();
    buildWords();
    // Checked again because the pointer can clear the selection and the word "game" can end build
    // mode during this same render.
    if (!bBuilding_ || !ref_BGO_Change_) return;
    if (GOCommonElement* shared = sharedElement(*this))
        shared->writeLabel(shared->labelControl(), ref_BGO_Change_->uniqueName(), tagColour(gameLevel_->renderCount()),
                           true);
}

// Needs a selection, which both callers check. If the object gives no copy, selection and mode
// stay as they were.
void GameObjectManager::buildClone() {
    BuildableGameObject* copy = ref_BGO_Change_->clone();
    if (!copy) return;
    setRef_BGO_Change(copy);
    if (wk::Entity* entity = copy->getMainEntity()) {
        wk::Camera& camera = gameLevel_->camera();
        // The copy is put under the camera for a moment so that the offset follows the view's
        // axes: a camera-space position of (0, 0, 300) becomes (0, 16, 284), nearer and higher. It
        // then goes back to the scene, clear of its original.
        camera.attach(*entity, true);
        entity->setZ(entity->position().z - CLONE_OFFSET);
        entity->setY(entity->position().y + CLONE_OFFSET);
        gameLevel_->scene().attach(*entity, true);
        // The look-at target is given in the frame of the camera's parent, so the scene position
        // is first taken back through the inverse of that frame.
        const glm::dvec3 target = glm::dvec3(glm::inverse(camera.parentFrame()) * glm::dvec4(entity->scenePosition(), 1.0));
        camera.lookAt(target);
    }
    setChangeState(CHANGESTATE_MOVE);
}

// Deselecting comes before the death so that the label leaves the entity and no pointer to the
// doomed object remains. Callers check that there is a built selection.
void GameObjectManager::buildDelete() {
    BuildableGameObject* doomed = ref_BGO_Change_;
    setRef_BGO_Change(nullptr);
    deathThenUnRegister(doomed);
    setChangeState(CHANGESTATE_NONE);
}

void GameObjectManager::buildHeldKeys() {
    const GamepadManager* pad = gameLevel_->game()->gamepadManager();
    const bool w = pad->state_GameDown_W() == 1, s = pad->state_GameDown_S() == 1;
    const bool a = pad->state_GameDown_A() == 1, d = pad->state_GameDown_D() == 1;
    const bool i = pad->state_GameDown_I() == 1, k = pad->state_GameDown_K() == 1;
    const bool j = pad->state_GameDown_J() == 1, l = pad->state_GameDown_L() == 1;

    BuildableGameObject* sel = ref_BGO_Change_;
    // Without a selection or an edit mode the same eight keys steer the camera. The early return
    // keeps one press from moving both the camera and an object.
    if (!sel || changeState_ == CHANGESTATE_NONE) {
        if (SpiritPlayer* spirit = getSpiritPlayer(); spirit && spirit->cameraMovementController())
            spirit->cameraMovementController()->moveForOPT(w, s, a, d, i, k, j, l, 40);
        return;
    }
    wk::Entity* entity = sel->getMainEntity();
    if (!entity) return;
    wk::Camera& camera = gameLevel_->camera();

    switch (changeState_) {
        case CHANGESTATE_MOVE: {
            const double step = sel->moveObjectRate() * STEP_SECONDS;
            auto move = [&](int axis, double by) {
                glm::dvec3 p = entity->position();
                p[axis] += by;
                entity->setPosition(p);
                // The camera takes the same change on the same axis, so the view follows the
                // object while it is moved.
                glm::dvec3 c = camera.position();
                c[axis] += by;
                camera.setPosition(c);
            };
            // The keys are tested independently: two on different axes combine into a diagonal,
            // and opposite ones cancel out.
            if (w) move(1, step);
            if (s) move(1, -step);
            if (a) move(0, -step);
            if (d) move(0, step);
            if (j) move(2, step);
            if (l) move(2, -step);
            rateKeys(*gameLevel_, i, k, "Move", &BuildableGameObject::moveObjectRate,
                     &BuildableGameObject::setMoveObjectRate, *sel);
            break;
        }
        case CHANGESTATE_ROTATE: {
            const double step = sel->rotateObjectRate() * STEP_SECONDS;
            auto turn = [&](int axis, double by) {
                glm::dvec3 r = entity->rotation();
                r[axis] += by;
                entity->setRotation(r);
            };
            if (w) turn(0, step);
            if (s) turn(0, -step);
            if (a) turn(1, step);
            if (d) turn(1, -step);
            if (j) turn(2, step);
            if (l) turn(2, -step);
            rateKeys(*gameLevel_, i, k, "Rotate", &BuildableGameObject::rotateObjectRate,
                     &BuildableGameObject::setRotateObjectRate, *sel);
            break;
        }
        case CHANGESTATE_SCALE: {
            const double step = sel->scaleObjectRate() * STEP_SECONDS;
            // A picture is flat, so J and L resize its width and height together and leave z
            // alone; for other objects they change the depth.
            const bool picture = dynamic_cast<AbstractPicture*>(sel) != nullptr;
            auto grow = [&](double bx, double by, double bz) {
                const glm::dvec3 sc = entity->scale();
                entity->setScale({sc.x + bx, sc.y + by, sc.z + bz});
            };
            if (w) grow(0, step, 0);
            if (s) grow(0, -step, 0);
            if (a) grow(step, 0, 0);
            if (d) grow(-step, 0, 0);
            if (j) picture ? grow(step, step, 0) : grow(0, 0, step);
            if (l) picture ? grow(-step, -step, 0) : grow(0, 0, -step);
            rateKeys(*gameLevel_, i, k, "Scale", &BuildableGameObject::scaleObjectRate,
                     &BuildableGameObject::setScaleObjectRate, *sel);
            break;
        }
        case CHANGESTATE_COLOR: {
            wk::MaterialSetting* setting = sel->bgoMaterialSetting();
            // Without a held key the offsets are not touched, not even by the clamp below.
            if (!setting || !(w || s || a || d || i || k || j || l)) break;
            wk::ColorTransform& ct = setting->colorTransform;
            if (w) ct.redOffset += 1;
            if (s) ct.redOffset -= 1;
            if (a) ct.greenOffset += 1;
            if (d) ct.greenOffset -= 1;
            if (j) ct.blueOffset += 1;
            if (l) ct.blueOffset -= 1;
            const double all = (i ? 1 : 0) - (k ? 1 : 0);
            ct.redOffset = std::clamp(ct.redOffset + all, -255.0, 255.0);
            ct.greenOffset = std::clamp(ct.greenOffset + all, -255.0, 255.0);
            ct.blueOffset = std::clamp(ct.blueOffset + all, -255.0, 255.0);
            break;
        }
        default: break;
    }
}

void GameObjectManager::buildPointer() {
    // NaN in either coordinate means there is no click to handle in this render.
    if (!std::isnan(gameLevel_->getViewClickX()) && !std::isnan(gameLevel_->getViewClickY())) {
        // The pick result is shared between renders, so it is cleared first to keep an earlier
        // owner from being taken for this click's.
        scratchPick.clear();
        if (gameLevel_->getViewClickCollision(scratchPick)) {
            if (auto* clicked = dynamic_cast<BuildableGameObject*>(scratchPick.owner)) {
                // Clicking the selected object again deselects it and gives the keys back to the
                // camera. Hits on something not buildable change nothing.
                if (clicked == ref_BGO_Change_) {
                    setRef_BGO_Change(nullptr);
                    setChangeState(CHANGESTATE_NONE);
                } else {
                    setRef_BGO_Change(clicked);
                    // An object not yet built gets no edit mode, so the held keys go on steering
                    // the camera after it is picked.
                    setChangeState(clicked->bBuilt() ? CHANGESTATE_MOVE : CHANGESTATE_NONE);
                }
            }
        }
    }

    const GamepadManager* pad = gameLevel_->game()->gamepadManager();
    const double moveX = pad->gameMoveX();
    const double moveY = pad->gameMoveY();
    if (std::isnan(moveX) || std::isnan(moveY)) return;
    SpiritPlayer* spirit = getSpiritPlayer();
    if (!spirit || !spirit->cameraMovementController()) return;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN stands for having no focus point. It is written anew each time because the shared vector
    // would otherwise still hold the focus of an earlier selection.
    scratchFocus = glm::dvec3(nan);
    if (ref_BGO_Change_) ref_BGO_Change_->populateFocusPosition(scratchFocus);
    spirit->cameraMovementController()->moveForMove(scratchFocus, moveX, moveY, pad->gamePokeCount());
}

// Words repeat the guards of the C and N keys. A mode word is accepted without a selection, but
// the held keys still steer the camera until something is selected. Unknown words are ignored.
void GameObjectManager::buildWords() {
    const std::string* words = gameLevel_->gameSayManager()->inputWords();
    if (!words) return;
    if (*words == "game") {
        leaveBuild();
    } else if (*words == "clone") {
        if (ref_BGO_Change_) buildClone();
    } else if (*words == "delete") {
        if (ref_BGO_Change_ && ref_BGO_Change_->bBuilt()) buildDelete();
    } else if (*words == "paint") {
        if (ref_BGO_Change_) gameLevel_->gameMaterialManager()->handleUserCustomMaterial(qorcore(), ref_BGO_Change_);
    } else if (*words == "color") {
        setChangeState(CHANGESTATE_COLOR);
    } else if (*words == "move") {
        setChangeState(CHANGESTATE_MOVE);
    } else if (*words == "scale") {
        setChangeState(CHANGESTATE_SCALE);
    } else if (*words == "rotate") {
        setChangeState(CHANGESTATE_ROTATE);
    }
}

// The icon, label and templates are taken away before the script is saved. Templates are only
// detached and stay in the list, so the next startBuild can place them again.
void GameObjectManager::leaveBuild() {
    bBuilding_ = false;
    setChangeState(CHANGESTATE_NONE);
    setRef_BGO_Change(nullptr);
    for (const auto& t : templates_) {
        if (wk::Entity* entity = t->getMainEntity()) entity->removeFromParent();
    }
    // A failed write has been reported by the store; the level goes on either way.
    gameLevel_->gameScriptManager()->saveBuildScript();
}

// Clears just the icon and the selection; unlike leaveBuild it saves no script and does not touch
// the templates.
void GameObjectManager::dropBuildState() {
    if (!bBuilding_) return;
    setChangeState(CHANGESTATE_NONE);
    if (ref_BGO_Change_) setRef_BGO_Change(nullptr);
}
