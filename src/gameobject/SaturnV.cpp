/*
 * Builds a rocket as a tree of meshes and flies it through four states. Birth looks up the parts,
 * stacks them under rocket3_mesh and makes the movers. The fire methods, meant to run in the order
 * 1, 2, 3 and over, set fireState, switch flames, fill in mover plans and cut loose the spent
 * parts. The tick steps the movers of the current state and dispatches the end events, but does
 * not change the state itself; that is left to whoever calls the next fire method.
 */
#include "gameobject/SaturnV.h"

#include "animators/GameSheetAnimator.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"
#include "platform/scene/Scene.h"

namespace {
// The fixed time given to movers and flames on each tick, so 25 ticks advance them by one second.
constexpr double kTickMs = 40.0;
constexpr double kUp = -90.0;
constexpr double kDown = 90.0;
constexpr auto BOX = wk::BoundingVolume::Kind::Box;

std::unique_ptr<wk::Mover> moverOf(wk::Mesh* mesh) { return std::make_unique<wk::Mover>(mesh); }

// Accepts an empty mover: the board movers do not exist until fireOver(), and no mover does if
// birth stopped early.
void step(const std::unique_ptr<wk::Mover>& mover) {
    if (mover) mover->advance(kTickMs);
}
}  // namespace

SaturnV::SaturnV(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_saturnv.awd", "t_metalscratcheswhitered.atf", "t_rocketflame.atf"});
}

SaturnV::~SaturnV() = default;

void SaturnV::actOnBirth() {
    GameObject::actOnBirth();
    // 1. Everything it needs, or nothing is built.
    const char* hullIds[] = {"rocket1_geom", "rocket2_geom", "rocket3_geom", "escaperocket_geom",
                             "rocket3board1_geom", "rocket3board2_geom", "rocket3board3_geom", "rocket3board4_geom",
                             "separatecircle_geom"};
    const char* flameIds[] = {"rocket1flame_geom", "rocket2flame_geom", "rocket3flame_geom", "escaperocketflame_geom"};
    wk::Geometry* hull[9];
    wk::Geometry* flame[4];
    for (int i = 0; i < 9; ++i) hull[i] = kit_.geometry(hullIds[i]);
    for (int i = 0; i < 4; ++i) flame[i] = kit_.geometry(flameIds[i]);
    wk::MaterialSetting* hullSetting = kit_.settingFor("t_metalscratcheswhitered");
    flameSetting_ = kit_.settingFor("t_rocketflame");
    // All lookups come first so that one report covers every gap. Returning here skips setting
    // built_ and registerActing(), and the fire methods then change only the state and the start
    // time.
    if (!kit_.missing().empty()) {
        kit_.reportMissing();
        return;
    }
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    GameMaterial* hullMaterial = materials->getMat_Common_DifTex();
    // Alpha, unlit, colour transform, premultiplied, one side.
    GameMaterial* flameMaterial = materials->createSimpleGameMaterail(true, true, false, false, false, false, 3, true, true);

    // 2. The four stage meshes.
    auto hullMesh = [&](int i) { return kit_.mesh(hull[i], hullMaterial, hullSetting, BOX, false); };
    rocket1_mesh = hullMesh(0);
    rocket2_mesh = hullMesh(1);
    rocket3_mesh = hullMesh(2);
    escaperocket_mesh = hullMesh(3);
    // 3, 4. The flames with their animators, then the panels and the ring.
    wk::Mesh** flameFields[4] = {&rocket1flame_mesh, &rocket2flame_mesh, &rocket3flame_mesh, &escaperocketflame_mesh};
    for (int i = 0; i < 4; ++i) {
        flames_[i].animator = sheet_.animator();
        flames_[i].mesh = *flameFields[i] = kit_.mesh(flame[i], flameMaterial, flameSetting_, BOX, false);
    }
    // The four flames share flameSetting_, so showing it through one animator sets it up for all
    // of them.
    FlameSheet::show(*flames_[0].animator, flameSetting_);
    rocket3board1_mesh = hullMesh(4);
    rocket3board2_mesh = hullMesh(5);
    rocket3board3_mesh = hullMesh(6);
    rocket3board4_mesh = hullMesh(7);
    separatecircle_mesh = hullMesh(8);

    // 5. Hidden flames at their stages' origins.
    wk::Mesh* flameParents[4] = {rocket1_mesh, rocket2_mesh, rocket3_mesh, escaperocket_mesh};
    for (int i = 0; i < 4; ++i) {
        // The tick skips hidden flames, so their animation stands still until a fire method shows
        // them.
        flames_[i].mesh->setVisible(false);
        flameParents[i]->attach(*flames_[i].mesh);
    }

    // 6. The stack, each part placed in the scene and then parented where it stands.
    addToScene(*rocket3_mesh);
    rocket3_mesh->setPosition({0, 8010, 0});
    for (wk::Mesh* board : {rocket3board1_mesh, rocket3board2_mesh, rocket3board3_mesh, rocket3board4_mesh})
        board->setPosition({0, 9477, 0});
    rocket2_mesh->setPosition({0, 5901, 0});
    rocket1_mesh->setPosition({0, 1661, 0});
    separatecircle_mesh->setPosition({0, 5825, 0});
    escaperocket_mesh->setPosition({0, 10850, 0});
    for (wk::Mesh* board : {rocket3board1_mesh, rocket3board2_mesh, rocket3board3_mesh, rocket3board4_mesh})
        rocket3_mesh->attach(*board, true);
    // Positions were set in the scene, and attaching with true keeps each part there: rocket2 at y
    // 5901 ends up 2109 below rocket3 at 8010. With rocket3 as the root, moving it carries the
    // whole stack.
    rocket3_mesh->attach(*rocket2_mesh, true);
    for (wk::Mesh* part : {rocket1_mesh, separatecircle_mesh, escaperocket_mesh}) rocket2_mesh->attach(*part, true);

    // 7. A mover for each part that leaves or lifts the stack.
    rocket1Mover_ = moverOf(rocket1_mesh);
    rocket2Mover_ = moverOf(rocket2_mesh);
    rocket3Mover_ = moverOf(rocket3_mesh);
    circleMover_ = moverOf(separatecircle_mesh);
    escapeMover_ = moverOf(escaperocket_mesh);
    built_ = true;

    // 8.
    registerActing();
}

void SaturnV::show(wk::Mesh* mesh, bool visible) {
    if (mesh) mesh->setVisible(visible);
}

// Hands the part to the scene where it stands, so later movement of the stack no longer carries
// it.
void SaturnV::leaveStack(wk::Mesh* mesh) {
    if (mesh) gameLevel_->scene().attach(*mesh, true);
}

// Starts the clock for the whole flight. Only rocket3 gets a plan, since as the root it lifts
// everything else.
void SaturnV::fireRocket1() {
    fireTime_ = gameLevel_->levelTime();
    fireState = 1;
    if (!built_) return;
    show(rocket1flame_mesh, true);
    wk::MoverPlan& p = rocket3Mover_->plan();
    p.offsetDirectionX = kUp;
    p.offsetAcceleration = 0.5;
    p.restart();
}

void SaturnV::fireRocket2() {
    fireState = 2;
    if (!built_) return;
    show(rocket1flame_mesh, false);
    show(escaperocketflame_mesh, true);
    show(rocket2flame_mesh, true);
    // The plan of rocket3 is left alone, so it goes on climbing with rocket2, still its child,
    // while three other parts get plans of their own.
    wk::MoverPlan& first = rocket1Mover_->plan();
    first.offsetDirectionX = kDown;
    first.offsetAcceleration = 1.0;
    first.restart();
    wk::MoverPlan& ring = circleMover_->plan();
    ring.offsetDirectionX = kDown;
    ring.offsetAcceleration = 0.01;
    ring.restart();
    wk::MoverPlan& tower = escapeMover_->plan();
    tower.startOffsetVelocity = 20.0;
    tower.offsetAcceleration = 0.5;
    tower.restart();
    // Without this the dropped parts would still ride along with rocket2 on top of their own
    // movement.
    for (wk::Mesh* part : {rocket1_mesh, separatecircle_mesh, escaperocket_mesh}) leaveStack(part);
}

void SaturnV::fireRocket3() {
    fireState = 3;
    if (!built_) return;
    show(escaperocketflame_mesh, false);
    show(rocket2flame_mesh, false);
    show(rocket3flame_mesh, true);
    wk::MoverPlan& third = rocket3Mover_->plan();
    // Cleared first so that nothing set by fireRocket1() carries over into this much gentler
    // stage.
    third.clear();
    third.startSpinVelocity.x = 10.0;
    third.offsetDirectionX = kUp;
    third.startOffsetVelocity = 0.1;
    third.offsetAcceleration = 0.01;
    third.restart();
    wk::MoverPlan& second = rocket2Mover_->plan();
    second.offsetDirectionX = kDown;
    second.offsetAcceleration = 1.0;
    second.restart();
    leaveStack(rocket2_mesh);
}

void SaturnV::fireOver() {
    fireState = 4;
    if (!built_) return;
    show(rocket3flame_mesh, false);
    // The new start speed takes over at once; spin and acceleration stay as they were.
    wk::MoverPlan& third = rocket3Mover_->plan();
    third.offsetDirectionX = kDown;
    third.startOffsetVelocity = 0.01;
    third.offsetVelocity = 0.01;
    // Boards 1 and 3 share the turn 45 with opposite speeds, and boards 2 and 4 share -45, so the
    // four part in different directions. They stay children of rocket3 and keep following it.
    const double speeds[4] = {1, 1, -1, -1};
    const double turns[4] = {45, -45, 45, -45};
    wk::Mesh* boards[4] = {rocket3board1_mesh, rocket3board2_mesh, rocket3board3_mesh, rocket3board4_mesh};
    for (int i = 0; i < 4; ++i) {
        boardMovers_[i] = moverOf(boards[i]);
        wk::MoverPlan& p = boardMovers_[i]->plan();
        p.startOffsetVelocity = speeds[i];
        p.offsetDirectionY = turns[i];
        p.restart();
    }
}

void SaturnV::actOnTimeTick() {
    for (Flame& f : flames_)
        if (f.mesh && f.mesh->visible()) FlameSheet::advance(*f.animator, flameSetting_, kTickMs);
    // Counted from fireRocket1() in each state, so the end constants are times since the first
    // firing and not the lengths of single stages.
    const int dt = gameLevel_->levelTime() - fireTime_;
    switch (fireState) {
        case 1:
            if (dt < ROCKET1_END) {
                step(rocket3Mover_);
            } else {
                // Sent on every tick from the end time on for as long as fireState stays 1; the
                // stack also stands still until the state changes.
                dispatchEvent(rocket1End_);
            }
            break;
        case 2:
            if (dt < ROCKET2_END) {
                step(rocket3Mover_);
                step(rocket1Mover_);
                step(circleMover_);
                step(escapeMover_);
            } else {
                dispatchEvent(rocket2End_);
            }
            break;
        case 3:
            if (dt < ROCKET3_END) {
                step(rocket3Mover_);
                step(rocket2Mover_);
            } else {
                dispatchEvent(rocket3End_);
            }
            break;
        case 4:
            // Past this time the movers rest, and no event is sent.
            if (dt < FIRE_OVER_END) {
                step(rocket3Mover_);
                for (const auto& m : boardMovers_) step(m);
            }
            break;
        default:
            break;
    }
}
