#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>

class GameButton;

// The launch site's buildings: the gantry, its tower, the control centre and the headquarters,
// with the fire and arms buttons on the gantry. The level listens to the buttons.
class LaunchFacility : public GameObject {
public:
    static constexpr const char* FIRE_BUTTON_SUFFIX = "FireSaturnVButton";
    static constexpr const char* ARMS_BUTTON_SUFFIX = "ArmsAwayButton";

    LaunchFacility(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~LaunchFacility() override;

    void actOnBirth() override;

    wk::Mesh* gantryMesh() const { return gantryMesh_; }
    wk::Mesh* gantrytowerMesh() const { return gantrytowerMesh_; }
    wk::Mesh* controlcenterMesh() const { return controlcenterMesh_; }
    wk::Mesh* headquartersbuildingMesh() const { return headquartersbuildingMesh_; }

    std::unique_ptr<GameButton> fireSaturnVButton;
    std::unique_ptr<GameButton> armsAwayButton;

private:
    CatalogueKit kit_;
    wk::Mesh* gantryMesh_ = nullptr;
    wk::Mesh* gantrytowerMesh_ = nullptr;
    wk::Mesh* controlcenterMesh_ = nullptr;
    wk::Mesh* headquartersbuildingMesh_ = nullptr;
};
