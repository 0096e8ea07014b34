/*
 * Draws a line of speech into a small image and runs it across a camera-facing strip by shifting
 * the texture's UV offset. actOnBirth builds the parts and leaves the strip hidden; notifySayOut
 * reads the options in the words, redraws the image, shows the strip and restarts the clip. From
 * then on actOnTimeTick steps mover and clip until the clip time reaches 8000 ms times rate_, then
 * hides the strip or starts over. The clip, the stretching and the end test share rate_, so they
 * have to change together.
 */
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"

#include "animators/GameUVAnimator.h"
#include "platform/anim/AnimationSet.h"
#include "platform/anim/UVAnimation.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/player/script/IScriptPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "platform/display/Matrix2D.h"
#include "platform/display/TextBlock.h"
#include "platform/image/Image.h"
#include "platform/render2d/CpuRasterizer.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"
#include "platform/scene/Texture.h"
#include "say/Keyword.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kStretch = 0.00125;
// No time is measured here: one call of actOnTimeTick counts as 40 ms.
constexpr int kTick = 40;

// Durations below 0 (from a negative speed) play as 0.
std::uint32_t duration(double ms) { return ms > 0.0 ? static_cast<std::uint32_t>(std::lround(ms)) : 0u; }

}  // namespace

ScriptPlayerSayWordsHandler::ScriptPlayerSayWordsHandler(IScriptPlayer* scriptPlayer) : scriptPlayer_(scriptPlayer) {}

ScriptPlayerSayWordsHandler::~ScriptPlayerSayWordsHandler() = default;

void ScriptPlayerSayWordsHandler::actOnBirth() {
    GameLevel* level = scriptPlayer_->gameLevel();
    sayTextField_ = std::make_unique<wk::TextBlock>();
    wk::TextFormat format;
    format.size = 24.0;
    format.colour = 0xFFFFFF;
    sayTextField_->setDefaultTextFormat(format);
    sayTextField_->setTextColor(0xFFFFFF);
    sayTextField_->setWordWrap(false);
    sayTextField_->setMultiline(false);
    sayTextField_->setAutoSize(wk::AutoSize::Left);

    bitmap_ = std::make_shared<wk::Image>(TEXTURE_WIDTH, TEXTURE_HEIGHT, true, 0x00000000u);
    texture_ = wk::Texture::fromBitmap(bitmap_, true);
    setting_ = std::make_unique<wk::MaterialSetting>();
    setting_->texture = texture_.get();

    auto* common = dynamic_cast<GOCommonElement*>(level->gameObjectManager()->getGOCommonElement());
    saySprite3D_ = std::make_unique<wk::Mesh>(common ? common->rbPlaneGeometry() : nullptr,
                                              level->gameMaterialManager()->createMat_PlayerSay(), setting_.get(),
                                              static_cast<wk::SceneOwner*>(scriptPlayer_));
    saySprite3D_->setCameraFacing(wk::CameraFacing::Full);
    saySprite3D_->fitBounds(wk::BoundingVolume::Kind::Box);
    saySprite3D_->setVisible(false);

    mover_ = std::make_unique<wk::Mover>(saySprite3D_.get());
    mover_->plan().duration = 0;
    mover_->plan().startStretchVelocity = glm::dvec3(kStretch);

    // The U offset runs from -1 over 0 and 0 to 1: slide in, hold, slide out. notifySayOut
    // overwrites the first three durations; the last frame just ends the slide and keeps 0.
    clip_ = std::make_shared<wk::UVClipNode>(
        CLIP_NAME,
        std::vector<wk::UVFrame>{wk::UVFrame{-1, 0, 1, 1, 0, 3000}, wk::UVFrame{0, 0, 1, 1, 0, 2000},
                                 wk::UVFrame{0, 0, 1, 1, 0, 1000}, wk::UVFrame{1, 0, 1, 1, 0, 0}},
        false);
    uvSet_ = std::make_unique<wk::AnimationSet>();
    uvSet_->addNode(clip_);
    uvAnimator_ = std::make_unique<GameUVAnimator>(uvSet_.get(), CLIP_NAME);
    applyUV();
}

void ScriptPlayerSayWordsHandler::notifySayOut(const std::string& words, wk::SceneNode* parentEntity,
                                               int parentJointIndex, double x, double y, double z) {
    if (!saySprite3D_) return;
    bCycle_ = Keyword::bHasParamOf(&words, Keyword::Param_Auto_Cycle);

    // Every braced group goes; the last one that reads as a number sets the speed.
    std::string text;
    rate_ = 1.0;
    for (const Keyword::Option& option : Keyword::scanOptions(words, &text)) {
        // The rate multiplies time, so it is the inverse of the speed: {2} gives 0.5 and a show of
        // 4000 ms instead of 8000. {0} counts as normal speed. {-2} gives -0.5, for which the
        // three durations become 0 and the next tick finds the end already reached.
        if (option.bNumber()) rate_ = option.number == 0.0 ? 1.0 : 1.0 / option.number;
    }

    // Dividing by the rate keeps velocity times running time the same: 0.00125 * 8000 and 0.0025 *
    // 4000 are both 10.
    mover_->plan().startStretchVelocity = glm::dvec3(kStretch / rate_);
    clip_->frames[0].duration = duration(4000 * rate_);
    clip_->frames[1].duration = duration(3000 * rate_);
    clip_->frames[2].duration = duration(1000 * rate_);

    // Without a parent the strip stays where it was last attached.
    if (parentEntity) {
        parentEntity->attach(*saySprite3D_, false, parentJointIndex, wk::ParentMode::PositionRotation);
        saySprite3D_->setPosition({x, y, z});
    }

    bitmap_->fillRect(bitmap_->rect(), 0x00000000u);
    sayTextField_->setText(text);
    const double w = sayTextField_->width();
    const double h = sayTextField_->height();
    textScale_ = 1.0;
    if (!text.empty() && w > 0.0 && h > 0.0) {
        // Shrinks long text to leave a margin of 2 pixels and never enlarges it. Text of 1016 by
        // 28 gets min(508 / 1016, 28 / 28, 1) = 0.5 and is drawn from x = 2 and y = 9, which
        // centres it.
        textScale_ = std::min({(TEXTURE_WIDTH - 4.0) / w, (TEXTURE_HEIGHT - 4.0) / h, 1.0});
        const wk::Matrix2D m(textScale_, 0.0, 0.0, textScale_, 0.5 * (TEXTURE_WIDTH - w * textScale_),
                             0.5 * (TEXTURE_HEIGHT - h * textScale_));
        wk::drawNodeInto(*bitmap_, *sayTextField_, m, true);
    }
    texture_->markChanged();

    saySprite3D_->setScale({128.0, 8.0, 128.0});
    saySprite3D_->setVisible(true);
    restartClip();
}

void ScriptPlayerSayWordsHandler::restartClip() {
    if (wk::AnimationState* state = uvAnimator_->activeState()) {
        state->setOffset(uvAnimator_->absoluteTime());
        state->phase(0.0);
    }
    // A step of 0 passes no time but brings the current frame up to date, so that the strip does
    // not keep the old offset until the next tick.
    uvAnimator_->deltaUpdate(0);
    applyUV();
}

void ScriptPlayerSayWordsHandler::applyUV() {
    const wk::UVFrame& f = uvAnimator_->current();
    setting_->uvTransform = {f.offsetU, f.offsetV, f.scaleU, f.scaleV, f.rotation};
}

double ScriptPlayerSayWordsHandler::clipTime() const {
    if (!uvAnimator_) return 0.0;
    const wk::AnimationState* state = uvAnimator_->activeState();
    return state ? state->time() : 0.0;
}

// The limit is the duration of the first frame. Before the first saying rate_ is 0 and 0 < 0 is
// false; after the show the ticks stop, so the clip time stays past the limit.
bool ScriptPlayerSayWordsHandler::bSpeaking() const { return clipTime() < 4000 * rate_; }

void ScriptPlayerSayWordsHandler::actOnTimeTick() {
    if (!saySprite3D_ || !saySprite3D_->visible()) return;
    if (clipTime() >= 8000 * rate_) {
        if (bCycle_) {
            const glm::dvec3 s = saySprite3D_->scale();
            saySprite3D_->setScale({128.0, 8.0, s.z});
            restartClip();
        } else {
            saySprite3D_->setVisible(false);
            sayTextField_->setText("");
        }
        return;
    }
    mover_->advance(kTick);
    uvAnimator_->deltaUpdate(kTick);
    applyUV();
}

// Nothing may be said after this, as notifySayOut draws into bitmap_ without a check.
void ScriptPlayerSayWordsHandler::actOnDeath() {
    if (saySprite3D_) {
        saySprite3D_->removeFromParent();
        saySprite3D_->setMaterialSetting(nullptr);
    }
    // The setting holds a plain pointer to the texture, so it is cleared before the texture is
    // released.
    if (setting_) setting_->texture = nullptr;
    texture_.reset();
    bitmap_.reset();
}

const std::string& ScriptPlayerSayWordsHandler::getSayingWords() const {
    static const std::string kNone;
    return sayTextField_ ? sayTextField_->text() : kNone;
}
