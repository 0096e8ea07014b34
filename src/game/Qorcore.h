#pragma once

// Access tag of framework-internal entry points (the per-render notices of the gamepad and say
// managers, the entry points that open screens). Only the classes befriended here can make one,
// so only the frame loop, the spirit player and build mode can call those members.
class qorcore {
public:
    static constexpr const char* identity = "org.qor:qorcore";

private:
    qorcore() = default;
    friend class GameLevel;
    friend class GameObjectManager;
    friend class SpiritPlayer;
    friend class SpiritPlayerKeywordHandler;
    friend class QorcoreTestAccess;
};
