/*
 * Builds and owns the scene pieces of one game object. Files are requested first; once loaded, ids
 * are looked up through asset(), and the results feed settings, meshes, shapes and paths. Callers
 * get raw pointers that stay valid until the kit is destroyed, because each piece sits behind its
 * own unique_ptr. A failed lookup yields null, which the builders accept and pass on, so a birth
 * routine can chain calls and finish with a single reportMissing().
 */
#include "gameobject/CatalogueKit.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "obj/base/GameObject.h"
#include "platform/collision/CollisionShape.h"
#include "platform/core/PlatformError.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/text/Html.h"
#include "support/asset/EngineAsset.h"
#include "support/core/GameSupport.h"

#include <algorithm>

CatalogueKit::CatalogueKit(GameObject& owner, GameLevel* level) : owner_(owner), level_(level) {}

// Meshes are popped newest first, since a child is usually made after its parent and clear()
// promises no order. Settings and geometries are members destroyed after this body, so they
// outlast the meshes that point at them.
CatalogueKit::~CatalogueKit() {
    // Shapes and paths leave their meshes first; children leave their parents before the parents go.
    paths_.clear();
    shapes_.clear();
    while (!meshes_.empty()) meshes_.pop_back();
}

void CatalogueKit::request(std::initializer_list<std::string> files) {
    for (const std::string& f : files) request(f);
}

void CatalogueKit::request(const std::string& file) {
    if (!level_ || !level_->game() || !level_->game()->gameSupport()) return;
    level_->game()->gameSupport()->requestAsset(file);
}

const EngineAsset* CatalogueKit::asset(const std::string& id) {
    const EngineAsset* a = nullptr;
    if (level_ && level_->game() && level_->game()->gameSupport()) a = level_->game()->gameSupport()->getAsset(id);
    // An asset that is present but empty counts as missing, just like an unknown id.
    if (!a || a->empty()) {
        noteMissing(id);
        return nullptr;
    }
    return a;
}

wk::Texture* CatalogueKit::texture(const std::string& id) {
    const EngineAsset* a = asset(id);
    // The asset can exist yet hold no texture; that is noted here, while an absent asset was
    // already noted by asset().
    if (a && !a->texture()) noteMissing(id);
    return a ? a->texture() : nullptr;
}

wk::Geometry* CatalogueKit::geometry(const std::string& id) {
    const EngineAsset* a = asset(id);
    if (a && !a->geometry()) noteMissing(id);
    return a ? a->geometry() : nullptr;
}

wk::Geometry* CatalogueKit::combine(const std::vector<std::string>& ids) {
    std::vector<const wk::Geometry*> sources;
    bool complete = true;
    // The loop goes on after a failure so that geometry() can note the other missing ids too, and
    // one report names them together.
    for (const std::string& id : ids) {
        const wk::Geometry* g = geometry(id);
        if (!g || g->partCount() == 0) {
            complete = false;
            continue;
        }
        sources.push_back(g);
    }
    if (!complete) return nullptr;
    return keep(wk::Geometry::fromFirstParts(sources));
}

// Accepts null so that the result of a factory can be passed straight in. The address is that of
// the geometry itself, so later growth of the vector does not move it.
wk::Geometry* CatalogueKit::keep(std::unique_ptr<wk::Geometry> geometry) {
    if (!geometry) return nullptr;
    geometries_.push_back(std::move(geometry));
    return geometries_.back().get();
}

wk::MaterialSetting* CatalogueKit::settingFor(const std::string& textureId) {
    for (const auto& [id, s] : settingById_)
        if (id == textureId) return s;
    // The setting is made and remembered even when the texture is missing. The result is therefore
    // never null, though its texture may be, and a repeated call does not look the id up again.
    wk::MaterialSetting* s = setting(texture(textureId));
    settingById_.emplace_back(textureId, s);
    return s;
}

wk::MaterialSetting* CatalogueKit::setting(wk::Texture* texture) {
    settings_.push_back(std::make_unique<wk::MaterialSetting>());
    settings_.back()->texture = texture;
    return settings_.back().get();
}

wk::Mesh* CatalogueKit::mesh(wk::Geometry* geometry, wk::Material* material, wk::MaterialSetting* setting,
                             wk::BoundingVolume::Kind bounds, bool pickable) {
    if (!geometry) return nullptr;
    meshes_.push_back(std::make_unique<wk::Mesh>(geometry, material, setting, &owner_));
    wk::Mesh* m = meshes_.back().get();
    m->fitBounds(bounds);
    m->setPickPrecision(pickable ? wk::PickPrecision::NearestTriangle : wk::PickPrecision::None);
    return m;
}

// The mesh starts without a material. If the parts use different materials it stays that way, and
// each sub-mesh relies on the one set in the loop below.
wk::Mesh* CatalogueKit::multiMesh(wk::Geometry* geometry, const std::vector<Part>& parts,
                                  wk::BoundingVolume::Kind bounds, bool pickable) {
    wk::Mesh* m = mesh(geometry, nullptr, nullptr, bounds, pickable);
    if (!m) return nullptr;
    // One material for every part is the mesh's own material.
    if (!parts.empty() && std::all_of(parts.begin(), parts.end(), [&](const Part& p) { return p.material == parts[0].material; }))
        m->setMaterial(parts[0].material);
    // Stops at the shorter of the two counts: with 8 parts and 6 sub-meshes the last 2 parts are
    // ignored, and with 6 parts and 8 sub-meshes the last 2 sub-meshes keep what they had.
    for (std::size_t i = 0; i < parts.size() && i < m->partCount(); ++i) {
        m->part(i).material = parts[i].material;
        m->part(i).setting = parts[i].setting;
    }
    return m;
}

void CatalogueKit::addChild(wk::Mesh* parent, wk::Mesh* child, const glm::dvec3& position, double rotationY) {
    if (!parent || !child) return;
    parent->attach(*child);
    child->setPosition(position);
    // A turn of zero leaves the child's present rotation alone; it does not reset it.
    if (rotationY != 0.0) child->setRotationY(rotationY);
}

wk::CollisionSphere* CatalogueKit::sphere(wk::Mesh* on, const glm::dvec3& centre, double radius,
                                          std::uint32_t channel) {
    if (!on) return nullptr;
    auto s = std::make_unique<wk::CollisionSphere>(centre, radius);
    s->channel = channel;
    s->attachTo(*on);
    // The raw pointer is taken before the move, which leaves s empty.
    wk::CollisionSphere* raw = s.get();
    shapes_.push_back(std::move(s));
    return raw;
}

wk::CollisionCapsule* CatalogueKit::capsule(wk::Mesh* on, const glm::dvec3& start, const glm::dvec3& end,
                                            double radius, std::uint32_t channel, bool listed) {
    if (!on) return nullptr;
    auto c = std::make_unique<wk::CollisionCapsule>(start, end, radius);
    c->channel = channel;
    // Marked before attachTo, so the mesh already sees a query-only capsule when it takes it in.
    if (!listed) c->setQueryOnly();
    c->attachTo(*on);
    wk::CollisionCapsule* raw = c.get();
    shapes_.push_back(std::move(c));
    return raw;
}

wk::PathSurface* CatalogueKit::path(wk::Mesh* on, const std::string& geometryId, bool walkable,
                                    bool firstEncountered) {
    // Looked up before the mesh is tested, so a missing path geometry is reported even when there
    // is no mesh to carry it.
    const wk::Geometry* g = geometry(geometryId);
    if (!on || !g) return nullptr;
    auto p = std::make_unique<wk::PathSurface>(*g);
    p->pass = walkable;
    p->firstEncountered = firstEncountered;
    p->attachTo(*on);
    paths_.push_back(std::move(p));
    return paths_.back().get();
}

// Only a PlatformError is turned into a message; other exceptions pass through to the caller. The
// text is escaped so that characters such as < show as written.
bool CatalogueKit::bear(GameObject& child) {
    try {
        child.actOnBirth();
        return true;
    } catch (const wk::PlatformError& e) {
        GameInfoManager* info = level_ && level_->game() ? level_->game()->gameInfoManager() : nullptr;
        if (info) info->setRenderDialog(wk::escapeHtml(e.what()));
        return false;
    }
}

// Unlike addChild, this first detaches the child from the parent it got at its own birth, and it
// overwrites the full rotation even when that is zero.
void CatalogueKit::hang(wk::Mesh* parent, wk::Mesh* child, const glm::dvec3& position, const glm::dvec3& rotation) {
    if (!parent || !child) return;
    child->removeFromParent();
    parent->attach(*child);
    child->setPosition(position);
    child->setRotation(rotation);
}

// Keeps ids in the order they were first missed, without duplicates.
void CatalogueKit::noteMissing(const std::string& id) {
    if (std::find(missing_.begin(), missing_.end(), id) == missing_.end()) missing_.push_back(id);
}

void CatalogueKit::reportMissing() {
    if (missing_.empty()) return;
    std::string names;
    for (const std::string& id : missing_) names += (names.empty() ? "" : ", ") + id;
    GameInfoManager* info = level_ && level_->game() ? level_->game()->gameInfoManager() : nullptr;
    if (info) info->setRenderDialog(wk::escapeHtml(owner_.uniqueName() + " is missing " + names));
    // Cleared even when there was no info manager to show the message, so a later report names
    // only new misses.
    missing_.clear();
}
