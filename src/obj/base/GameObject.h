#pragma once

#include "obj/base/IGameObject.h"
#include "platform/core/Signal.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class EngineAsset;
class GameEvent;
class GameLevel;

namespace wk {
class Entity;
class SceneNode;
}  // namespace wk

// Base of every game object: found by unique name (and by nickname) in its level's registry, born
// once, ticked while on the acting list, killed once with its level. The registry and the level
// action are the only callers of the lifecycle hooks. It is also an event source: listeners
// subscribe to an event type and receive the GameEvents the object dispatches.
class GameObject : public virtual IGameObject {
public:
    static constexpr const char* GENERATE_OBJECT_NAME_PREFIX = "ob";
    using EventHandler = std::function<void(const GameEvent&)>;

    // An empty unique name asks for a generated one (clones); an empty nickname means the unique
    // name. Generating needs a level with a running game.
    GameObject(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~GameObject() override;

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // The per-story counter file of generated names.
    static const char* getObjectGlobalIDPath() { return "objectglobalid.dat"; }
    // Base 36 with digits 0-9 and a-z, no leading zeros: 0 -> "0", 35 -> "z", 36 -> "10".
    static std::string toBase36(std::uint32_t value);

    const std::string& uniqueName() const override { return uniqueName_; }
    GameLevel* gameLevel() const override { return gameLevel_; }
    const std::string& nickName() const { return nickName_; }

    virtual wk::Entity* getMainEntity() { return nullptr; }
    // The class name, ":" and the unique name, for diagnostics.
    virtual std::string toString() const;

    void actOnTimeTick() override {}
    // Hands the entities of other objects that hang under the main entity over to its parent
    // (shared-element entities are dropped), then takes the main entity out of the scene.
    void actOnDeath() override;
    void actOnBirth() override {}

    // An empty value is ignored. The name tag shows the new nickname once it is attached again.
    void renameNickname(const std::string& value);

    wk::Connection addEventListener(const std::string& type, EventHandler handler, int priority = 0,
                                    bool once = false);
    void dispatchEvent(const GameEvent& event);
    bool hasEventListener(const std::string& type) const;

protected:
    // A new unique name from the story's counter (see GameObjectManager::generateUniqueName).
    std::string generateUniqueName();
    // Adds node to the root of the level's scene.
    void addToScene(wk::SceneNode& node);
    // Asks for an asset file to be loaded with the level's assets (call from the constructor).
    void requestAsset(const std::string& uri);
    // A loaded asset by file or asset name, from birth on; null when there is none.
    const EngineAsset* getAsset(const std::string& uri) const;

    bool isActing() const;
    void registerActing(int priority = -1);
    void unRegisterActing();

    std::string uniqueName_;
    std::string nickName_;
    GameLevel* gameLevel_;

private:
    void handOverChildren(wk::SceneNode& node, wk::SceneNode& target, int jointIndex, int parentMode);

    std::map<std::string, std::unique_ptr<wk::Signal<const GameEvent&>>> listeners_;
};
