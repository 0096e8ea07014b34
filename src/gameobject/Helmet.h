#pragma once

#include "gameobject/HoldableProp.h"

#include <memory>

class GameButton;

// A space helmet modelled round the wearer's head joint, with a button riding on its side that
// the moon city listens to.
class Helmet : public HoldableProp {
public:
    static constexpr const char* BUTTON_SUFFIX = "_TfBtn";

    Helmet(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Helmet() override;

    void actOnBirth() override;

    wk::Mesh* helmetMesh() const { return mesh(); }
    GameButton* transferButton() const { return transferButton_.get(); }

protected:
    void buildExtras() override;

private:
    std::unique_ptr<GameButton> transferButton_;
    bool buttonBorn_ = false;
};
