#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GameLevel;
class GameObject;
class qorcore;

// The per-level registry of game objects: by unique name, in registration order (which fixes
// births and deaths) and on the acting list (which fixes ticks). It owns what is registered.
class GameObjectManager {
public:
    explicit GameObjectManager(GameLevel* gameLevel);
    ~GameObjectManager();

    GameObjectManager(const GameObjectManager&) = delete;
    GameObjectManager& operator=(const GameObjectManager&) = delete;

    // Takes ownership. Returns false, and drops the object unborn, when the name is taken.
    bool registerObject(std::unique_ptr<GameObject> gameObject);
    GameObject* registerThenBirth(std::unique_ptr<GameObject> gameObject);
    void deathThenUnRegister(GameObject* gameObject);
    std::unique_ptr<GameObject> unRegister(GameObject* gameObject);

    GameObject* findByName(const std::string& uniqueName) const;

    void registerActing(GameObject* gameObject, int priority = -1);
    void unRegisterActing(GameObject* gameObject);
    const std::vector<GameObject*>& getActingGameObject_v() const { return acting_v_; }

    // Calls fn for each acting object from the first, re-reading the list's length before each
    // step. Objects appended meanwhile are visited; an object that leaves the list does not
    // make the walk skip the one after it.
    template <class Fn>
    void walkActing(Fn&& fn) {
        const std::size_t saved = walkCursor_;
        ++walkDepth_;
        for (walkCursor_ = 0; walkCursor_ < acting_v_.size(); ++walkCursor_) fn(acting_v_[walkCursor_]);
        --walkDepth_;
        walkCursor_ = saved;
    }

    void gotToBeCurrent();
    void ceaseToBeCurrent();

    // Build mode runs here; the mode itself comes with the build tools.
    void notifyLevelRender();

    bool bBuilding() const { return bBuilding_; }
    void setBuilding(bool building) { bBuilding_ = building; }

    GameLevel* gameLevel() const { return gameLevel_; }

private:
    GameLevel* gameLevel_;
    std::unordered_map<std::string, std::unique_ptr<GameObject>> gameObject_o_;
    std::vector<std::string> registration_v_;
    std::vector<GameObject*> acting_v_;
    bool bBuilding_ = false;
    std::size_t walkCursor_ = 0;
    int walkDepth_ = 0;
};
