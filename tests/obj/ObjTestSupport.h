/*
 * Supplies two game objects for tests that write their lifecycle to a CallLog as unique name plus
 * step, such as "kite.birth", and run a test's own callback when one is set.
 */
#pragma once

#include "obj/base/CommonElement.h"
#include "obj/base/FocusableGameObject.h"
#include "platform/scene/Entity.h"
#include "tests/game/GameTestSupport.h"

#include <functional>
#include <memory>
#include <string>

// An object with a main entity of its own, logging its lifecycle.
class EntityObject : public FocusableGameObject {
public:
    EntityObject(std::string name, GameLevel* level, CallLog* log = nullptr, std::string nick = {})
        : FocusableGameObject(std::move(name), level, std::move(nick)), log_(log) {
        main_.setOwner(this);
    }
    wk::Entity* getMainEntity() override { return &main_; }
    void actOnBirth() override {
        // The log is optional here, so it is checked before each use.
        if (log_) log_->add(uniqueName() + ".birth");
        if (onBirth) onBirth();
    }
    void actOnTimeTick() override {
        if (log_) log_->add(uniqueName() + ".tick");
        if (onTick) onTick();
    }
    void actOnDeath() override {
        if (log_) log_->add(uniqueName() + ".death");
        // The base call must stay, as it does the hand-over of children that the death tests
        // check.
        FocusableGameObject::actOnDeath();
    }
    wk::Entity& main() { return main_; }
    std::function<void()> onBirth;
    std::function<void()> onTick;

private:
    wk::Entity main_;
    CallLog* log_;
};

// Unlike EntityObject, this needs a log that is not null, and its death only logs without calling
// the base class.
class LoggingCommon : public CommonElement {
public:
    LoggingCommon(std::string name, GameLevel* level, CallLog* log) : CommonElement(std::move(name), level), log_(log) {}
    void actOnBirth() override {
        log_->add(uniqueName() + ".birth");
        if (onBirth) onBirth();
    }
    void actOnDeath() override { log_->add(uniqueName() + ".death"); }
    std::function<void()> onBirth;

private:
    CallLog* log_;
};
