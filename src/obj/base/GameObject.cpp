/*
 * Settles an object's names, keeps its event listeners and takes it out of the scene, and passes
 * scene, asset and acting requests on to its level. Death walks the entity tree below the main
 * entity, moves what other objects own to the main entity's parent, and only then detaches the
 * main entity.
 */
#include "obj/base/GameObject.h"

#include "game/GameEvent.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "obj/base/CommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Scene.h"
#include "support/core/GameSupport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <utility>

GameObject::GameObject(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : uniqueName_(std::move(uniqueName)), nickName_(std::move(nickName)), gameLevel_(gameLevel) {
    // The unique name comes first because the nickname falls back to it, generated or not.
    if (uniqueName_.empty()) uniqueName_ = generateUniqueName();
    if (nickName_.empty()) nickName_ = uniqueName_;
}

GameObject::~GameObject() = default;

std::string GameObject::toBase36(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    // The digits come out lowest first, so each goes in at the front: 71 gives "z" (35), then "1",
    // hence "1z". Testing at the end lets 0 still produce one digit.
    do {
        out.insert(out.begin(), kDigits[value % 36]);
        value /= 36;
    } while (value != 0);
    return out;
}

std::string GameObject::toString() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled text is allocated with malloc and must be released with free; on failure it is
    // null, which free accepts, and the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name + ":" + uniqueName_;
}

void GameObject::actOnDeath() {
    wk::Entity* main = getMainEntity();
    // Without a parent there is nobody to hand children to, so they stay where they are.
    if (!main || !main->parent()) return;
    wk::SceneNode& target = *main->parent();
    // Joint and mode are read while the main entity is still attached, so a child handed over
    // hangs on the same joint as the main entity did.
    handOverChildren(*main, target, main->parentJoint(), static_cast<int>(main->parentMode()));
    main->removeFromParent();
}

void GameObject::handOverChildren(wk::SceneNode& node, wk::SceneNode& target, int jointIndex, int parentMode) {
    // Last to first, so that moving a child away leaves the indexes still to visit unchanged.
    for (std::size_t i = node.childCount(); i-- > 0;) {
        wk::SceneNode* child = node.child(i);
        wk::Entity* entity = child->asEntity();
        if (!entity) continue;
        auto* owner = dynamic_cast<GameObject*>(entity->owner());
        if (!owner) continue;  // goes with the dying entity
        if (owner == this) {
            // An entity of this object stays in place, but entities of others deeper below it are
            // still lifted out to the same target.
            handOverChildren(*entity, target, jointIndex, parentMode);
        } else if (dynamic_cast<CommonElement*>(owner)) {
            entity->removeFromParent();  // shared tags and gizmos are not handed on
        } else {
            target.attach(*entity, true, jointIndex, static_cast<wk::ParentMode>(parentMode));
        }
    }
}

void GameObject::renameNickname(const std::string& value) {
    if (value.empty()) return;
    // Copied before the overwrite, since the manager is told both the old and the new nickname.
    const std::string old = nickName_;
    nickName_ = value;
    if (gameLevel_ && gameLevel_->gameObjectManager())
        gameLevel_->gameObjectManager()->renameNickname(old, nickName_, uniqueName_);
}

wk::Connection GameObject::addEventListener(const std::string& type, EventHandler handler, int priority, bool once) {
    auto& signal = listeners_[type];
    if (!signal) signal = std::make_unique<wk::Signal<const GameEvent&>>();
    return signal->connect(std::move(handler), priority, once);
}

void GameObject::dispatchEvent(const GameEvent& event) {
    // A lookup with find adds no entry for a type nobody has subscribed to.
    auto it = listeners_.find(event.type());
    if (it != listeners_.end()) it->second->emit(event);
}

bool GameObject::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    // An entry outlives its listeners, so finding the type is not enough and the signal's count
    // decides.
    return it != listeners_.end() && it->second->listenerCount() != 0;
}

std::string GameObject::generateUniqueName() {
    if (!gameLevel_ || !gameLevel_->gameObjectManager())
        throw wk::PlatformError("GameObject.generateUniqueName: the object has no level");
    return gameLevel_->gameObjectManager()->generateUniqueName();
}

void GameObject::addToScene(wk::SceneNode& node) { gameLevel_->scene().attach(node); }

void GameObject::requestAsset(const std::string& uri) { gameLevel_->game()->gameSupport()->requestAsset(uri); }

const EngineAsset* GameObject::getAsset(const std::string& uri) const {
    return gameLevel_->game()->gameSupport()->getAsset(uri);
}

bool GameObject::isActing() const {
    return gameLevel_ && gameLevel_->gameObjectManager() && gameLevel_->gameObjectManager()->isActing(this);
}

// Unlike isActing, this needs a level that has a manager.
void GameObject::registerActing(int priority) { gameLevel_->gameObjectManager()->registerActing(this, priority); }

void GameObject::unRegisterActing() { gameLevel_->gameObjectManager()->unRegisterActing(this); }
