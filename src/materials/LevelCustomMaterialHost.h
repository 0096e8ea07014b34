#pragma once

#include "materials/CustomMaterialHost.h"

class GameLevel;

// The custom material tool's view of a real level: owners from the level's object registry, the
// level's block requests, the game's pad and picture requests, and the steady clock.
class LevelCustomMaterialHost : public CustomMaterialHost {
public:
    explicit LevelCustomMaterialHost(GameLevel* gameLevel) : gameLevel_(gameLevel) {}

    IUserCustomMatOwner* findCustomMatOwner(const std::string& uniqueName) override;
    void requestLevelBlock() override;
    void requestLevelUnblock() override;
    void requestStopPadInput() override;
    void requestStartPadInput() override;
    void requestLocalImage() override;
    void showScreen(CustomMaterialUI& ui) override;
    void hideScreen(CustomMaterialUI& ui) override;
    double nowMs() override;

private:
    GameLevel* gameLevel_;
};
