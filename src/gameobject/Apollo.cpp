/*
 * Builds the capsule with its flame, seats and door at birth, then on each tick takes in riders
 * and, once fired, moves the whole group. The capsule's child count links these steps: flame and
 * seats bring it to 4, and each rider's arrival raises it and so picks the place. The flame's
 * visibility is the sign that the capsule has been fired. If the main mesh is missing, both
 * fireApollo and the tick do nothing.
 */
#include "gameobject/Apollo.h"

#include "animators/GameSheetAnimator.h"
#include "game/GameLevel.h"
#include "gameobject/SeniorChair.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

namespace {
// Flame and climb move on by this fixed step per tick, whatever time has really passed.
constexpr double kTickMs = 40.0;

struct Place {
    glm::dvec3 position;
    double turn;
};
// Seats and rider places in the capsule's space, turns about y in degrees.
constexpr Place kSeats[3] = {{{30, 830, 50}, 210}, {{30, 830, -50}, 330}, {{-60, 830, 0}, 90}};
constexpr Place kRiders[3] = {{{45, 824, -80}, 30}, {{45, 824, 80}, 150}, {{-85, 824, 0}, -90}};
constexpr std::size_t kFirstRiderCount = 5;  // the flame and three seats come first
}  // namespace

Apollo::Apollo(std::string uniqueName, GameLevel* gameLevel)
    : FocusableGameObject(std::move(uniqueName), gameLevel),
      seats_{std::make_unique<SeniorChair>("SeniorChair1", gameLevel_),
             std::make_unique<SeniorChair>("SeniorChair2", gameLevel_),
             std::make_unique<SeniorChair>("SeniorChair3", gameLevel_)},
      kit_(*this, gameLevel_) {
    kit_.request({"g_apollo.awd", "t_metalrustedwhite.atf", "t_controlpanel.atf", "t_rocketflame.atf"});
}

// Members are destroyed in reverse order, which would end kit_ before seats_, so the seats are
// reset by hand.
Apollo::~Apollo() {
    // The seats hang in the capsule; they leave it before it goes.
    for (auto& s : seats_) s.reset();
}

wk::Entity* Apollo::getMainEntity() { return mesh_; }

void Apollo::actOnBirth() {
    FocusableGameObject::actOnBirth();
    // 1.
    for (auto& s : seats_) s->actOnBirth();
    // 2.
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    GameMaterial* outside = materials->createSimpleGameMaterail(true);
    GameMaterial* inside = materials->createSimpleGameMaterail(true, false, true);
    // The material pairs follow the order of the combined geometries: outside for the first,
    // inside for the second.
    mesh_ = kit_.multiMesh(kit_.combine({"apollo_geom", "apolloinner_geom"}),
                           {{outside, kit_.settingFor("t_metalrustedwhite")}, {inside, kit_.settingFor("t_controlpanel")}},
                           wk::BoundingVolume::Kind::Box, false);
    // Leaves before registerActing, so a capsule without a mesh is not entered for ticks here.
    if (!mesh_) {
        kit_.reportMissing();
        return;
    }
    // 3. Alpha, both sides, unlit, colour transform, premultiplied.
    GameMaterial* flameMaterial = materials->createSimpleGameMaterail(true, true, false, false, false, true, 3, true, true);
    flameSetting_ = kit_.settingFor("t_rocketflame");
    flameMesh_ = kit_.mesh(kit_.geometry("apolloflame_geom"), flameMaterial, flameSetting_,
                           wk::BoundingVolume::Kind::Box, false);
    if (flameMesh_) {
        flameAnimator_ = sheet_.animator();
        FlameSheet::show(*flameAnimator_, flameSetting_);
        // Hidden until fireApollo; the tick reads this flag before it advances flame and mover.
        flameMesh_->setVisible(false);
        mesh_->attach(*flameMesh_);
    }
    // 4.
    for (int i = 0; i < 3; ++i) {
        // Asked for only now because the seats went through their own birth in step 1.
        wk::Mesh* seat = seats_[i]->seniorchairMesh();
        if (!seat) continue;
        CatalogueKit::hang(mesh_, seat, kSeats[i].position, {0, kSeats[i].turn, 0});
        seat->setScale(glm::dvec3(0.6));
    }
    // 5. The door only asks; nobody else's query finds it.
    door_ = kit_.capsule(mesh_, {0, 830, 200}, {0, 930, 200}, 50, GameCollisionManager::COLLISION_CHANNEL_ATTACH, false);
    kit_.path(mesh_, "apollopath_geom", true);
    kit_.reportMissing();
    // 6.
    registerActing();
}

void Apollo::fireApollo() {
    if (!mesh_) return;
    if (flameMesh_) flameMesh_->setVisible(true);
    // Firing again replaces the mover and starts a new plan.
    mover_ = std::make_unique<wk::Mover>(mesh_);
    wk::MoverPlan& p = mover_->plan();
    p.offsetDirectionX = -90.0;
    p.startOffsetVelocity = 1.0;
    p.restart();
}

void Apollo::actOnTimeTick() {
    if (!mesh_) return;
    if (flameMesh_ && flameMesh_->visible()) {
        FlameSheet::advance(*flameAnimator_, flameSetting_, kTickMs);
        if (mover_) mover_->advance(kTickMs);
    }
    if (mesh_->childCount() >= FULL_CHILD_COUNT || !door_) return;
    // The vector is kept between ticks, so shapes from the last query must go first.
    found_.clear();
    gameLevel_->gameCollisionManager()->checkCollision(*door_, GameCollisionManager::COLLISION_CHANNEL_ATTACH, &found_);
    for (wk::CollisionShape* s : found_) {
        wk::Entity* rider = s->entity();
        // Skips the capsule's own shapes and riders already inside, who would otherwise be
        // attached and announced again.
        if (!rider || rider == mesh_ || rider->parent() == mesh_) continue;
        mesh_->attach(*rider, true);
        const std::size_t count = mesh_->childCount();
        // The count already includes this rider: the first makes it 5 and takes place 0, the third
        // makes it 7 and takes place 2. The range test keeps the index within kRiders.
        if (count >= kFirstRiderCount && count < kFirstRiderCount + 3) {
            const Place& place = kRiders[count - kFirstRiderCount];
            rider->setPosition(place.position);
            rider->setRotationY(place.turn);
        }
        // Sent after the placing, so listeners find the rider already seated.
        dispatchEvent(enter_);
    }
}
