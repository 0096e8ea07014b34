#pragma once

#include "obj/base/GameObject.h"

#include <string>

// The invisible player that owns the camera and routes input to the controlled object. The
// frame loop calls the three tick notices; routing, focus roles and camera moves fill them in.
class SpiritPlayer : public GameObject {
public:
    static constexpr const char* UNIQUE_NAME = "spiritplayer";

    explicit SpiritPlayer(GameLevel* gameLevel);

    virtual void notifyTimeTickStart() {}
    virtual void notifyTimeTickEnd() {}
    virtual void moveCameraByPoke() {}

    const std::string& ref_ControlFGOName() const { return ref_ControlFGOName_; }
    void setRef_ControlFGOName(std::string name) { ref_ControlFGOName_ = std::move(name); }

protected:
    std::string ref_ControlFGOName_;
};
