#pragma once

#include "obj/base/LiveGameObject.h"

#include <string>

// The invisible player that owns the camera and routes input to the controlled object. The
// frame loop calls the three tick notices; routing, focus roles and camera moves fill them in.
class SpiritPlayer : public LiveGameObject {
public:
    static constexpr const char* UNIQUE_NAME = "spiritplayer";

    explicit SpiritPlayer(GameLevel* gameLevel);

    virtual void notifyTimeTickStart() {}
    virtual void notifyTimeTickEnd() {}
    virtual void moveCameraByPoke() {}
    // The object leaves whatever role it holds (it is dying or was set free).
    virtual void requestToFree(const std::string& uniqueName);

    const std::string& ref_AttentionFGOName() const { return ref_AttentionFGOName_; }
    const std::string& ref_WatchFGOName() const { return ref_WatchFGOName_; }
    const std::string& ref_ControlFGOName() const { return ref_ControlFGOName_; }
    void setRef_AttentionFGOName(std::string name) { ref_AttentionFGOName_ = std::move(name); }
    void setRef_WatchFGOName(std::string name) { ref_WatchFGOName_ = std::move(name); }
    void setRef_ControlFGOName(std::string name) { ref_ControlFGOName_ = std::move(name); }

protected:
    std::string ref_AttentionFGOName_;
    std::string ref_WatchFGOName_;
    std::string ref_ControlFGOName_;
};
