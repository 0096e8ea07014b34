#pragma once

#include "obj/player/script/IScriptPlayer.h"
#include "obj/world/picture/AbstractPicture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PictureScriptPlayerKeywordHandler;
class ScriptPlayerMovementController;
class ScriptPlayerSayWordsHandler;

// A built picture that can be taken under control. It never acts on input directly: under
// control its keys and words are written into the level's input script under its unique name at
// the current level time, and every tick it replays its own script for that time, so whatever it
// was told plays again on every later visit.
class PictureScriptPlayer : public AbstractPicture, public virtual IScriptPlayer {
public:
    // Key tracks in recording order.
    enum Track { W = 0, A = 1, S = 2, D = 3, I = 4, J = 5, K = 6, L = 7 };

    PictureScriptPlayer(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~PictureScriptPlayer() override;

    void actOnBirth() override;
    void actOnDeath() override;
    void actOnTimeTick() override;
    void notifyCheckFocusUsage() override;

    bool handleGameOpt() override;
    bool handleGamePoke() override { return false; }
    bool handleInputWords() override;
    std::optional<std::string> getResponseWords() override { return "[control]" + uniqueName(); }
    std::optional<std::vector<std::string>> getQuickWords_v() override;
    std::optional<std::vector<std::string>> getReferenceCommand_v() override;
    std::optional<std::vector<std::string>> getReferenceSentence_v() override { return std::nullopt; }

    wk::Entity* playerEntity() override { return bgoEntity_.get(); }
    ScriptPlayerMovementController* playerMovementController() override { return movementController_.get(); }
    wk::CollisionShape* blockCollisionElement() override { return nullptr; }

    PictureScriptPlayerKeywordHandler* scriptPlayerKeywordHandler() const { return scriptPlayerKeywordHandler_.get(); }
    ScriptPlayerSayWordsHandler* scriptPlayerSayOutHandler() const { return scriptPlayerSayOutHandler_.get(); }

    // Words recorded rather than handled at once.
    static bool bScriptKeyword(const std::string& words);
    // The banner's height above the origin: the mesh's height scale times the share of texture
    // rows that hold a pixel with any alpha.
    double sayOutHeight() const;
    // Shows plain words in the banner.
    void sayOut(const std::string& words);

    // Shared by all picture players; their changing entries are filled in on every request.
    static std::vector<std::string> Key_Say_v;
    static std::vector<std::string> Key_Quick_Words_v;

private:
    std::unique_ptr<ScriptPlayerMovementController> movementController_;
    std::unique_ptr<ScriptPlayerSayWordsHandler> scriptPlayerSayOutHandler_;
    std::unique_ptr<PictureScriptPlayerKeywordHandler> scriptPlayerKeywordHandler_;
};

// The flat and camera-facing picture players.
class PlanePictureScriptPlayer : public PictureScriptPlayer {
public:
    using PictureScriptPlayer::PictureScriptPlayer;

protected:
    std::unique_ptr<wk::Entity> buildBGOEntity() override;
};

class SpritePictureScriptPlayer : public PictureScriptPlayer {
public:
    using PictureScriptPlayer::PictureScriptPlayer;

protected:
    std::unique_ptr<wk::Entity> buildBGOEntity() override;
};
