#pragma once

#include <glm/glm.hpp>

#include <cmath>
#include <limits>
#include <string>

class HumanPlayer;
class IHoldableGameObject;
class HumanPlayerSkeletonAnimator;

// Held keys, modes and the idle posture of one human turned into motion: the mover steps the
// body, the base clip follows the mover's speed and turn, one joint at a time is posed by IK or
// FK, and the standing pose is kept on the ground and the seated one on its seat.
class HumanPlayerMotionHandler {
public:
    static constexpr int MOTIONMODE_BASE = 0;
    static constexpr int MOTIONMODE_IK = 1;
    static constexpr int MOTIONMODE_FK = 2;
    static constexpr int FALL_HANG = 500;   // ms a lifted pose hangs before it drops
    static constexpr double GRAVITY = 980;  // model units per second squared

    explicit HumanPlayerMotionHandler(HumanPlayer* humanPlayer) : humanPlayer_(humanPlayer) {}

    int motionMode() const { return _motionMode; }
    int currentCtrlJointIndex() const { return _currentCtrlJointIndex; }

    double jointMoveRate = 0.5;
    double jointRotateRate = 0.5;

    void handleOPT(bool bWDown, bool bADown, bool bSDown, bool bDDown, bool bJDown, bool bLDown);
    void animBySpeed();
    void handlePhysicsCheck();
    void activateBody() { _motionMode = MOTIONMODE_BASE; }
    void posingBody();
    void moveJoint(int jointIndex);
    void rotateJoint(int jointIndex);
    void moveJointBy(int jointIndex, double deltaX, double deltaY, double deltaZ);
    void resetJoint(int jointIndex);
    void reset();
    void stand();
    void sit();
    void poseForCustomAnim();
    void notifyCustomAnimCompleted(bool bCancel, const std::string* toPlayAnim = nullptr);

    // Keep-on actions: coasting, walking to a point, following, clips, reaching and throwing.
    void handleKeepOnWords();
    // The keyword names the hand ("left hand" for 7, else 11); the parameter names the object.
    void pickUp(const std::string& keyword, const std::string& toPickUpNN);
    void layAside(const std::string& keyword, const std::string& toLayAsideNN);
    // The parameter: empty, a name, three target numbers, or a name and three numbers.
    void throwAway(const std::string& keyword, const std::string& toThrowAwayNN);
    void moveTo(double x, double y, double z);
    void follow(const std::string& param);
    void followMe(const std::string& param);
    void act(const std::string& param);

    bool bDowning() const { return bDowning_; }
    double requestSitHeight() const { return _requestSitHeight; }

private:
    HumanPlayerSkeletonAnimator& animator() const;
    double hipLength() const;
    void checkFootPoseOnGround();
    // One steering step toward the scene point; true when the walker has arrived.
    bool _moveTo(double tPX, double tPY, double tPZ, double tDis = 0.001);
    // "[follow]" + name + "," + distance, or nothing when the name finds no focusable object.
    bool followWords(const std::string& param, const glm::dvec3& from, std::string& out) const;

    int _motionMode = MOTIONMODE_BASE;
    double _requestSitHeight = std::numeric_limits<double>::quiet_NaN();
    int _currentCtrlJointIndex = 11;
    HumanPlayer* humanPlayer_;
    bool bDowning_ = false;
    int downingLevelTime_ = 2147483647;
    int motionmodeBeforeCustomAnim_ = 0;
    std::string followName_;  // reused each follow tick
    std::string actName_;     // reused each clip tick
    void actTick(const std::string& words);
    // One tick of a reach or a throw on the move-to clip; `bThrow` picks the release moment.
    void reachTick(const std::string& words, int handJoint, bool bPickUp, bool bThrow);
    // Starts the move-to clip's action: the keyword and the object's name, then what follows.
    void startHoldAction(const std::string& keyword, const IHoldableGameObject& holdable, const char* rest = "");
    std::string holdName_;  // reused each reach tick
    glm::dvec3 deltaScratch_{0.0};
};
