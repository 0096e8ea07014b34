/*
 * Gives the script tests a small but complete player, with one mesh serving as main entity, moved
 * body and banner parent. Construction only wires up the two handlers; the mesh and the movement
 * controller appear in actOnBirth, so their getters return null before that. Sentences are pulled
 * from the level's say manager and go either to the keyword handler or to the banner, whose clock
 * runs on the cube's own tick.
 */
#pragma once

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/base/FocusableGameObject.h"
#include "obj/player/script/IScriptPlayer.h"
#include "obj/player/script/ScriptPlayerKeywordHandler.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "say/GameSayManager.h"
#include "say/Keyword.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A focusable script player standing in for a human: a cube that answers a click on it as
// attention target with a control request, leaves held keys and pokes to the spirit player,
// speaks free words on its banner and hands commands to the base keyword handler.
class ScriptPlayerTestCube : public FocusableGameObject, public IScriptPlayer {
public:
    static constexpr double SIZE = 64;

    // The handlers receive the cube while it is still being built, before it has a mesh or a
    // controller.
    ScriptPlayerTestCube(std::string uniqueName, GameLevel* level, std::string nickName = {})
        : FocusableGameObject(std::move(uniqueName), level, std::move(nickName)), keywords_(this), banner_(this) {}

    void actOnBirth() override {
        geometry_ = wk::Primitives::cube(SIZE, SIZE, SIZE);
        setting_.diffuseColor = 0xFF8000;
        // The mesh gets plain pointers to the geometry and the setting, both of which stay owned
        // by the cube. The cast names one of the two bases, whose addresses within the object can
        // differ.
        mesh_ = std::make_unique<wk::Mesh>(geometry_.get(), gameLevel_->gameMaterialManager()->getMat_Common(), &setting_,
                                           static_cast<FocusableGameObject*>(this));
        mesh_->setPosition(startPosition);
        addToScene(*mesh_);
        mover_ = std::make_unique<ScriptPlayerMovementController>(this);
        banner_.actOnBirth();
        registerActing();
    }
    void actOnTimeTick() override { banner_.actOnTimeTick(); }
    void actOnDeath() override {
        banner_.actOnDeath();
        FocusableGameObject::actOnDeath();
    }

    wk::Entity* getMainEntity() override { return mesh_.get(); }
    wk::Entity* playerEntity() override { return mesh_.get(); }
    ScriptPlayerMovementController* playerMovementController() override { return mover_.get(); }
    wk::CollisionShape* blockCollisionElement() override { return nullptr; }

    // Counts the notice and still passes it on, so the base class behaves as usual while a test
    // watches.
    void notifyCheckFocusUsage() override {
        ++focusNotices;
        FocusableGameObject::notifyCheckFocusUsage();
    }
    std::optional<std::string> getResponseWords() override { return std::string(Keyword::Control_) + uniqueName(); }
    bool handleGameOpt() override { return false; }
    bool handleGamePoke() override { return false; }
    // False means the words were not used: there were none, or the keyword handler declined them.
    // Free words always count as handled, and their banner hangs SIZE (64) above the mesh's
    // origin.
    bool handleInputWords() override {
        const std::string* words = gameLevel_->gameSayManager()->inputWords();
        if (!words) return false;
        if (Keyword::bHasKeyword(words)) return keywords_.handleKeyword(*words);
        banner_.notifySayOut(*words, mesh_.get(), -1, 0, SIZE, 0);
        return true;
    }
    std::optional<std::vector<std::string>> getReferenceSentence_v() override {
        return std::vector<std::string>{"Hello!", "Over here."};
    }
    std::optional<std::vector<std::string>> getReferenceCommand_v() override {
        return std::vector<std::string>{Keyword::Set_MODE_Fly, Keyword::Set_MODE_Ground, Keyword::Set_Move_Speed_};
    }

    ScriptPlayerSayWordsHandler& banner() { return banner_; }
    ScriptPlayerKeywordHandler& keywords() { return keywords_; }
    wk::Mesh* mesh() const { return mesh_.get(); }

    // Read once, at birth; a later change does not move the mesh, so set it before registering the
    // cube.
    glm::dvec3 startPosition{0.0};
    int focusNotices = 0;

private:
    ScriptPlayerKeywordHandler keywords_;
    ScriptPlayerSayWordsHandler banner_;
    // Members are destroyed in reverse order, so the mesh goes before the setting and geometry it
    // points to. Keep them declared ahead of it.
    std::unique_ptr<wk::Geometry> geometry_;
    wk::MaterialSetting setting_;
    std::unique_ptr<wk::Mesh> mesh_;
    std::unique_ptr<ScriptPlayerMovementController> mover_;
};
