/*
 * Keeps registered objects in a name map, a nickname map and an ordered list, and runs births and
 * deaths over them. Objects enter through addToRegistry, which fills all three, and leave through
 * unRegister, which clears all three. A killed object waits in dead_ until no walk or hold is in
 * progress, so running loops may still touch pointers to it. Walks over the acting list use a
 * cursor member, which registerActing and unRegisterActing adjust when the list shifts under it.
 */
#include "obj/system/GameObjectManager.h"

#include "game/GameAction.h"
#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/CustomSetting.h"
#include "obj/base/BuildableGameObject.h"
#include "obj/base/CommonElement.h"
#include "obj/base/GameObject.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/world/picture/PictureTemplates.h"
#include "platform/core/PlatformError.h"
#include "platform/text/Html.h"
#include "support/core/GameSupport.h"
#include "support/core/IntegerObject.h"

#include <algorithm>
#include <cstdio>

namespace {

// Removes one occurrence of value, searching from the back: objects mostly leave in the reverse
// order of their arrival.
template <class T>
bool eraseLast(std::vector<T>& v, const T& value) {
    // A reverse iterator's base() is one place past its element, so next(it).base() names the
    // element itself. For {a, b, a} and value a, index 2 goes and the first a stays.
    auto it = std::find(v.rbegin(), v.rend(), value);
    if (it == v.rend()) return false;
    v.erase(std::next(it).base());
    return true;
}

}  // namespace

GameObjectManager::GameObjectManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {
    CustomSetting::registerAliases();
    PictureTemplates::registerClasses();
    templates_ = PictureTemplates::create(gameLevel);
}

GameObjectManager::~GameObjectManager() {
    // Later objects may hang entities under earlier ones; release in reverse order of arrival.
    walkDepth_ = 0;
    // With both depths at zero releaseDead cannot return early, so objects killed before now go
    // first.
    holdDepth_ = 0;
    releaseDead();
    acting_v_.clear();
    actingSet_.clear();
    for (auto it = registration_v_.rbegin(); it != registration_v_.rend(); ++it) {
        auto entry = gameObject_o_.find((*it)->uniqueName());
        // A template's owned pointer is null, so the reset does nothing; templates_ frees it at
        // the end.
        if (entry != gameObject_o_.end()) entry->second.owned.reset();
    }
    gameObject_o_.clear();
    templates_.clear();
}

// A taken name returns false before anything changes. The owned parameter is then destroyed, which
// is how registerObject drops a rejected object.
bool GameObjectManager::addToRegistry(GameObject* gameObject, std::unique_ptr<GameObject> owned) {
    const std::string& name = gameObject->uniqueName();
    if (gameObject_o_.count(name) != 0) return false;
    registration_v_.push_back(gameObject);
    nickName_o_[gameObject->nickName()].push_back(name);
    gameObject_o_.emplace(name, Entry{gameObject, std::move(owned)});
    return true;
}

bool GameObjectManager::registerObject(std::unique_ptr<GameObject> gameObject) {
    if (!gameObject) return false;
    GameObject* raw = gameObject.get();
    return addToRegistry(raw, std::move(gameObject));
}

// Registration comes first, so the object can be found by name during its own birth. After a
// rejection raw must not be used, because the object is already gone.
GameObject* GameObjectManager::registerThenBirth(std::unique_ptr<GameObject> gameObject) {
    GameObject* raw = gameObject.get();
    if (!registerObject(std::move(gameObject))) return nullptr;
    gameLevel_->gameAction()->onBirth(raw);
    return raw;
}

void GameObjectManager::deathThenUnRegister(GameObject* gameObject) {
    if (!gameObject) return;
    // onDeath runs while the object is still registered. For a template unRegister returns null,
    // so only owned objects reach dead_.
    gameLevel_->gameAction()->onDeath(gameObject);
    // The object may be the one ticking right now, or be deleted from its own hooks.
    if (std::unique_ptr<GameObject> owned = unRegister(gameObject)) dead_.push_back(std::move(owned));
    releaseDead();
}

std::unique_ptr<GameObject> GameObjectManager::unRegister(GameObject* gameObject) {
    if (!gameObject) return nullptr;
    auto it = gameObject_o_.find(gameObject->uniqueName());
    // The pointer is compared too, so a different object that bears the same name is left in
    // place.
    if (it == gameObject_o_.end() || it->second.object != gameObject) return nullptr;
    unRegisterActing(gameObject);
    // Ownership is taken out first, since erasing the entry would otherwise destroy the object
    // that the lines below still use.
    std::unique_ptr<GameObject> owned = std::move(it->second.owned);
    gameObject_o_.erase(it);
    eraseLast(registration_v_, gameObject);
    auto nick = nickName_o_.find(gameObject->nickName());
    if (nick != nickName_o_.end()) {
        eraseLast(nick->second, gameObject->uniqueName());
        if (nick->second.empty()) nickName_o_.erase(nick);
    }
    return owned;
}

// unRegister later searches under the nickname the object itself reports, so newNickName has to
// agree with it. Passing the same nickname as old and new moves the object to the end of that
// list.
void GameObjectManager::renameNickname(const std::string& oldNickName, const std::string& newNickName,
                                       const std::string& uniqueName) {
    if (gameObject_o_.count(uniqueName) == 0) return;
    auto old = nickName_o_.find(oldNickName);
    if (old != nickName_o_.end()) {
        std::erase(old->second, uniqueName);
        if (old->second.empty()) nickName_o_.erase(old);
    }
    nickName_o_[newNickName].push_back(uniqueName);
}

GameObject* GameObjectManager::findByName(std::string_view uniqueName) const {
    auto it = gameObject_o_.find(uniqueName);
    return it == gameObject_o_.end() ? nullptr : it->second.object;
}

const std::vector<std::string>* GameObjectManager::findByNickNameForUniqueName_a(const std::string& nickName) const {
    auto it = nickName_o_.find(nickName);
    return it == nickName_o_.end() ? nullptr : &it->second;
}

GameObject* GameObjectManager::findByAnyName(const std::string& anyName) const {
    return findByAnyNameIf(anyName, [](GameObject*) { return true; });
}

void GameObjectManager::registerActing(GameObject* gameObject, int priority) {
    if (!gameObject || !actingSet_.insert(gameObject).second) return;
    if (priority < 0 || static_cast<std::size_t>(priority) >= acting_v_.size()) {
        acting_v_.push_back(gameObject);
    } else {
        // With {A, B, C} and the walk at B (1), putting X at 0 moves the cursor to 2, which is
        // still B; X is not visited in this walk.
        acting_v_.insert(acting_v_.begin() + priority, gameObject);
        // An insertion at or before the running walk's position would make it tick an object twice.
        if (walkDepth_ > 0 && static_cast<std::size_t>(priority) <= walkCursor_) ++walkCursor_;
    }
}

void GameObjectManager::unRegisterActing(GameObject* gameObject) {
    if (actingSet_.erase(gameObject) == 0) return;
    auto rit = std::find(acting_v_.rbegin(), acting_v_.rend(), gameObject);
    if (rit == acting_v_.rend()) return;
    auto it = std::next(rit).base();
    const auto index = static_cast<std::size_t>(it - acting_v_.begin());
    acting_v_.erase(it);
    // Keep a running walk on the object that followed the removed one.
    if (walkDepth_ > 0 && index <= walkCursor_ && walkCursor_ != static_cast<std::size_t>(-1)) {
        // If B leaves {A, B, C} at cursor 1, the cursor drops to 0 and the loop's ++ lands on C,
        // now at 1. The maximum value means the cursor is already before the first object, so the
        // test above keeps it from stepping back again.
        if (walkCursor_ == 0) {
            walkCursor_ = static_cast<std::size_t>(-1);  // the loop's ++ brings it back to 0
        } else {
            --walkCursor_;
        }
    }
}

bool GameObjectManager::isActing(const GameObject* gameObject) const {
    return actingSet_.count(gameObject) != 0;
}

GameObject* GameObjectManager::getGOCommonElement() const { return findByName(GOCOMMONELEMENT_NAME); }

SpiritPlayer* GameObjectManager::getSpiritPlayer() const {
    return dynamic_cast<SpiritPlayer*>(findByName(SpiritPlayer::UNIQUE_NAME));
}

bool GameObjectManager::isTemplate(const GameObject* gameObject) const {
    return std::any_of(templates_.begin(), templates_.end(),
                       [gameObject](const auto& t) { return static_cast<const GameObject*>(t.get()) == gameObject; });
}

void GameObjectManager::gotToBeCurrent() {
    const HoldDead hold(*this);
    // Births may register others (born by registerThenBirth); walk the order as it stood.
    const std::vector<GameObject*> order = registration_v_;
    // The hold keeps killed objects in dead_, so their names can still be read here. Comparing the
    // address as well rules out a newcomer that took the name.
    auto stillRegistered = [this](GameObject* o) {
        auto it = gameObject_o_.find(o->uniqueName());
        return it != gameObject_o_.end() && it->second.object == o;
    };
    for (GameObject* o : order) {
        if (stillRegistered(o) && dynamic_cast<CommonElement*>(o)) gameLevel_->gameAction()->onBirth(o);
    }
    // The registry entry gets a null owner because templates_ keeps ownership. A template whose
    // name is already registered is skipped and not born.
    for (const auto& t : templates_) {
        if (!findByName(t->uniqueName())) {
            addToRegistry(t.get(), nullptr);
            gameLevel_->gameAction()->onBirth(t.get());
        }
    }
    for (GameObject* o : order) {
        if (!stillRegistered(o) || dynamic_cast<CommonElement*>(o) || isTemplate(o)) continue;
        try {
            gameLevel_->gameAction()->onBirth(o);
        } catch (const wk::PlatformError& e) {
            // An object that cannot be born (an asset missing from the pack) is named and left out;
            // the level goes on without it.
            std::fprintf(stderr, "%s\n", e.what());
            if (GameInfoManager* info = gameLevel_->game()->gameInfoManager()) info->setRenderDialog(wk::escapeHtml(e.what()));
            if (std::unique_ptr<GameObject> owned = unRegister(o)) dead_.push_back(std::move(owned));
        }
    }
}

void GameObjectManager::ceaseToBeCurrent() {
    const HoldDead hold(*this);
    // This comes before the deaths, while the selected object is still registered.
    dropBuildState();
    const std::vector<GameObject*> order = registration_v_;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // These objects stay registered after onDeath, so the next gotToBeCurrent births them
        // again. The lookup skips those that an earlier death removed.
        if (!isTemplate(*it) && findByName((*it)->uniqueName()) == *it) gameLevel_->gameAction()->onDeath(*it);
    }
    for (const auto& t : templates_) {
        if (findByName(t->uniqueName()) == t.get()) deathThenUnRegister(t.get());
    }
    // Anything that did not leave the list on its death is dropped here, and a walk in progress
    // ends at its next size check.
    acting_v_.clear();
    actingSet_.clear();
}

std::string GameObjectManager::generateUniqueName() {
    GameSupport& support = *gameLevel_->game()->gameSupport();
    const std::string path = GameObject::getObjectGlobalIDPath();
    const int stored = loadIntegerObject(support, path);
    std::uint32_t counter = stored > 0 ? static_cast<std::uint32_t>(stored) : 0;
    const std::optional<std::string> story = support.getCurrentStoryPath();
    // The larger counter wins: with 40 stored and 42 unsaved the search starts at 42, and if that
    // name is taken, 43 is used and 44 is saved.
    counter = std::max(counter, support.unsavedNameCounter(story));

    std::string name;
    do {
        name = GameObject::GENERATE_OBJECT_NAME_PREFIX + GameObject::toBase36(counter);
        ++counter;
    } while (findByName(name));

    // A failed write has been shown by the store; the run keeps the counter so that neither this
    // level nor a later one hands the name out again.
    const bool saved = saveIntegerObject(support, static_cast<int>(counter), path);
    // A successful save clears the in-memory counter, as the file then holds the latest value.
    support.setUnsavedNameCounter(story, saved ? std::nullopt : std::optional<std::uint32_t>(counter));
    return name;
}

void GameObjectManager::releaseDead() {
    if (walkDepth_ > 0 || holdDepth_ > 0) return;
    // The list is moved out first because a destructor may add to dead_ while the batch is being
    // cleared; the loop repeats until nothing new arrives.
    while (!dead_.empty()) {
        std::vector<std::unique_ptr<GameObject>> batch = std::move(dead_);
        dead_.clear();
        batch.clear();  // destructors may kill further objects
    }
}
