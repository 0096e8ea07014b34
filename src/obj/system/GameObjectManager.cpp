#include "obj/system/GameObjectManager.h"

#include "game/GameAction.h"
#include "game/GameLevel.h"
#include "obj/base/GameObject.h"

#include <algorithm>

GameObjectManager::GameObjectManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}

GameObjectManager::~GameObjectManager() = default;

bool GameObjectManager::registerObject(std::unique_ptr<GameObject> gameObject) {
    if (!gameObject) return false;
    const std::string name = gameObject->uniqueName();
    if (gameObject_o_.count(name) != 0) return false;
    registration_v_.push_back(name);
    gameObject_o_.emplace(name, std::move(gameObject));
    return true;
}

GameObject* GameObjectManager::registerThenBirth(std::unique_ptr<GameObject> gameObject) {
    GameObject* raw = gameObject.get();
    if (!registerObject(std::move(gameObject))) return nullptr;
    gameLevel_->gameAction()->onBirth(raw);
    return raw;
}

void GameObjectManager::deathThenUnRegister(GameObject* gameObject) {
    if (!gameObject) return;
    gameLevel_->gameAction()->onDeath(gameObject);
    unRegister(gameObject);
}

std::unique_ptr<GameObject> GameObjectManager::unRegister(GameObject* gameObject) {
    if (!gameObject) return nullptr;
    unRegisterActing(gameObject);
    auto it = gameObject_o_.find(gameObject->uniqueName());
    if (it == gameObject_o_.end() || it->second.get() != gameObject) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(it->second);
    gameObject_o_.erase(it);
    std::erase(registration_v_, owned->uniqueName());
    return owned;
}

GameObject* GameObjectManager::findByName(const std::string& uniqueName) const {
    auto it = gameObject_o_.find(uniqueName);
    return it == gameObject_o_.end() ? nullptr : it->second.get();
}

void GameObjectManager::registerActing(GameObject* gameObject, int priority) {
    if (!gameObject) return;
    if (std::find(acting_v_.begin(), acting_v_.end(), gameObject) != acting_v_.end()) return;
    if (priority < 0 || static_cast<std::size_t>(priority) >= acting_v_.size()) {
        acting_v_.push_back(gameObject);
    } else {
        acting_v_.insert(acting_v_.begin() + priority, gameObject);
        // An insertion at or before the running walk's position would make it tick an object twice.
        if (walkDepth_ > 0 && static_cast<std::size_t>(priority) <= walkCursor_) ++walkCursor_;
    }
}

void GameObjectManager::unRegisterActing(GameObject* gameObject) {
    auto it = std::find(acting_v_.begin(), acting_v_.end(), gameObject);
    if (it == acting_v_.end()) return;
    const auto index = static_cast<std::size_t>(it - acting_v_.begin());
    acting_v_.erase(it);
    // Keep a running walk on the object that followed the removed one.
    if (walkDepth_ > 0 && index <= walkCursor_ && walkCursor_ != static_cast<std::size_t>(-1)) {
        if (walkCursor_ == 0) {
            walkCursor_ = static_cast<std::size_t>(-1);  // the loop's ++ brings it back to 0
        } else {
            --walkCursor_;
        }
    }
}

void GameObjectManager::gotToBeCurrent() {
    // Objects born here may register others; walk a copy of the order as it stood.
    const std::vector<std::string> order = registration_v_;
    for (const auto& name : order) {
        if (GameObject* o = findByName(name)) gameLevel_->gameAction()->onBirth(o);
    }
}

void GameObjectManager::ceaseToBeCurrent() {
    const std::vector<std::string> order = registration_v_;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (GameObject* o = findByName(*it)) gameLevel_->gameAction()->onDeath(o);
    }
    acting_v_.clear();
}

void GameObjectManager::notifyLevelRender() {}
