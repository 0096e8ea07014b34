#pragma once

#include <cstdint>
#include <vector>

class GameLevel;
class GamePartitionRootNode;

namespace wk {
class CollisionBox;
class CollisionCapsule;
class CollisionShape;
class CollisionSphere;
class Entity;
class EntityNode;
}  // namespace wk

// Collision queries between the level's shapes. Candidates are the shapes of the entities that
// share a partition cell with the asking shape's entity; the query's channel mask, the active
// flag and (for the boolean queries) visibility filter them before the pair test. A source on
// no entity, or on one outside the level's scene or outside every layer, finds nothing.
class GameCollisionManager {
public:
    static constexpr std::uint32_t COLLISION_CHANNEL_ALL = 255;
    static constexpr std::uint32_t COLLISION_CHANNEL_TOUCH = 1;
    static constexpr std::uint32_t COLLISION_CHANNEL_BLOCK = 2;
    static constexpr std::uint32_t COLLISION_CHANNEL_ATTACH = 4;
    static constexpr std::uint32_t COLLISION_CHANNEL_TRIGGER = 8;

    using CollectVector = std::vector<wk::CollisionShape*>;

    explicit GameCollisionManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GameCollisionManager() = default;

    GameCollisionManager(const GameCollisionManager&) = delete;
    GameCollisionManager& operator=(const GameCollisionManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

    // Without collectVector: whether any candidate touches. With it: appends every touching
    // candidate not yet in the list and answers whether this call appended any. A shape of
    // a kind without pair tests gives false.
    bool checkCollision(const wk::CollisionShape& srcCollisionElement,
                        std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL, CollectVector* collectVector = nullptr);
    bool checkCollisionSphere(const wk::CollisionSphere& srcCollisionSphere,
                              std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL,
                              CollectVector* collectVector = nullptr);
    bool checkCollisionCapsule(const wk::CollisionCapsule& srcCollisionCapsule,
                               std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL,
                               CollectVector* collectVector = nullptr);
    bool checkCollisionCube(const wk::CollisionBox& srcCollisionCube,
                            std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL,
                            CollectVector* collectVector = nullptr);

    // Whether any shape of the entity touches anything on any channel: capsules first, then
    // spheres, then boxes, stopping at the first that does.
    bool checkAllCollision(const wk::Entity& entity);

    // Typed collectors: append the touching candidates of one kind. Shapes of invisible
    // entities count, and a shape is appended once per cell its entity shares with the source's.
    std::vector<wk::CollisionSphere*>& checkCollisionSphereToSphere(
        const wk::CollisionSphere& src, std::vector<wk::CollisionSphere*>& result,
        std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL);
    std::vector<wk::CollisionCapsule*>& checkCollisionSphereToCapsule(
        const wk::CollisionSphere& src, std::vector<wk::CollisionCapsule*>& result,
        std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL);
    std::vector<wk::CollisionBox*>& checkCollisionSphereToCube(const wk::CollisionSphere& src,
                                                               std::vector<wk::CollisionBox*>& result,
                                                               std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL);
    std::vector<wk::CollisionSphere*>& checkCollisionCapsuleToSphere(
        const wk::CollisionCapsule& src, std::vector<wk::CollisionSphere*>& result,
        std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL);
    std::vector<wk::CollisionCapsule*>& checkCollisionCapsuleToCapsule(
        const wk::CollisionCapsule& src, std::vector<wk::CollisionCapsule*>& result,
        std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL);
    std::vector<wk::CollisionBox*>& checkCollisionCapsuleToCube(const wk::CollisionCapsule& src,
                                                                std::vector<wk::CollisionBox*>& result,
                                                                std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL);
    std::vector<wk::CollisionSphere*>& checkCollisionCubeToSphere(
        const wk::CollisionBox& src, std::vector<wk::CollisionSphere*>& result,
        std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL);
    std::vector<wk::CollisionCapsule*>& checkCollisionCubeToCapsule(
        const wk::CollisionBox& src, std::vector<wk::CollisionCapsule*>& result,
        std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL);
    std::vector<wk::CollisionBox*>& checkCollisionCubeToCube(const wk::CollisionBox& src,
                                                             std::vector<wk::CollisionBox*>& result,
                                                             std::uint32_t collisionChannel = COLLISION_CHANNEL_ALL);

protected:
    GameLevel* gameLevel_;

private:
    // The up-to-date partition root and the source's node, or false when the source can find
    // nothing.
    bool sourceCells(const wk::CollisionShape& src, GamePartitionRootNode*& root, wk::EntityNode*& node) const;
    bool candidateQuery(const wk::CollisionShape& src, std::uint32_t channel, CollectVector* collect);
    template <class Shape>
    std::vector<Shape*>& collect(const wk::CollisionShape& src, std::vector<Shape*>& result, std::uint32_t channel);
};
