#pragma once

#include "gameobject/HumanLook.h"
#include "obj/player/script/human/HumanPlayer.h"

#include <memory>
#include <string>
#include <vector>

namespace wk {
class PlatformError;
}

// What every character of the roster shares: the ten build hooks answered from its look. The
// constructor of a character asks for its look's files with wear(); a variant wears its own
// look over its base's. Birth fails, naming the class and the id, when any asset of the look
// is not among the level's loaded assets, before anything is built.
class RosterHumanPlayer : public HumanPlayer {
public:
    ~RosterHumanPlayer() override;

    const HumanLook& look() const { return *look_; }
    void actOnBirth() override;

    // The first id of the look that the level has not loaded (or not of its kind); empty when
    // every one is there.
    std::string missingAsset() const;

protected:
    RosterHumanPlayer(std::string uniqueName, GameLevel* gameLevel, std::string nickName);

    // Requests the look's model files and textures; a female look sets bFemale.
    void wear(const HumanLook& look);

    std::vector<const wk::Geometry*> buildBodyGeometry_v() override;
    std::vector<GameMaterial*> buildBodyMaterial_v() override;
    std::vector<wk::MaterialSetting*> buildBodyMaterialSetting_v() override;
    std::optional<std::vector<const wk::Geometry*>> buildBoneAttachStuffGeometry_v(int boneIndex) override;
    std::optional<std::vector<GameMaterial*>> buildBoneAttachStuffMaterial_v(int boneIndex) override;
    std::optional<std::vector<wk::MaterialSetting*>> buildBoneAttachStuffMaterialSetting_v(int boneIndex) override;
    const wk::Skeleton* buildSkeleton() override;
    wk::SkeletonPose buildSkeletonPose() override;
    wk::Geometry* buildJointsGeometry() override;
    wk::Geometry* buildFaceGeometry() override;

private:
    wk::PlatformError notLoaded(const std::string& id) const;
    wk::Geometry* geometry(const std::string& id) const;
    wk::Texture* texture(const char* id) const;
    wk::MaterialSetting* newSetting(const char* textureId);

    const HumanLook* look_ = nullptr;
    // The settings handed out, kept for the meshes that use them.
    std::vector<std::unique_ptr<wk::MaterialSetting>> settings_;
};
