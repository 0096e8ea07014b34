/*
 * Requests the models and textures in the constructor, then builds the whole school in a single
 * pass at birth. The classroom mesh goes into the scene, and the furniture, lights, lecterns and
 * doors are hung on it as children, so their coordinates are relative to the classroom. The kit
 * makes the meshes, settings and path elements, and its report of missing items comes last, once
 * everything has been looked up.
 */
#include "gameobject/School.h"

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"

School::School(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_school.awd", "g_desk.awd", "g_chair.awd", "g_lectern1.awd", "g_lectern2.awd", "g_light1.awd",
                  "t_rostrum.atf", "t_wallplaster2.atf", "t_window.atf", "t_door.atf", "t_lectern1.atf",
                  "t_woodsmooth.atf", "t_blackboard.atf", "t_woodfloor.atf", "t_light1.atf"});
}

School::~School() = default;

void School::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    GameMaterial* a = materials->getMat_Common_DifTex();
    GameMaterial* r = materials->getMat_Common_DifTex_Repeat();
    constexpr auto box = wk::BoundingVolume::Kind::Box;

    // Settings pair with geometry names by position: t_window is fourth in its list and so dresses
    // classroomwindow_geom, the fourth name. Reorder one list and the other must follow.
    classroom_ = kit_.multiMesh(kit_.combine({"classroom_geom", "classroomfloor_geom", "classroomblackboard_geom",
                                              "classroomwindow_geom", "classroomrostrum_geom"}),
                                {{r, kit_.settingFor("t_wallplaster2")},
                                 {r, kit_.settingFor("t_woodfloor")},
                                 {r, kit_.settingFor("t_blackboard")},
                                 {r, kit_.settingFor("t_window")},
                                 {r, kit_.settingFor("t_rostrum")}},
                                box, true);
    // Only the scene call is guarded; the steps below still run without a classroom and hand the
    // kit a null parent.
    if (classroom_) addToScene(*classroom_);
    kit_.path(classroom_, "schoolpath0_geom", true);

    // Two rows of three, 200 apart; each chair 70 further along x than its desk.
    wk::MaterialSetting* wood = kit_.settingFor("t_woodsmooth");
    wk::Geometry* desk = kit_.geometry("desk_geom");
    wk::Geometry* chair = kit_.geometry("chair_geom");
    for (int i = 0; i < DESK_COUNT; ++i) {
        // The remainder picks the column and the integer division the row: i = 4 is column 1, row
        // 1, so the desk stands at x 0, z -400 and its chair at x 70.
        const double x = -200.0 + 200.0 * (i % ROW_LENGTH);
        const double z = -200.0 - 200.0 * (i / ROW_LENGTH);
        wk::Mesh* d = kit_.mesh(desk, r, wood, box, false);
        kit_.path(d, "deskpath0_geom", false);
        CatalogueKit::addChild(classroom_, d, {x, 0.0, z});
        // A desk that could not be made is left out, so the list may be shorter than DESK_COUNT
        // and an index then no longer tells the place in the grid. Chairs and lights are kept the
        // same way.
        if (d) desks_.push_back(d);
        wk::Mesh* c = kit_.mesh(chair, r, wood, box, false);
        kit_.path(c, "chairpath0_geom", true);
        CatalogueKit::addChild(classroom_, c, {x + 70.0, 0.0, z});
        if (c) chairs_.push_back(c);
    }
    // Four lights 600 apart at z -300, then two more from x 1000 at z -1200.
    wk::Geometry* light = kit_.geometry("light1_geom");
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        // For example i = 3 gives x 1600 at z -300, and i = 5 gives x 1600 at z -1200.
        const glm::dvec3 at = i < 4 ? glm::dvec3(-200.0 + 600.0 * i, 340.0, -300.0)
                                    : glm::dvec3(1000.0 + 600.0 * (i - 4), 340.0, -1200.0);
        wk::Mesh* l = kit_.mesh(light, r, kit_.settingFor("t_light1"), box, false);
        CatalogueKit::addChild(classroom_, l, at);
        if (l) lights_.push_back(l);
    }
    lectern1_ = kit_.mesh(kit_.geometry("lectern1_geom"), a, kit_.settingFor("t_lectern1"), box, false);
    kit_.path(lectern1_, "lectern1path0_geom", false);
    CatalogueKit::addChild(classroom_, lectern1_, {1850.0, 40.0, -750.0}, 180.0);
    lectern2_ = kit_.mesh(kit_.geometry("lectern2_geom"), a, wood, box, false);
    kit_.path(lectern2_, "lectern2path0_geom", false);
    CatalogueKit::addChild(classroom_, lectern2_, {-350.0, 0.0, -300.0});

    wk::Geometry* door = kit_.geometry("classroomdoor_geom");
    wk::MaterialSetting* doorSetting = kit_.settingFor("t_door");
    door1_ = kit_.mesh(door, a, doorSetting, box, false);
    // Door 1 alone gets a touch capsule; door 2 shares the geometry and setting but has no shape
    // to test against.
    door1Collision = kit_.capsule(door1_, {0.0, 0.0, -50.0}, {0.0, 300.0, -50.0}, 50.0,
                                  GameCollisionManager::COLLISION_CHANNEL_TOUCH);
    CatalogueKit::addChild(classroom_, door1_, {500.0, 0.0, -95.0});
    door2_ = kit_.mesh(door, a, doorSetting, box, false);
    CatalogueKit::addChild(classroom_, door2_, {-500.0, 0.0, -95.0});
    kit_.reportMissing();
}
