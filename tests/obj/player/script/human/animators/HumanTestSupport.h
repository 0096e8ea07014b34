#pragma once

#include "tests/world/WorldTestSupport.h"

#include "gamepad/GamepadManager.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/script/human/animators/HumanPlayerAnimationSet.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "platform/assetload/SkeletonClipData.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/PlatformError.h"
#include "platform/image/Image.h"
#include "platform/scene/Texture.h"
#include "support/asset/GameSupportBitmapTexture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <set>
#include <string>

namespace humantest {

constexpr int N = HumanSkeletonConst::JOINT_COUNT;

// A rig of 21 joints whose offsets are multiples of the hip length: joint j sits (0, j, 0) x hip
// above its parent, except the hip itself at (0, hip, 0).
inline wk::SkeletonPose referencePose(double hip) {
    wk::SkeletonPose p = HumanSkeletonConst::Instance().humanFrame();
    for (int j = 1; j < N; ++j) p.jointPoses[j].translation = glm::dvec3(0, j == 1 ? hip : 0.1 * j * hip, 0);
    return p;
}

// A skeleton whose bind pose is the reference pose's translations with identity rotations.
inline std::unique_ptr<wk::Skeleton> skeletonOf(const wk::SkeletonPose& ref) {
    auto s = std::make_unique<wk::Skeleton>();
    glm::dvec3 model[N];
    for (int j = 0; j < N; ++j) {
        const int parent = HumanSkeletonConst::getParentID(j);
        model[j] = (parent >= 0 ? model[parent] : glm::dvec3(0)) + ref.jointPoses[j].translation;
        wk::Joint joint;
        joint.name = HumanSkeletonConst::Instance().getBoneName(j);
        joint.parentIndex = parent;
        joint.inverseBindPose = glm::translate(glm::dmat4(1.0), -model[j]);
        s->addJoint(joint);
    }
    return s;
}

inline std::unique_ptr<wk::Skeleton> skeleton(double hip) { return skeletonOf(referencePose(hip)); }

// A two-key clip on the standard rig (hip 100) that moves the hip from y 100 to 100 + rise over
// `length` ms and turns the abdomen by `degrees` about x.
inline wk::SkeletonClipData clip(const std::string& name, bool looping, std::uint32_t length, double rise = 100,
                                 double degrees = 90) {
    wk::SkeletonClipData c;
    c.name = name;
    c.looping = looping;
    for (int k = 0; k < 2; ++k) {
        wk::SkeletonPose p = referencePose(100);
        p.jointPoses[1].translation.y += k * rise;
        p.jointPoses[2].orientation = glm::angleAxis(glm::radians(k * degrees), glm::dvec3(1, 0, 0));
        c.frames.push_back(p);
    }
    c.durations = {length, 0};
    return c;
}

// A byte store: every saved object really goes through the AMF3 codec, and a file that does not
// decode raises the store's error naming it.
class ByteSupport : public AssetMemorySupport {
public:
    // Pictures decode at once, as the store's decoder does on the next frame.
    explicit ByteSupport(MainGame* game) : AssetMemorySupport(game) {
        gameSupportBitmapTexture_ = std::make_unique<GameSupportBitmapTexture>(this);
    }
    // Files whose bytes cannot be read: the store's error names them.
    std::set<std::string> unreadable;
    void loadObject(const std::string& path, wk::Bytes& buffer) override {
        if (unreadable.count(path)) throw wk::PlatformError(path + "\n This File Is Not OK.Try To Move It.");
        AssetMemorySupport::loadObject(path, buffer);
    }
    std::optional<wk::amf::Value> loadObject(const std::string& path) override {
        wk::Bytes bytes;
        AssetMemorySupport::loadObject(path, bytes);
        if (bytes.size() == 0) return std::nullopt;
        try {
            return bytes.readAmf();
        } catch (const wk::PlatformError& e) {
            throw wk::PlatformError(path + "\n This File Is Not OK.Try To Move It.\n" + e.what());
        }
    }
    bool saveObject(const wk::amf::Value& object, const std::string& path) override {
        if (bFailSaves) return false;
        wk::Bytes bytes;
        bytes.writeAmf(object);
        return AssetMemorySupport::saveObject(bytes, path);
    }
    using AssetMemorySupport::saveObject;
    // Every save of an object fails, as on a full or read-only disk.
    bool bFailSaves = false;
    std::vector<std::uint8_t> bytesOf(const std::string& name) const {
        auto it = files.find(story.value_or("") + "/" + name);
        if (it == files.end()) return {};
        const auto* b = std::get_if<std::vector<std::uint8_t>>(&it->second);
        return b ? *b : std::vector<std::uint8_t>{};
    }
};

// A test level whose spirit is the real one, reading the pad.
class HostedHumanLevel : public GameLevel {
public:
    HostedHumanLevel(MainGame* game, int index, CallLog* log)
        : GameLevel("level" + std::to_string(index), game, index), log_(log) {
        constructLevel();
        replaceScriptManager(std::make_unique<RecordingScripts>(this, log));
        gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
    }

protected:
    std::unique_ptr<GameAction> createGameAction() override { return std::make_unique<TestAction>(this, log_); }

private:
    CallLog* log_;
};

class HumanGame : public TestGame {
public:
    // `bRealPad`: the real pad manager, for input from a host.
    explicit HumanGame(CallLog* log, bool bRealPad = false) : TestGame(log), bRealPad_(bRealPad) {
        gameSupport_ = std::make_unique<ByteSupport>(this);
    }
    ByteSupport& store() { return static_cast<ByteSupport&>(*gameSupport()); }

protected:
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!bRealPad_ || !isGameLevelIndex(index)) return TestGame::createGameLevel(index);
        return std::make_unique<HostedHumanLevel>(this, index, &levelLog_);
    }
    std::unique_ptr<GamepadManager> createGamepadManager() override {
        return bRealPad_ ? std::make_unique<GamepadManager>(this) : TestGame::createGamepadManager();
    }

private:
    bool bRealPad_;
    CallLog levelLog_;
};

// A running level with the eleven human clips (all looping 1000 ms clips, the pose aside) and
// the shadow texture among its assets.
struct HumanWorld {
    CallLog log;
    wk::Stage ownStage{160, 120};
    wk::Stage& stage;  // our own, or a host's
    HumanGame game;
    HumanPlayerCommonElement* element = nullptr;
    std::vector<std::unique_ptr<GameObject>> humans;

    explicit HumanWorld(bool bBorn = true) : HumanWorld(nullptr, bBorn) {}
    HumanWorld(wk::Stage* hostStage, bool bBorn) : stage(hostStage ? *hostStage : ownStage), game(&log, hostStage != nullptr) {
        HumanPlayerAnimationSet::resetNameCounterForTest();
        stage.root().addChild(game);
        game.placeOnStage(stage);
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
        auto& assets = game.store().assets;
        assets["t_humanmockshadow"] = EngineAsset(std::shared_ptr<wk::Texture>(
            wk::Texture::fromBitmap(std::make_shared<wk::Image>(4, 4, true, 0x80000000u), false)));
        assets["anim_human_pose"] = EngineAsset(std::make_shared<wk::SkeletonClipData>(clip("anim_human_pose", false, 0, 0, 0)));
        for (const char* name : HumanPlayerCommonElement::STANDARD_CLIPS)
            assets[name] = EngineAsset(std::make_shared<wk::SkeletonClipData>(clip(name, true, 1000)));
        if (bBorn) bear();
    }
    ~HumanWorld() { stage.root().removeChild(game); }

    void bear() {
        auto e = std::make_unique<HumanPlayerCommonElement>("any", &level());
        element = e.get();
        level().gameObjectManager()->registerThenBirth(std::move(e));
    }
    GameLevel& level() { return *game.currentGameLevel(); }
    HumanPlayerAnimationSet& set() { return *element->humanStandardAnimationSet(); }
    // A human's unique name and level, as the animator needs them.
    GameObject* human(const std::string& name) {
        humans.push_back(std::make_unique<GameObject>(name, &level()));
        return humans.back().get();
    }
};

}  // namespace humantest
