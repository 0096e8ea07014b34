/*
 * Builds the lab room and its furniture in two stages. The constructor requests the model and
 * texture files, and actOnBirth() later looks up pieces in the kit by name, builds the meshes and
 * attaches desks and chairs to the room mesh. The kit is shared by both stages, so a file used at
 * birth must be requested first.
 */
#include "gameobject/Lab.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"

namespace {

struct Placement {
    double rotationY;
    glm::dvec3 position;
};

constexpr Placement kDesks[] = {
    {0, {-800, 0, 640}}, {0, {-640, 0, 640}}, {90, {-800, 0, 800}}, {180, {-640, 0, 800}}};
// Row for row these go with kDesks: desk 0 stands at x -800, z 640 and chair 0 at -770, 620, an
// offset of 30 and -20.
constexpr Placement kChairs[] = {
    {110, {-770, 0, 620}}, {200, {-610, 0, 620}}, {200, {-820, 0, 780}}, {290, {-660, 0, 820}}};

}  // namespace

Lab::Lab(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    // Later lookups drop the extension: t_door.atf is asked for as t_door.
    kit_.request({"g_lab.awd", "t_wallconcrete.atf", "t_ironfloor.atf", "t_labequipment.atf", "t_door.atf",
                  "g_officedesk.awd", "g_chair2.awd", "t_officedesk.atf", "t_steel.atf"});
}

Lab::~Lab() = default;

void Lab::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    GameMaterial* a = materials->getMat_Common_DifTex();
    GameMaterial* r = materials->getMat_Common_DifTex_Repeat();
    // Materials follow the order of the combined parts, so wall and floor get the repeating
    // material and equipment and door the plain one. Reorder both lists together.
    labMesh_ = kit_.multiMesh(kit_.combine({"labwall_geom", "labfloor_geom", "labequipment_geom", "labdoor_geom"}),
                              {{r, kit_.settingFor("t_wallconcrete")},
                               {r, kit_.settingFor("t_ironfloor")},
                               {a, kit_.settingFor("t_labequipment")},
                               {a, kit_.settingFor("t_door")}},
                              wk::BoundingVolume::Kind::Sphere, false);
    if (labMesh_) addToScene(*labMesh_);
    kit_.path(labMesh_, "labpath0_geom", true);
    kit_.path(labMesh_, "labpath1_geom", false);

    // Looked up once; all four desk meshes are made from this geometry.
    wk::Geometry* desk = kit_.geometry("officedesk_geom");
    for (const Placement& p : kDesks) {
        wk::Mesh* m = kit_.mesh(desk, a, kit_.settingFor("t_officedesk"), wk::BoundingVolume::Kind::Box, false);
        kit_.path(m, "officedeskpath0_geom", false);
        // Positions are given relative to the lab mesh, since each desk becomes its child.
        CatalogueKit::addChild(labMesh_, m, p.position, p.rotationY);
        // Null meshes are left out, so desks() can hold fewer than four entries and its indices
        // need not match kDesks.
        if (m) desks_.push_back(m);
    }
    wk::Geometry* chair = kit_.geometry("chair2_geom");
    for (const Placement& p : kChairs) {
        wk::Mesh* m = kit_.mesh(chair, r, kit_.settingFor("t_steel"), wk::BoundingVolume::Kind::Box, false);
        kit_.path(m, "chair2path0_geom", true);
        CatalogueKit::addChild(labMesh_, m, p.position, p.rotationY);
        if (m) chairs_.push_back(m);
    }
    // Kept last so that every lookup above has been made before the report.
    kit_.reportMissing();
}
