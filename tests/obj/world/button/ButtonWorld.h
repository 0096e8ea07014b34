/*
 * Runs a real game with one current level on a small stage, so that a test can press a button with
 * a movable sphere and look at the result. ButtonWorld puts the assets in place, adds the game to
 * its stage and steps it until the level has rendered. A test then asks for buttons and hands,
 * moves the hands with setPosition and calls tick for the button it studies. One CallLog is passed
 * by pointer from the world through the game to the level and its helpers.
 */
#pragma once

#include "obj/world/button/ButtonCommonElement.h"
#include "obj/world/button/GameButton.h"

#include "collision/GameCollisionManager.h"
#include "core/partition/GamePartition3D.h"
#include "obj/system/GameObjectManager.h"
#include "platform/assetload/SkeletonClipData.h"
#include "platform/collision/CollisionShape.h"
#include "platform/image/Image.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "tests/world/WorldTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A level with a partition and the buttons' shared element.
class ButtonLevel : public GameLevel {
public:
    ButtonLevel(MainGame* game, int index, CallLog* log) : GameLevel("level" + std::to_string(index), game, index), log_(log) {
        constructLevel();
        installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
        gameObjectManager()->registerObject(std::make_unique<ButtonCommonElement>("any", this));
        gameObjectManager()->registerObject(std::make_unique<RecordingSpirit>(this, log));
    }

protected:
    std::unique_ptr<GameAction> createGameAction() override { return std::make_unique<TestAction>(this, log_); }

private:
    CallLog* log_;
};

// The button's assets: one joint that the pop clip lowers by 1 at 40 ms.
inline void putButtonAssets(AssetMemorySupport& store) {
    auto skeleton = std::make_shared<wk::Skeleton>();
    skeleton->addJoint(wk::Joint{"cap", -1, glm::dmat4(1.0)});
    store.assets["skel_button"] = EngineAsset(skeleton);
    auto clip = std::make_shared<wk::SkeletonClipData>();
    clip->name = "anim_button_pop";
    // Both poses hold one entry because the skeleton has one joint. The quaternion is the identity
    // (w comes first), so pressing only moves the joint along y.
    wk::SkeletonPose rest{{wk::JointPose{}}};
    wk::SkeletonPose pressed{{wk::JointPose{glm::dquat(1, 0, 0, 0), glm::dvec3(0, -1, 0)}}};
    clip->frames = {rest, pressed};
    // Each duration belongs to the frame with the same index: rest starts at 0 ms and lasts 40, so
    // pressed starts at 40 ms and adds no time of its own.
    clip->durations = {40, 0};
    store.assets["anim_button_pop"] = EngineAsset(clip);
    store.assets["button_geom"] = EngineAsset(std::shared_ptr<wk::Geometry>(wk::Primitives::plane(5, 5)));
    for (const char* name : {"t_button", "t_whitecircle"})
        store.assets[name] = EngineAsset(
            std::shared_ptr<wk::Texture>(wk::Texture::fromBitmap(std::make_shared<wk::Image>(4, 4, true, 0xFFFFFFFFu), true)));
}

class ButtonGame : public WorldGame {
public:
    explicit ButtonGame(CallLog* log) : WorldGame(log), log_(log) { putButtonAssets(assets()); }
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!isGameLevelIndex(index)) return nullptr;
        return std::make_unique<ButtonLevel>(this, index, log_);
    }

private:
    CallLog* log_;
};

// Buttons and hands in a current level; the test ticks the buttons itself.
struct ButtonWorld {
    // Member order matters: the game takes the log's address, so the log comes first. Destruction
    // runs in reverse, which drops the hand shapes before the entities they are attached to.
    CallLog log;
    wk::Stage stage{160, 120};
    ButtonGame game{&log};
    std::vector<std::unique_ptr<GameButton>> buttons;
    std::vector<std::unique_ptr<wk::Entity>> hands;
    std::vector<std::unique_ptr<wk::CollisionSphere>> handShapes;

    // setUp changes the assets before the level starts (the shared element reads them at birth).
    explicit ButtonWorld(const std::function<void(AssetMemorySupport&)>& setUp = {}) {
        // ButtonGame's constructor has already stored the synthetic assets, so setUp can replace
        // an entry under the same key.
        if (setUp) setUp(game.assets());
        stage.root().addChild(game);
        game.placeOnStage(stage);
        // Ends as soon as the level has rendered once; the limit of 10 steps keeps a level that
        // does not start from hanging the test.
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
    }
    ~ButtonWorld() {
        // Buttons must go while the level and its object manager still exist, because a destroyed
        // button leaves the manager's acting list.
        buttons.clear();
        stage.root().removeChild(game);
    }
    GameLevel& level() { return *game.currentGameLevel(); }
    GameButton& button(const glm::dvec3& at) {
        // The number in the name is the count so far: prop_upBtn0, then prop_upBtn1. The vector
        // holds pointers, so the returned reference survives later growth.
        buttons.push_back(std::make_unique<GameButton>("prop_upBtn" + std::to_string(buttons.size()), &level()));
        GameButton& b = *buttons.back();
        b.actOnBirth();
        b.buttonMesh()->setPosition(at);
        return b;
    }
    // A hand: a sphere of radius 1 on the TRIGGER channel.
    wk::Entity& hand(const glm::dvec3& at) {
        hands.push_back(std::make_unique<wk::Entity>());
        wk::Entity& e = *hands.back();
        e.setBounds(wk::BoundingVolume::sphere(glm::dvec3(0.0), 1.0));
        e.setPosition(at);
        level().scene().attach(e);
        handShapes.push_back(std::make_unique<wk::CollisionSphere>(glm::dvec3(0.0), 1.0));
        handShapes.back()->channel = GameCollisionManager::COLLISION_CHANNEL_TRIGGER;
        handShapes.back()->attachTo(e);
        return e;
    }
    void tick(GameButton& b) {
        // Moves and attachments made since the last tick are applied first, so the button sees
        // each hand where it stands now.
        level().scene().applyPendingUpdates();
        b.actOnTimeTick();
    }
};

