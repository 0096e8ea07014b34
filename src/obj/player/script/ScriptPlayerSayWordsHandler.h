#pragma once

#include <memory>
#include <string>

class GameUVAnimator;
class IScriptPlayer;

namespace wk {
class AnimationSet;
class Image;
class Mesh;
class Mover;
class SceneNode;
class TextBlock;
class Texture;
class UVClipNode;
struct MaterialSetting;
}  // namespace wk

// The speech banner of a script player: a camera-facing strip hanging at the speaker on which
// free speech slides in, holds and slides out, at a speed the words may set ("{2}" twice as fast)
// and over again while they carry "{auto-cycle}". Its owner drives it from its own tick.
class ScriptPlayerSayWordsHandler {
public:
    static constexpr int TEXTURE_WIDTH = 512;
    static constexpr int TEXTURE_HEIGHT = 32;
    static constexpr const char* CLIP_NAME = "saying";

    explicit ScriptPlayerSayWordsHandler(IScriptPlayer* scriptPlayer);
    ~ScriptPlayerSayWordsHandler();

    ScriptPlayerSayWordsHandler(const ScriptPlayerSayWordsHandler&) = delete;
    ScriptPlayerSayWordsHandler& operator=(const ScriptPlayerSayWordsHandler&) = delete;

    void actOnBirth();
    // Shows the words at the parent entity (at a joint; -1 for the entity itself), offset by
    // (x, y, z) in its frame. A new saying replaces the current one at once.
    void notifySayOut(const std::string& words, wk::SceneNode* parentEntity, int parentJointIndex = -1, double x = 0,
                      double y = 0, double z = 0);
    // True while the text is still sliding in.
    bool bSpeaking() const;
    void actOnTimeTick();
    void actOnDeath();
    // The words on the banner; empty when none.
    const std::string& getSayingWords() const;

    IScriptPlayer* scriptPlayer() const { return scriptPlayer_; }
    wk::Mesh* saySprite3D() const { return saySprite3D_.get(); }
    GameUVAnimator* uvAnimator() const { return uvAnimator_.get(); }
    wk::Mover* mover() const { return mover_.get(); }
    const wk::Image* bitmap() const { return bitmap_.get(); }
    double rate() const { return rate_; }
    bool bCycle() const { return bCycle_; }
    // The scale the last words were drawn at.
    double textScale() const { return textScale_; }
    // Milliseconds since the clip last restarted; 0 before the first saying.
    double clipTime() const;

private:
    void restartClip();
    void applyUV();

    IScriptPlayer* scriptPlayer_;
    std::unique_ptr<wk::TextBlock> sayTextField_;
    std::shared_ptr<wk::Image> bitmap_;
    std::shared_ptr<wk::Texture> texture_;
    std::unique_ptr<wk::MaterialSetting> setting_;
    std::unique_ptr<wk::Mesh> saySprite3D_;
    std::unique_ptr<wk::Mover> mover_;
    // One set per banner: each saying sets the clip's durations.
    std::unique_ptr<wk::AnimationSet> uvSet_;
    std::shared_ptr<wk::UVClipNode> clip_;
    std::unique_ptr<GameUVAnimator> uvAnimator_;
    double rate_ = 0.0;
    bool bCycle_ = false;
    double textScale_ = 1.0;
};
