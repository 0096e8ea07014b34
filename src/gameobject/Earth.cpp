/*
 * Builds a globe from eight textured pieces and wraps it in two larger shells with flowing
 * textures. Construction requests the files, birth assembles the meshes and their motion, and each
 * tick then advances the spins and flows by a fixed step. The shells need both the globe and the
 * air texture; the globe can stand without them.
 */
#include "gameobject/Earth.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/UVAnimation.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

namespace {
const char* const kParts[] = {"earthwest1", "earthwest2", "earthwest3", "earthwest4",
                              "eartheast1", "eartheast2", "eartheast3", "eartheast4"};
constexpr std::uint32_t kDayMs = 86400000;
// Played at this speed, a clip of 86,400,000 ms takes 4,320,000 ms, or 72 minutes.
constexpr double kShellSpeed = 20.0;
}  // namespace

Earth::Earth(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request("g_earth.awd");
    for (const char* p : kParts) kit_.request(std::string("t_") + p + ".atf");
    kit_.request("t_atmosphere.atf");
}

Earth::~Earth() = default;

void Earth::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    std::vector<std::string> geometries;
    std::vector<CatalogueKit::Part> parts;
    // Both lists are filled in the same order, because multiMesh pairs sub-mesh i with parts[i]. A
    // missing texture leaves one piece untextured, but a missing geometry makes combine return
    // null and there is no globe.
    for (const char* p : kParts) {
        geometries.push_back(std::string(p) + "_geom");
        parts.push_back({materials->getMat_Earth(), kit_.setting(kit_.texture(std::string("t_") + p))});
    }
    globe_ = kit_.multiMesh(kit_.combine(geometries), parts, wk::BoundingVolume::Kind::Sphere, false);
    wk::Texture* air = kit_.texture("t_atmosphere");
    if (globe_) {
        globe_->scaleBy(2);
        addToScene(*globe_);
        // At 0.5 degrees a second a full turn takes 720 s; the shells, at 0.1, take an hour and
        // also inherit the globe's turn as its children.
        globeSpin_ = BackdropParts::spin(globe_, {0.5, 0, 0});
    }
    if (globe_ && air) {
        wk::Geometry* sphere = BackdropParts::unitSphere(gameLevel_, kit_);
        // Each shell needs its own setting, because each flow plays its clip through one. With
        // settingFor both would share a setting and the two clips would collide.
        wk::MaterialSetting* outerSetting = kit_.setting(air);
        wk::MaterialSetting* innerSetting = kit_.setting(air);
        outer_ = kit_.mesh(sphere, materials->getMat_Atmosphere(), outerSetting, wk::BoundingVolume::Kind::Sphere, false);
        inner_ = kit_.mesh(sphere, materials->getMat_Atmosphere(), innerSetting, wk::BoundingVolume::Kind::Sphere, false);
        // Scaled in world units while still free of the globe. Attached without keeping world
        // size, the globe's scale of 2 would double them. The 1024 difference keeps the shells
        // apart.
        outer_->scaleBy(83968);
        inner_->scaleBy(82944);
        addToScene(*outer_);
        addToScene(*inner_);
        // Children of the globe keeping their world size, so they follow wherever a level puts it.
        globe_->attach(*outer_, true);
        globe_->attach(*inner_, true);
        outerSpin_ = BackdropParts::spin(outer_, {0, 0.1, 0});
        innerSpin_ = BackdropParts::spin(inner_, {0, 0, 0.1});
        outerFlow_.start(outerSetting, "blow", {0, 0, 1, 1, -180, kDayMs}, {0, 1, 1, 1, 180, 0}, kShellSpeed);
        innerFlow_.start(innerSetting, "blow2", {0, 1, 1, 1, 0, kDayMs}, {1, 0, 1, 1, 360, 0}, kShellSpeed);
    }
    registerActing();
    kit_.reportMissing();
}

void Earth::actOnTimeTick() {
    // A mover is null when its mesh was not built, so the tick skips it.
    for (wk::Mover* m : {globeSpin_.get(), outerSpin_.get(), innerSpin_.get()})
        if (m) m->advance(BackdropParts::TICK_MS);
    outerFlow_.advance(BackdropParts::TICK_MS);
    innerFlow_.advance(BackdropParts::TICK_MS);
}
