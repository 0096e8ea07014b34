/*
 * Records input for a picture and replays it. handleGameOpt and handleInputWords pass input to the
 * level's script manager under the picture's unique name; the tick reads back what is stored for
 * the current time and drives the movement controller, the keyword handler or the speech banner.
 * Those helpers are made in actOnBirth, which has to run before replay can do anything.
 */
#include "obj/player/script/picture/PictureScriptPlayer.h"

#include "game/GameLevel.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "obj/player/script/picture/PictureScriptPlayerKeywordHandler.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/image/Image.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "say/GameSayManager.h"
#include "script/GameScriptManager.h"

namespace {

// Bracketed words found here go into the script and act on replay; other bracketed words are
// handled at once by handleInputWords. A keyword that should be replayed has to be listed here.
constexpr const char* kScriptKeywords[] = {"[fly]",           "[step]",           "[set move acceleration]",
                                           "[set rotate acceleration]", "[set move speed]", "[set rotate speed]",
                                           "[speed+]",        "[speed-]",         "[do something 1]",
                                           "[do something 2]"};

}  // namespace

// Entries 1, 20 and 21 are overwritten by index in getReferenceCommand_v, so inserting or removing
// an entry before them means changing those indices too.
std::vector<std::string> PictureScriptPlayer::Key_Say_v = {
    "[remove future control]", "[fly]", "[set move acceleration]", "[set rotate acceleration]", "[set move speed]",
    "[set rotate speed]", "[video]", "[photo]", "[story]", "[speed+]", "[speed-]", "[set camera move speed]",
    "[set camera rotate speed]", "[control]", "[watch]", "[attention]", "[free]", "[replay]", "[level+]", "[level-]",
    "[pause]", "[stop]"};
// Entries 0, 3 and 4 are the ones getQuickWords_v overwrites by index.
std::vector<std::string> PictureScriptPlayer::Key_Quick_Words_v = {"[fly]", "[speed+]", "[speed-]",
                                                                   "[pause]", "[stop]", "[free]"};

PictureScriptPlayer::PictureScriptPlayer(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : AbstractPicture(std::move(uniqueName), gameLevel, std::move(nickName)) {}

// Defined here because the header only forward-declares the helper classes, and unique_ptr needs
// their complete types to delete them.
PictureScriptPlayer::~PictureScriptPlayer() = default;

bool PictureScriptPlayer::bScriptKeyword(const std::string& words) {
    for (const char* k : kScriptKeywords)
        if (words.find(k) != std::string::npos) return true;
    return false;
}

void PictureScriptPlayer::actOnBirth() {
    AbstractPicture::actOnBirth();
    movementController_ = std::make_unique<ScriptPlayerMovementController>(this);
    scriptPlayerSayOutHandler_ = std::make_unique<ScriptPlayerSayWordsHandler>(this);
    scriptPlayerSayOutHandler_->actOnBirth();
    scriptPlayerKeywordHandler_ = std::make_unique<PictureScriptPlayerKeywordHandler>(this);
    registerActing();
}

void PictureScriptPlayer::actOnDeath() {
    AbstractPicture::actOnDeath();
    if (scriptPlayerSayOutHandler_) scriptPlayerSayOutHandler_->actOnDeath();
    // The recording is keyed by name and held by the script manager, so it doesn't go away with
    // this object and has to be removed explicitly.
    if (GameScriptManager* scripts = gameLevel_->gameScriptManager()) scripts->removeInputScript(uniqueName_);
}

void PictureScriptPlayer::actOnTimeTick() {
    GameScriptManager* scripts = gameLevel_->gameScriptManager();
    if (!scripts || !movementController_) return;
    // A picture with no recording (every template) replays nothing: asking would make it an
    // empty one, which the next save would store.
    const bool recorded = scripts->levelInputScript_d().count(uniqueName_) != 0;
    bool down[8] = {};
    for (int t = 0; recorded && t < 8; ++t) down[t] = scripts->bInputScriptOptDownForNow(uniqueName_, t);
    // The array follows the Track order (W, A, S, D, I, J, K, L), but moveByOpt takes opposite
    // keys in pairs, so A at index 1 is the third argument. The call is made without a recording
    // too, with every key up.
    movementController_->moveByOpt(down[W], down[S], down[A], down[D], down[I], down[K], down[J], down[L]);
    const std::string* words = recorded ? scripts->getInputScriptSayForNow(uniqueName_) : nullptr;
    if (words) {
        const std::string said = *words;  // the handler may write the script again
        // A single '[' anywhere sends the whole text to the keyword handler. Its result is
        // ignored, so a keyword it doesn't know is not shown in the banner either.
        if (said.find('[') != std::string::npos)
            scriptPlayerKeywordHandler_->handleKeyword(said);
        else
            sayOut(said);
    }
    if (scriptPlayerSayOutHandler_) scriptPlayerSayOutHandler_->actOnTimeTick();
}

// Counts from the first to the last row with a visible pixel, including clear rows between them.
// With a height scale of 2, a texture height of 128 and visible rows 32 to 95, that is 64 rows and
// a result of 1.0. A fully clear image gives 0. The pixels are scanned again on each call.
double PictureScriptPlayer::sayOutHeight() const {
    const wk::Texture* texture = bgoMaterialSetting_ ? bgoMaterialSetting_->texture : nullptr;
    const wk::Image* image = texture ? texture->image() : nullptr;
    if (!image || !bgoEntity_ || bgoTextureHeight_ <= 0) return 0.0;
    int top = -1, bottom = -1;
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            // The top byte of the pixel is its alpha; one non-zero value settles the row, hence
            // the break.
            if ((image->getPixel32(x, y) >> 24) != 0) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    const int rows = top < 0 ? 0 : bottom - top + 1;
    return bgoEntity_->scale().y * rows / bgoTextureHeight_;
}

void PictureScriptPlayer::sayOut(const std::string& words) {
    if (!scriptPlayerSayOutHandler_ || !bgoEntity_) return;
    scriptPlayerSayOutHandler_->notifySayOut(words, bgoEntity_.get(), -1, 0.0, sayOutHeight(), 0.0);
}

// Only records the keys. The picture moves when the tick reads them back, so live control and
// replay take the same path.
bool PictureScriptPlayer::handleGameOpt() {
    if (GameScriptManager* scripts = gameLevel_->gameScriptManager()) scripts->updateInputScriptForOptForNow(uniqueName_);
    return true;
}

bool PictureScriptPlayer::handleInputWords() {
    GameScriptManager* scripts = gameLevel_->gameScriptManager();
    GameSayManager* say = gameLevel_->gameSayManager();
    if (!scripts) return false;
    const std::string* w = say ? say->inputWords() : nullptr;
    // Plain text and the listed script keywords are recorded and take effect through the tick:
    // "hello" and "[speed+]" stop here, while "[pause]" falls through to be handled immediately.
    if (w && (bScriptKeyword(*w) || w->find('[') == std::string::npos)) {
        scripts->updateInputScriptForSayForNow(uniqueName_, w);
        return true;
    }
    // Reached with no words or with words that are not to be recorded; the script gets null for
    // this moment in both cases.
    scripts->updateInputScriptForSayForNow(uniqueName_, nullptr);
    if (!w) return true;
    return scriptPlayerKeywordHandler_ && scriptPlayerKeywordHandler_->handleKeyword(*w);
}

std::optional<std::vector<std::string>> PictureScriptPlayer::getReferenceCommand_v() {
    const bool fly = movementController_ && movementController_->mode() == ScriptPlayerMovementController::MODE_FLY;
    // The lists offer the action that leaves the current state, so a flying picture is offered
    // "[step]". The shared vector is refreshed first and then returned as a copy, so a list
    // already handed out doesn't change when another picture asks.
    Key_Say_v[1] = fly ? "[step]" : "[fly]";
    Key_Say_v[20] = gameLevel_->bLevelPaused() ? "[resume]" : "[pause]";
    Key_Say_v[21] = gameLevel_->bLevelTimeStopped() ? "[start]" : "[stop]";
    return Key_Say_v;
}

std::optional<std::vector<std::string>> PictureScriptPlayer::getQuickWords_v() {
    const bool fly = movementController_ && movementController_->mode() == ScriptPlayerMovementController::MODE_FLY;
    Key_Quick_Words_v[0] = fly ? "[step]" : "[fly]";
    Key_Quick_Words_v[3] = gameLevel_->bLevelPaused() ? "[resume]" : "[pause]";
    Key_Quick_Words_v[4] = gameLevel_->bLevelTimeStopped() ? "[start]" : "[stop]";
    return Key_Quick_Words_v;
}

void PictureScriptPlayer::notifyCheckFocusUsage() {
    AbstractPicture::notifyCheckFocusUsage();
    SpiritPlayer* spirit = gameLevel_->gameObjectManager() ? gameLevel_->gameObjectManager()->getSpiritPlayer() : nullptr;
    wk::Camera* camera = spirit ? spirit->camera() : nullptr;
    wk::Entity* mesh = bgoEntity_.get();
    if (!camera || !mesh) return;
    const bool follow = _focusUsage == FOCUSUSAGE_WATCH || _focusUsage == FOCUSUSAGE_CONTROL;
    // Comparing parents first means the camera is attached only when something changes. The other
    // branch releases it only from this mesh, so a camera that already follows another object is
    // left alone.
    if (follow && camera->parent() != mesh) {
        mesh->attach(*camera, true, -1, wk::ParentMode::PositionRotation);
    } else if (!follow && camera->parent() == mesh) {
        gameLevel_->scene().attach(*camera, true);
    }
}

std::unique_ptr<wk::Entity> PlanePictureScriptPlayer::buildBGOEntity() { return buildPictureMesh(); }

std::unique_ptr<wk::Entity> SpritePictureScriptPlayer::buildBGOEntity() {
    std::unique_ptr<wk::Mesh> mesh = buildPictureMesh();
    // Set while the pointer is still a Mesh; the return converts it to the Entity the base class
    // expects.
    mesh->setCameraFacing(wk::CameraFacing::Full);
    return mesh;
}
