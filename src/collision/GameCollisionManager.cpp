/*
 * Finds the shapes that touch a given one by looking only at entities in the same partition cells.
 * sourceCells brings the partition up to date and yields the source's cell list, and one of two
 * loops then walks those cells. candidateQuery serves the boolean calls and either stops at the
 * first hit or fills a list without repeats, while collect serves the typed calls and appends the
 * hits of one shape class. The public methods only choose the loop and its arguments, so the
 * filtering rules live in the two loops.
 */
#include "collision/GameCollisionManager.h"

#include "core/partition/GamePartition3D.h"
#include "game/GameLevel.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <type_traits>

namespace {

bool listed(const GameCollisionManager::CollectVector& v, const wk::CollisionShape* s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Picks the entity's list for one shape class at compile time. The last branch takes any class
// that is neither sphere nor capsule, and collect casts the items to Shape, so a new shape class
// needs its own branch here or boxes would be cast to the wrong type.
template <class Shape>
const std::vector<wk::EntityAttachment*>& shapesOf(const wk::Entity& entity) {
    if constexpr (std::is_same_v<Shape, wk::CollisionSphere>) {
        return wk::CollisionShape::spheresOf(entity);
    } else if constexpr (std::is_same_v<Shape, wk::CollisionCapsule>) {
        return wk::CollisionShape::capsulesOf(entity);
    } else {
        return wk::CollisionShape::boxesOf(entity);
    }
}

}  // namespace

// Both outputs are set before the last test, so use them only after a true answer. An entity in
// the partition's global set has an empty cell list: it finds nothing as a source and, being in no
// cell set, is not found as a candidate either.
bool GameCollisionManager::sourceCells(const wk::CollisionShape& src, GamePartitionRootNode*& root,
                                       wk::EntityNode*& node) const {
    wk::Entity* entity = src.entity();
    GamePartition3D* partition = gameLevel_ ? gameLevel_->gamePartition() : nullptr;
    // Cell numbers mean something only within one partition, so an entity of another scene must
    // not be looked up in this one.
    if (!entity || !partition || entity->scene() != &gameLevel_->scene()) return false;
    // Has to come before the cells are read, because applying the updates can rewrite node->cells
    // and the cell sets.
    partition->applyPendingUpdates();
    root = &partition->gameRootNode();
    node = &entity->partitionNode();
    return !node->cells.empty();
}

// Walks the partition's live sets, so nothing called from these loops may add, move or remove
// entities. The active, channel and visibility filters apply to the candidates; the source's own
// flags are not looked at here.
bool GameCollisionManager::candidateQuery(const wk::CollisionShape& src, std::uint32_t channel,
                                          CollectVector* collectVector) {
    GamePartitionRootNode* root = nullptr;
    wk::EntityNode* own = nullptr;
    if (!sourceCells(src, root, own)) return false;
    bool found = false;
    for (std::int32_t cell : own->cells) {
        const GamePartitionNodeSet* set = root->findIntersectingNodeDictionaryForCellIndex_d(cell);
        if (!set) continue;
        for (wk::EntityNode* node : *set) {
            if (node == own) continue;
            const wk::Entity& entity = node->entity();
            if (!entity.visibleInHierarchy()) continue;
            for (const auto* list : {&wk::CollisionShape::spheresOf(entity), &wk::CollisionShape::capsulesOf(entity),
                                     &wk::CollisionShape::boxesOf(entity)}) {
                for (wk::EntityAttachment* a : *list) {
                    auto* shape = static_cast<wk::CollisionShape*>(a);
                    // An entity that shares cells 4 and 5 with the source comes up twice; the
                    // second time its listed shapes are skipped without another pair test. Entries
                    // left by earlier calls are skipped too and do not make this call answer true.
                    if (collectVector && listed(*collectVector, shape)) continue;
                    // One common bit is enough: a query for 6 finds a shape on 2, since 6 & 2 is
                    // 2, but not one on 8, where the result is 0.
                    if (!shape->active || (channel & shape->channel) == 0 || !src.touches(*shape)) continue;
                    if (!collectVector) return true;
                    collectVector->push_back(shape);
                    found = true;
                }
            }
        }
    }
    return found;
}

// Does not clear result and hands back the same reference, so several queries can gather in one
// vector. With no search for repeats, a shape whose entity shares cells 4 and 5 with the source is
// appended twice, and callers that act once per hit must allow for it.
template <class Shape>
std::vector<Shape*>& GameCollisionManager::collect(const wk::CollisionShape& src, std::vector<Shape*>& result,
                                                   std::uint32_t channel) {
    GamePartitionRootNode* root = nullptr;
    wk::EntityNode* own = nullptr;
    if (!sourceCells(src, root, own)) return result;
    for (std::int32_t cell : own->cells) {
        const GamePartitionNodeSet* set = root->findIntersectingNodeDictionaryForCellIndex_d(cell);
        if (!set) continue;
        for (wk::EntityNode* node : *set) {
            if (node == own) continue;
            for (wk::EntityAttachment* a : shapesOf<Shape>(node->entity())) {
                auto* shape = static_cast<Shape*>(a);
                if (shape->active && (channel & shape->channel) != 0 && src.touches(*shape)) result.push_back(shape);
            }
        }
    }
    return result;
}

// The casts are unchecked, so kind() must name the real class of src.
bool GameCollisionManager::checkCollision(const wk::CollisionShape& src, std::uint32_t channel,
                                          CollectVector* collectVector) {
    switch (src.kind()) {
        case wk::CollisionShapeKind::Sphere:
            return checkCollisionSphere(static_cast<const wk::CollisionSphere&>(src), channel, collectVector);
        case wk::CollisionShapeKind::Capsule:
            return checkCollisionCapsule(static_cast<const wk::CollisionCapsule&>(src), channel, collectVector);
        case wk::CollisionShapeKind::Box:
            return checkCollisionCube(static_cast<const wk::CollisionBox&>(src), channel, collectVector);
        case wk::CollisionShapeKind::Other: break;
    }
    return false;
}

bool GameCollisionManager::checkCollisionSphere(const wk::CollisionSphere& src, std::uint32_t channel,
                                                CollectVector* collectVector) {
    return candidateQuery(src, channel, collectVector);
}

bool GameCollisionManager::checkCollisionCapsule(const wk::CollisionCapsule& src, std::uint32_t channel,
                                                 CollectVector* collectVector) {
    return candidateQuery(src, channel, collectVector);
}

bool GameCollisionManager::checkCollisionCube(const wk::CollisionBox& src, std::uint32_t channel,
                                              CollectVector* collectVector) {
    return candidateQuery(src, channel, collectVector);
}

// Each shape runs a query without a list, so the search ends at the first touch. The mask is 255,
// so a shape whose channel has only higher bits is not found: 255 & 256 is 0.
bool GameCollisionManager::checkAllCollision(const wk::Entity& entity) {
    for (const auto* list : {&wk::CollisionShape::capsulesOf(entity), &wk::CollisionShape::spheresOf(entity),
                             &wk::CollisionShape::boxesOf(entity)}) {
        for (wk::EntityAttachment* a : *list) {
            if (checkCollision(*static_cast<wk::CollisionShape*>(a), COLLISION_CHANNEL_ALL)) return true;
        }
    }
    return false;
}

// The element type of result fixes Shape and the source is passed as its base class, so three
// instantiations of collect serve all the typed methods.
std::vector<wk::CollisionSphere*>& GameCollisionManager::checkCollisionSphereToSphere(
    const wk::CollisionSphere& src, std::vector<wk::CollisionSphere*>& result, std::uint32_t channel) {
    return collect(src, result, channel);
}

std::vector<wk::CollisionCapsule*>& GameCollisionManager::checkCollisionSphereToCapsule(
    const wk::CollisionSphere& src, std::vector<wk::CollisionCapsule*>& result, std::uint32_t channel) {
    return collect(src, result, channel);
}

std::vector<wk::CollisionBox*>& GameCollisionManager::checkCollisionSphereToCube(
    const wk::CollisionSphere& src, std::vector<wk::CollisionBox*>& result, std::uint32_t channel) {
    return collect(src, result, channel);
}

std::vector<wk::CollisionSphere*>& GameCollisionManager::checkCollisionCapsuleToSphere(
    const wk::CollisionCapsule& src, std::vector<wk::CollisionSphere*>& result, std::uint32_t channel) {
    return collect(src, result, channel);
}

std::vector<wk::CollisionCapsule*>& GameCollisionManager::checkCollisionCapsuleToCapsule(
    const wk::CollisionCapsule& src, std::vector<wk::CollisionCapsule*>& result, std::uint32_t channel) {
    return collect(src, result, channel);
}

std::vector<wk::CollisionBox*>& GameCollisionManager::checkCollisionCapsuleToCube(
    const wk::CollisionCapsule& src, std::vector<wk::CollisionBox*>& result, std::uint32_t channel) {
    return collect(src, result, channel);
}

std::vector<wk::CollisionSphere*>& GameCollisionManager::checkCollisionCubeToSphere(
    const wk::CollisionBox& src, std::vector<wk::CollisionSphere*>& result, std::uint32_t channel) {
    return collect(src, result, channel);
}

std::vector<wk::CollisionCapsule*>& GameCollisionManager::checkCollisionCubeToCapsule(
    const wk::CollisionBox& src, std::vector<wk::CollisionCapsule*>& result, std::uint32_t channel) {
    return collect(src, result, channel);
}

std::vector<wk::CollisionBox*>& GameCollisionManager::checkCollisionCubeToCube(
    const wk::CollisionBox& src, std::vector<wk::CollisionBox*>& result, std::uint32_t channel) {
    return collect(src, result, channel);
}
