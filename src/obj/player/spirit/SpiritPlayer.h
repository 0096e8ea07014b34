#pragma once

#include "obj/base/LiveGameObject.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CameraMovementController;
class FocusableGameObject;
class SpiritPlayerKeywordHandler;

namespace wk {
class Camera;
}

// The invisible player of every level: it owns the level's camera, holds the attention, watch and
// control targets by unique name, gives each tick's held keys, poke and words to the controlled
// object first and handles whatever it declines (mostly by moving the camera), refreshes the
// quick-word bar and opens at most one screen per tick on request.
class SpiritPlayer : public LiveGameObject {
public:
    static constexpr const char* UNIQUE_NAME = "spiritplayer";
    static constexpr int REQUEST_ATTENTION_AUTO_FORBID_RENDER_COUNT = 125;
    // The camera's bounding sphere; it also bounds the automatic attention search.
    static constexpr double CAMERA_BOUND_RADIUS = 512;

    explicit SpiritPlayer(GameLevel* gameLevel);
    ~SpiritPlayer() override;

    void actOnBirth() override;
    void actOnDeath() override;
    wk::Entity* getMainEntity() override;

    // The two halves of the tick, around the objects' own ticks.
    virtual void notifyTimeTickStart();
    virtual void notifyTimeTickEnd();
    // One drag step of the camera around the control target, else the watch target.
    virtual void moveCameraByPoke();

    bool handleGameOpt() override;
    bool handleGamePoke() override;
    bool handleInputWords() override;
    std::optional<std::vector<std::string>> getQuickWords_v() override;
    std::optional<std::vector<std::string>> getReferenceCommand_v() override;

    // Role changes, applied at the tick end; each holds off the automatic attention.
    void requestToAttention(const std::string& uniqueName);
    void requestToWatch(const std::string& uniqueName);
    void requestToControl(const std::string& uniqueName);
    virtual void requestToFree(const std::string& uniqueName);

    // Screens, opened at the tick end (the first pending one only).
    void requestToCustomMaterial() { bRequestToCustomMaterial_ = true; }
    void requestToCustomAnim() { bRequestToCustomAnim_ = true; }
    void requestToQuickCustomAnim() { bRequestToQuickCustomAnim_ = true; }
    void requestToLocalMgr() { bRequestToLocalMgr_ = true; }
    void requestToStoryMgr() { bRequestToStoryMgr_ = true; }
    void requestToVideoMgr() { bRequestToVideoMgr_ = true; }
    void requestToPictureMgr() { bRequestToPictureMgr_ = true; }
    void requestToObjectMgr() { bRequestToObjectMgr_ = true; }

    const std::string& ref_AttentionFGOName() const { return ref_AttentionFGOName_; }
    const std::string& ref_WatchFGOName() const { return ref_WatchFGOName_; }
    const std::string& ref_ControlFGOName() const { return ref_ControlFGOName_; }
    // Sets a role at once, bypassing the requests (for tests and level set-up).
    void setRef_AttentionFGOName(std::string name) { ref_AttentionFGOName_ = std::move(name); }
    void setRef_WatchFGOName(std::string name) { ref_WatchFGOName_ = std::move(name); }
    void setRef_ControlFGOName(std::string name) { ref_ControlFGOName_ = std::move(name); }

    // Registered focusable objects by role; none for none.
    FocusableGameObject* attentionTarget() const { return resolve(ref_AttentionFGOName_); }
    FocusableGameObject* watchTarget() const { return resolve(ref_WatchFGOName_); }
    FocusableGameObject* controlTarget() const { return resolve(ref_ControlFGOName_); }

    wk::Camera* camera() const { return camera_.get(); }
    CameraMovementController* cameraMovementController() const { return cameraMovementController_.get(); }
    SpiritPlayerKeywordHandler* keywordHandler() const { return keywordHandler_.get(); }
    int requestToAttentionAutoForbidRenderCount() const { return requestToAttentionAutoForbidRenderCount_; }

protected:
    // Screens the spirit asks for itself (taps of R and U).
    bool bRequestToSayInputSentence_ = false;
    bool bRequestToSayInputCommand_ = false;

private:
    FocusableGameObject* resolve(const std::string& uniqueName) const;
    void requestRole(std::string& slot, const std::string& uniqueName);
    void searchAttention();
    void applyRoleRequests();
    void serveScreenRequest();
    // The spirit's own lists, refilled in place from the level's state.
    void refillLists();

    std::string ref_AttentionFGOName_;
    std::string ref_WatchFGOName_;
    std::string ref_ControlFGOName_;
    std::string requestToAttentionUniqueName_;
    std::string requestToWatchUniqueName_;
    std::string requestToControlUniqueName_;
    std::string requestToFreeUniqueName_;
    int requestToAttentionAutoForbidRenderCount_ = 0;

    bool bRequestToCustomMaterial_ = false;
    bool bRequestToCustomAnim_ = false;
    bool bRequestToQuickCustomAnim_ = false;
    bool bRequestToLocalMgr_ = false;
    bool bRequestToStoryMgr_ = false;
    bool bRequestToVideoMgr_ = false;
    bool bRequestToPictureMgr_ = false;
    bool bRequestToObjectMgr_ = false;

    std::unique_ptr<wk::Camera> camera_;
    std::unique_ptr<CameraMovementController> cameraMovementController_;
    std::unique_ptr<SpiritPlayerKeywordHandler> keywordHandler_;
    glm::dvec3 scratchPosition_{0.0};

    // Shared by every spirit player.
    static inline std::vector<std::string> Key_Say_v;
    static inline std::vector<std::string> Key_Quick_Words_v;
};
