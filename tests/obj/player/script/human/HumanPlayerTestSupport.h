/*
 * Builds a world and a human player from generated assets, so that tests can bear him and make
 * chosen construction steps fail. JackWorld loads the assets, installs the partition and bears the
 * shared element in its constructor; its jack calls then bear players in that level. TestJack
 * answers the construction hooks of HumanPlayer from the loaded assets, so bearing one relies on
 * the loading having succeeded. The public fields of TestJack are read inside those hooks and have
 * to be set in the setUp callback, which runs before registration.
 */
#pragma once

#include "tests/obj/player/script/human/animators/GeneratedHumanAssets.h"

#include "core/partition/GamePartition3D.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "platform/scene/MaterialSetting.h"

#include <set>

namespace humantest {

// The generated Jack: body, suit and shoes, glasses and hair on the head. A hook named in
// `failing` gives nothing (the base's error), `shortLists` gives material lists one short.
class TestJack : public HumanPlayer {
public:
    TestJack(std::string name, GameLevel* level) : HumanPlayer(std::move(name), level) {}

    // Matched by exact hook name, such as "buildSkeleton". The three attachment hooks never look
    // here, so their names have no effect.
    std::set<std::string> failing;
    // Holds one hook name at a time. Just the hooks that pass their list through sized() react:
    // the two body material hooks and the attachment material hook.
    std::string shortList;
    // Grows by one bone number each time the attachment material hook runs, in call order.
    std::vector<int> attachAsked;

protected:
    const wk::Geometry* geom(const char* id) const {
        const EngineAsset* a = getAsset(id);
        return a ? a->geometry() : nullptr;
    }
    GameMaterial* material() const { return gameLevel_->gameMaterialManager()->getMat_Common_DifTex(); }
    template <class T>
    std::vector<T> sized(std::vector<T> v, const char* hook) const {
        // Drops the last entry of a by-value copy, so three body materials become two against
        // three geometries. The list must not be empty here; the callers pass two or three
        // entries.
        if (shortList == hook) v.pop_back();
        return v;
    }

    std::vector<const wk::Geometry*> buildBodyGeometry_v() override {
        if (failing.count("buildBodyGeometry_v")) return HumanPlayer::buildBodyGeometry_v();
        return {geom("jack_body_geom"), geom("jack_suit_geom"), geom("jack_shoes_geom")};
    }
    std::vector<GameMaterial*> buildBodyMaterial_v() override {
        if (failing.count("buildBodyMaterial_v")) return HumanPlayer::buildBodyMaterial_v();
        return sized(std::vector<GameMaterial*>(3, material()), "buildBodyMaterial_v");
    }
    std::vector<wk::MaterialSetting*> buildBodyMaterialSetting_v() override {
        if (failing.count("buildBodyMaterialSetting_v")) return HumanPlayer::buildBodyMaterialSetting_v();
        return sized(std::vector<wk::MaterialSetting*>{&settings_[0], &settings_[1], &settings_[2]}, "buildBodyMaterialSetting_v");
    }
    std::optional<std::vector<const wk::Geometry*>> buildBoneAttachStuffGeometry_v(int bone) override {
        // Bone 13 alone carries attachments. Its two geometries match the two materials and the
        // two settings of the sibling hooks, entry by entry.
        if (bone != 13) return std::nullopt;
        return std::vector<const wk::Geometry*>{geom("jack_glasses_geom"), geom("jack_hair_geom")};
    }
    std::optional<std::vector<GameMaterial*>> buildBoneAttachStuffMaterial_v(int bone) override {
        attachAsked.push_back(bone);
        return sized(std::vector<GameMaterial*>(2, material()), "buildBoneAttachStuffMaterial_v");
    }
    std::optional<std::vector<wk::MaterialSetting*>> buildBoneAttachStuffMaterialSetting_v(int) override {
        return std::vector<wk::MaterialSetting*>{&settings_[3], &settings_[4]};
    }
    const wk::Skeleton* buildSkeleton() override {
        if (failing.count("buildSkeleton")) return HumanPlayer::buildSkeleton();
        // The asset is used without a null check, so "skel_jack" must be loaded before birth.
        return getAsset("skel_jack")->skeleton();
    }
    wk::SkeletonPose buildSkeletonPose() override {
        if (failing.count("buildSkeletonPose")) return HumanPlayer::buildSkeletonPose();
        return getAsset("anim_jack_pose")->clip()->frames.at(0);
    }
    wk::Geometry* buildJointsGeometry() override {
        if (failing.count("buildJointsGeometry")) return HumanPlayer::buildJointsGeometry();
        return getAsset("jack_joints_geom")->geometry();
    }
    wk::Geometry* buildFaceGeometry() override {
        if (failing.count("buildFaceGeometry")) return HumanPlayer::buildFaceGeometry();
        return getAsset("jack_face_geom")->geometry();
    }

private:
    // Handed out by address: entries 0 to 2 go to the body parts, 3 and 4 to glasses and hair. The
    // pointers stay valid as long as this Jack lives.
    wk::MaterialSetting settings_[5];
};

// Registers and bears a Jack in the level; `setUp` may adjust it before birth.
template <class Fn>
TestJack& bearJack(GameLevel& level, const std::string& name, Fn&& setUp) {
    auto owned = std::make_unique<TestJack>(name, &level);
    setUp(*owned);
    // Taken before the move below gives the object away; the reference is good only while the
    // level keeps him.
    TestJack& ref = *owned;
    level.gameObjectManager()->registerThenBirth(std::move(owned));
    return ref;
}
inline TestJack& bearJack(GameLevel& level, const std::string& name) {
    return bearJack(level, name, [](TestJack&) {});
}

// A running level with the real human clips, Jack's assets, the shared elements and a partition.
struct JackWorld {
    HumanWorld w;
    // False if either load fails; after a failed first load the second is not tried. Construction
    // still runs to its end, so tests check this before they bear a Jack.
    bool bLoaded = false;

    // On our own stage, or a host's.
    explicit JackWorld(wk::Stage* hostStage = nullptr) : w(hostStage, false) {
        // The posing gizmos too, which the shared element builds at birth.
        bLoaded = loadHumanAssets(w, "g_jack.glb", nullptr) && loadInto(w, "g_ctrljoint.glb").empty();
        level().installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
        // Comes after the loading above, because its birth needs the gizmo assets.
        level().gameObjectManager()->registerThenBirth(std::make_unique<GOCommonElement>("", &level()));
        w.bear();
    }
    GameLevel& level() { return w.level(); }

    // Registers and bears a Jack; `setUp` may adjust it before birth.
    template <class Fn>
    TestJack& jack(const std::string& name, Fn&& setUp) {
        return bearJack(level(), name, std::forward<Fn>(setUp));
    }
    TestJack& jack(const std::string& name) { return bearJack(level(), name); }
};

}  // namespace humantest
