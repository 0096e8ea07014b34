#pragma once

#include "obj/base/FocusableGameObject.h"
#include "obj/base/IUserCustomAnimOwner.h"
#include "obj/base/IUserCustomMatOwner.h"
#include "obj/player/script/IScriptPlayer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CustomSetting;
class GameMaterial;
class HumanBodyMesh;
class HumanPlayerAssistHandler;
class HumanPlayerCameraHandler;
class HumanPlayerCommonElement;
class HumanPlayerFaceHandler;
class HumanPlayerHoldHandler;
class HumanPlayerKeywordHandler;
class HumanPlayerMotionHandler;
class HumanPlayerSkeletonAnimator;
class IHumanPlayerInputHandler;
class ScriptPlayerSayWordsHandler;

namespace wk {
class CollisionSphere;
class Geometry;
class Mesh;
class Skeleton;
struct MaterialSetting;
struct SkeletonPose;
}  // namespace wk

// A human character: a skinned 21-joint body sized by its own hip length H, a mock shadow,
// spheres on the hip and both hands, a mover and the handlers that turn input and words into
// motion. Each concrete character supplies the body through the build hooks; the handlers tick
// in a fixed order behind the spirit player.
class HumanPlayer : public FocusableGameObject,
                    public IScriptPlayer,
                    public IUserCustomMatOwner,
                    public IUserCustomAnimOwner {
public:
    HumanPlayer(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~HumanPlayer() override;

    // The human's files in the current story folder.
    static std::string getHumanPlayerCustomSettingPath(const std::string& uniqueName) { return uniqueName + "_s.dat"; }
    static std::string getHumanPlayerCustomTexturePath(const std::string& uniqueName) { return uniqueName + "_f.png"; }

    wk::Entity* getMainEntity() override;
    void actOnTimeTick() override;
    void actOnDeath() override;
    void actOnBirth() override;

    // Input, forwarded to the current input handler.
    std::optional<std::vector<std::string>> getQuickWords_v() override;
    std::optional<std::vector<std::string>> getReferenceCommand_v() override;
    std::optional<std::vector<std::string>> getReferenceSentence_v() override;
    bool handleInputWords() override;
    bool handleGameOpt() override;
    bool handleGamePoke() override;
    // Runs words at once, unrecorded (levels, plot sentences).
    void handleWords(const std::string* words);
    void populateSentence(const std::vector<std::string>* sentences);

    std::optional<std::string> getResponseWords() override;
    // The point the spirit camera orbits.
    void populateFocusPosition(glm::dvec3& pos);
    void notifyCheckFocusUsage() override;
    // The text the speech banner shows now; empty once it has faded.
    std::string getSayingWords() const;

    void setInputHandler(IHumanPlayerInputHandler* handler);
    IHumanPlayerInputHandler* getDefaultHumanPlayerInputHander() const { return defaultHumanPlayerInputHandler_.get(); }

    // IScriptPlayer
    wk::Entity* playerEntity() override;
    ScriptPlayerMovementController* playerMovementController() override { return movementController_.get(); }
    wk::CollisionShape* blockCollisionElement() override;

    // IUserCustomMatOwner
    void notifyCustomMatLayout() override;
    void notifyCustomMatTextureValidate() override;
    void notifyCustomMatSettingValidate(const std::optional<std::string>& type) override;
    void notifyCustomMatCompleted(bool bCancel) override;
    void notifyCustomMatStart() override;
    std::shared_ptr<wk::Texture> getCustomMatTexture() override;
    CustomSetting* getCustomMatSetting() override { return customSetting_.get(); }

    // IUserCustomAnimOwner
    GameUserCustomSkeletonAnimator* customAnimator() override;
    void notifyCustomAnimCompleted(bool bCancel, const std::optional<std::string>& toPlayAnim = std::nullopt) override;
    // Another animator drives the body while the editor has put one on it; null gives the body
    // its own back.
    void setCustomAnimatorOverride(GameUserCustomSkeletonAnimator* animator) { customAnimatorOverride_ = animator; }

    // Loads the stored setting (or makes one with the face defaults) and fits the face to it.
    CustomSetting* buildCustomSetting();
    // A story file of this human could not be used: the log and the info overlay say so.
    void reportStoreProblem(const std::string& message) const;

    HumanBodyMesh* bodyMesh() const { return bodyMesh_.get(); }
    HumanPlayerSkeletonAnimator* skeletonAnimator() const { return skeletonAnimator_.get(); }
    wk::CollisionSphere* hipCollisionElement() const { return hipCollisionElement_.get(); }
    wk::CollisionSphere* lHandCollisionElement() const { return lHandCollisionElement_.get(); }
    wk::CollisionSphere* rHandCollisionElement() const { return rHandCollisionElement_.get(); }
    wk::Mesh* mockShadowMesh() const { return mockShadowMesh_.get(); }
    // The joint-attached meshes, by joint, in joint order.
    const std::vector<std::pair<int, wk::Mesh*>>& boneAttachMeshes() const { return boneAttachMeshList_; }
    CustomSetting* customSetting() const { return customSetting_.get(); }
    HumanPlayerCommonElement* commonElement() const { return commonElement_; }
    // L(k): the length of joint k's reference offset; L(1) is H, the unit of every size.
    double boneLength(int jointIndex) const;
    double hipLength() const { return boneLength(1); }

    bool bFemale = false;
    double walkSpeed = 2.5;
    double runSpeed = 3.5;

    HumanPlayerMotionHandler* humanPlayerMotionHandler() const { return humanPlayerMotionHandler_.get(); }
    IHumanPlayerInputHandler* humanPlayerInputHandler() const { return humanPlayerInputHandler_; }
    HumanPlayerHoldHandler* humanPlayerHoldHandler() const { return humanPlayerHoldHandler_.get(); }
    HumanPlayerKeywordHandler* humanPlayerKeywordHandler() const { return humanPlayerKeywordHandler_.get(); }
    ScriptPlayerSayWordsHandler* humanPlayerSayWordsHandler() const { return humanPlayerSayWordsHandler_.get(); }
    HumanPlayerFaceHandler* humanPlayerFaceHandler() const { return humanPlayerFaceHandler_.get(); }
    HumanPlayerCameraHandler* humanPlayerCameraHandler() const { return humanPlayerCameraHandler_.get(); }
    HumanPlayerAssistHandler* humanPlayerAssistHandler() const { return humanPlayerAssistHandler_.get(); }

protected:
    // Sub-geometries of the body (body, garments, shoes) with one material and one setting
    // each. The seven hooks without a default fail with an error naming them.
    virtual std::vector<const wk::Geometry*> buildBodyGeometry_v();
    virtual std::vector<GameMaterial*> buildBodyMaterial_v();
    virtual std::vector<wk::MaterialSetting*> buildBodyMaterialSetting_v();
    // What hangs on a joint (hair, glasses): none by default.
    virtual std::optional<std::vector<const wk::Geometry*>> buildBoneAttachStuffGeometry_v(int boneIndex);
    virtual std::optional<std::vector<GameMaterial*>> buildBoneAttachStuffMaterial_v(int boneIndex);
    virtual std::optional<std::vector<wk::MaterialSetting*>> buildBoneAttachStuffMaterialSetting_v(int boneIndex);
    virtual const wk::Skeleton* buildSkeleton();
    virtual wk::SkeletonPose buildSkeletonPose();
    virtual wk::Geometry* buildJointsGeometry();
    virtual wk::Geometry* buildFaceGeometry();
    virtual void buildMockShadowMesh();
    virtual void buildCollisions();
    virtual void buildBodyMesh();
    virtual void buildMotionHandler();
    virtual void buildFaceHandler();
    virtual void buildKeywordHandler();
    virtual void buildCameraHandler();
    virtual void buildAssistHandler();
    virtual void buildInputHandler();
    virtual void buildSayWordsHandler();
    virtual void buildHoldHandler();

private:
    // One mesh of the given sub-geometries, part i with material i and setting i.
    std::unique_ptr<wk::Geometry> combine(const std::vector<const wk::Geometry*>& parts, const std::vector<GameMaterial*>& materials,
                                          const std::vector<wk::MaterialSetting*>& settings, const char* materialHook,
                                          const char* settingHook) const;

    std::unique_ptr<HumanBodyMesh> bodyMesh_;
    std::unique_ptr<wk::CollisionSphere> hipCollisionElement_;
    std::unique_ptr<wk::CollisionSphere> lHandCollisionElement_;
    std::unique_ptr<wk::CollisionSphere> rHandCollisionElement_;
    std::unique_ptr<CustomSetting> customSetting_;
    std::unique_ptr<HumanPlayerKeywordHandler> humanPlayerKeywordHandler_;
    std::unique_ptr<ScriptPlayerSayWordsHandler> humanPlayerSayWordsHandler_;
    std::unique_ptr<HumanPlayerFaceHandler> humanPlayerFaceHandler_;
    std::unique_ptr<HumanPlayerMotionHandler> humanPlayerMotionHandler_;
    std::unique_ptr<HumanPlayerCameraHandler> humanPlayerCameraHandler_;
    std::unique_ptr<HumanPlayerAssistHandler> humanPlayerAssistHandler_;
    IHumanPlayerInputHandler* humanPlayerInputHandler_ = nullptr;
    std::unique_ptr<IHumanPlayerInputHandler> defaultHumanPlayerInputHandler_;
    std::unique_ptr<HumanPlayerHoldHandler> humanPlayerHoldHandler_;
    std::unique_ptr<wk::Mesh> mockShadowMesh_;
    std::unique_ptr<wk::MaterialSetting> mockShadowSetting_;

    HumanPlayerCommonElement* commonElement_ = nullptr;
    std::unique_ptr<HumanPlayerSkeletonAnimator> skeletonAnimator_;
    std::unique_ptr<ScriptPlayerMovementController> movementController_;
    std::unique_ptr<wk::Geometry> bodyGeometry_;
    std::vector<std::unique_ptr<wk::Geometry>> boneAttachGeometry_;
    std::vector<std::unique_ptr<wk::Mesh>> boneAttachMesh_;
    std::vector<std::pair<int, wk::Mesh*>> boneAttachMeshList_;
    GameUserCustomSkeletonAnimator* customAnimatorOverride_ = nullptr;
};
