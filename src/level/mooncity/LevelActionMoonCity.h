#pragma once

#include "collision/GameCollisionManager.h"
#include "level/common/LevelActionWin.h"

#include <glm/glm.hpp>

class GameEvent;

// The tick of the moon city: Andy3_OP puts the helmet on by bringing it to his head; a full
// work ball rolled against an observatory's power point opens it; with all four open the cup
// and Jack appear at home, and Andy3_OP holding the cup wins. The worn helmet's button takes
// him to the moon and back.
class LevelActionMoonCity : public LevelActionWin {
public:
    static constexpr int HEAD_JOINT = 13;
    static constexpr double WEAR_DISTANCE = 48;
    static constexpr double TRANSFER_HEIGHT = 512000;
    static constexpr double TRANSFER_UP = 320;
    static constexpr double TRANSFER_DOWN = 64;
    static constexpr double FULL_BALL_RED_OFFSET = 128;
    static constexpr const char* OBSERVATORY_NAMES[] = {"Observatory1", "Observatory2", "Observatory3", "Observatory4"};

    explicit LevelActionMoonCity(GameLevel* gameLevel);

    void onTimeTick() override;
    // With the helmet worn: to the moon above where he stands, or back to where he left.
    void onTriggerEndHelmetButton(const GameEvent& e);

    bool _bTransfered = false;
    glm::dvec3 _transferLocation{0.0};

private:
    void wearHelmet();
    void openObservatory();
    void reveal();
    bool helmetWorn() const;

    GameCollisionManager::CollectVector collision_v;
};
