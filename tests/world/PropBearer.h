#pragma once

#include "game/GameLevel.h"
#include "obj/system/GameObjectManager.h"

#include <memory>
#include <utility>

namespace packassets {

// What a test world gives to props made in its current level: `World` has level() and
// loadRequested(), which loads the files the props asked for.
template <class World>
struct PropBearer {
    // Constructs the object (its arguments, then the level), loads its files and bears it as
    // the level would.
    template <class T, class... Args>
    T* add(Args&&... args) {
        World& world = static_cast<World&>(*this);
        auto o = std::make_unique<T>(std::forward<Args>(args)..., &world.level());
        T* raw = o.get();
        world.loadRequested();
        world.level().gameObjectManager()->registerThenBirth(std::move(o));
        return raw;
    }
};

}  // namespace packassets
