/*
 * Runs the story forum screen: posted stories arrive on falling gourds, one at a time, and the
 * player can post their own or download the one in the bubble. A repeating timer drives everything
 * that moves, along with the post button's countdown. The post button's label is also state:
 * WAIT_LABEL means a request is running, and the timer and the bubble click both test it. The
 * bubble's text starts with the story's index, which a click and the end of a download read back.
 * Posts and downloads end in success or fail methods that may run after the screen was closed, so
 * they check bOpen() before touching it.
 */
#include "game/GameStoryManager.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "gamepad/GamepadManager.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/core/Clock.h"
#include "platform/core/PlatformError.h"
#include "platform/display/FrameClip.h"
#include "platform/display/Group2D.h"
#include "platform/display/Image2D.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/stage/RepeatTimer.h"
#include "platform/stage/Stage.h"
#include "platform/text/Html.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "script/GameScriptManager.h"
#include "support/asset/GameSupportAsset.h"
#include "support/core/GameSupport.h"
#include "utils/QORUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kContract =
    "What will happen if you click Button 'Post To ZeduRuro'?\n"
    "Everything of this game will be posted to a big tree hole in the web's world.\n"
    "It does not include anything about your personal information,such as your facebook.\n"
    "It does include every character's face,action,what they do and what they say.\n"
    "If you post to treehole,that means anybody can download it and do anything about it.\n"
    "If you click the words from a gourd,you will download and get their stories.\n"
    "If you want to manage all stories, go back to game and click [Manage Local Story].";

constexpr std::uint32_t kButtonColor = 0xC0C0C0;

// Always returns an image: missing or undecodable art becomes a single transparent pixel, so the
// screen still works and just shows nothing there.
std::unique_ptr<wk::Image> decodeArt(const std::vector<std::uint8_t>& bytes) {
    if (!bytes.empty()) {
        try {
            return wk::ImageCodec::decode(bytes, "forum art");
        } catch (const wk::PlatformError&) {
        }
    }
    return std::make_unique<wk::Image>(1, 1, true, 0);
}

}  // namespace

// Builds all nodes once; opening and closing the screen only attaches and detaches the root
// sprite. The art source is used only here, and an empty one is replaced by the embedded pictures.
GameStoryManager::GameStoryManager(MainGame* game, ArtSource art)
    : game_(game),
      storySprite_(std::make_unique<wk::Group2D>()),
      storyBackground_(std::make_unique<wk::Shape2D>()),
      storyTextBGSprite_(std::make_unique<wk::Shape2D>()),
      storyTextField_(std::make_unique<wk::TextBlock>()),
      storyTextInput_(std::make_unique<wk::TextInputControl>()),
      storyCloseBtn_(std::make_unique<wk::QORButton>("'")),
      storyPostBtn_(std::make_unique<wk::QORButton>(POST_LABEL)),
      storyManageBtn_(std::make_unique<wk::QORButton>("Manage Local Story")),
      storyPostContractTF_(std::make_unique<wk::TextBlock>()),
      storyTimer_(std::make_unique<wk::RepeatTimer>(TIMER_MS)) {
    if (!art) {
        art = [game](const std::string& name) { return GameSupportAsset::embeddedPicture(game, name); };
    }
    auto picture = [&art](const char* name) { return std::make_unique<wk::Image2D>(decodeArt(art(name)), true); };
    storyTreeHoleBmp_ = picture("t_treehole.png");
    storyVinesBmp_ = picture("t_vines.png");
    storyGourdBmp_ = picture("t_gourd.png");
    // The same picture as the gourd on the ground, but a node of its own, since this one grows and
    // falls while the other stays in place.
    storyHungGourdBmp_ = picture("t_gourd.png");
    storyClickBmp_ = picture("t_click.png");

    storyTextInput_->setPlaceholder("Say something about this story...");
    storyTextInput_->setTextFormat(QORUtils::getTextFormatM());
    storyTextInput_->setMultiline(true);
    storyTextInput_->setMaxChars(1024);
    storyTextInput_->setAlpha(0.75);
    storyPostBtn_->setBackgroundColor(kButtonColor);
    storyManageBtn_->setBackgroundColor(kButtonColor);

    storyTextField_->setMultiline(true);
    storyTextField_->setTextColor(0x0000FF);
    storyTextField_->setAutoSize(wk::AutoSize::Left);
    storyTextField_->setDefaultTextFormat(QORUtils::getTextFormatM());
    storyTextField_->setMouseEnabled(false);

    storyPostContractTF_->setAutoSize(wk::AutoSize::Left);
    storyPostContractTF_->setDefaultTextFormat(QORUtils::getTextFormatS());
    storyPostContractTF_->setTextColor(0xFFFFFF);
    storyPostContractTF_->setBackground(true);
    storyPostContractTF_->setBackgroundColor(0xC000C0);
    storyPostContractTF_->setMultiline(true);
    storyPostContractTF_->setMouseEnabled(false);
    storyPostContractTF_->setText(kContract);

    // Back to front.
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{
             storyBackground_.get(), storyTreeHoleBmp_.get(), storyVinesBmp_.get(), storyGourdBmp_.get(),
             storyHungGourdBmp_.get(), storyTextBGSprite_.get(), storyClickBmp_.get(), storyTextField_.get(),
             storyCloseBtn_.get(), storyTextInput_.get(), storyPostBtn_.get(), storyManageBtn_.get(),
             storyPostContractTF_.get()})
        storySprite_->addChild(*n);
    // The click picture lies over the bubble's background, which is the node that listens for
    // clicks, so it must let the mouse through. The text field does the same.
    storyClickBmp_->setMouseEnabled(false);

    connections_.emplace_back(storyCloseBtn_->clicked.connect([this] { onClickCloseBtn(); }));
    connections_.emplace_back(storyPostBtn_->clicked.connect([this] { onClickPostBtn(); }));
    connections_.emplace_back(storyManageBtn_->clicked.connect([this] { onClickManageBtn(); }));
    connections_.emplace_back(storyTextBGSprite_->click.connect([this](const wk::MouseEvent2D&) { onClickStoryText(); }));
    connections_.emplace_back(storyTimer_->tick.connect([this] { onStoryTimer(); }));
}

// Signals and timer stop first, so that no tick or click runs while the nodes are being torn down.
GameStoryManager::~GameStoryManager() {
    connections_.clear();
    storyTimer_->stop();
    if (storySprite_->parent()) storySprite_->parent()->removeChild(*storySprite_);
}

// Open means the root sprite sits directly under the game. Most entry points test this, since
// timers and network answers can arrive after closing.
bool GameStoryManager::bOpen() const { return game_ && storySprite_->parent() == game_; }

void GameStoryManager::show(const std::string& text, int ms) {
    if (GameInfoManager* info = game_ ? game_->gameInfoManager() : nullptr) info->setRenderDialog(text, ms);
}

// Sizes a picture by scaling it to the wanted width and height: a 64 pixel image asked to be 32
// wide gets a scale of 0.5. A size of 0 makes it vanish, which is how the hung gourd is hidden
// between falls.
void GameStoryManager::placePicture(wk::Image2D& picture, double x, double y, double w, double h) {
    picture.setPosition(x, y);
    const wk::Image* img = picture.image();
    picture.setScaleX(img && img->width() > 0 ? w / img->width() : 0);
    picture.setScaleY(img && img->height() > 0 ? h / img->height() : 0);
}

// The sprite must be attached before the layout and the reload, because notifyResize() and
// setStory_a() both do nothing while the screen is closed. A call while already open is ignored,
// so the level is not blocked twice.
void GameStoryManager::prepareStory(const qorcore&) {
    if (!game_ || !game_->bOnStage() || bOpen()) return;
    if (GamepadManager* pad = game_->gamepadManager()) pad->requestStopPadInput();
    if (GameLevel* level = game_->currentGameLevel()) {
        level->requestLevelBlock();
        level->setVisible(false);
        if (GameScriptManager* scripts = level->gameScriptManager()) scripts->saveInputScript();
    }
    game_->addChild(*storySprite_);
    notifyResize();
    reload();
    storyTimer_->start();
}

// setStory_a() with an empty list resets the gourd, the index and the bubble. The list is then
// dropped altogether until the query brings a new one.
void GameStoryManager::reload() {
    setStory_a({});
    story_a_.reset();
    if (GameSupport* support = game_->gameSupport()) support->requestQueryStory();
}

// Nearly everything is measured from the button size and the stage height. At a height of 640 the
// ground gourd is 80 square at y = 560, the tree hole fills a 640 square at the right edge, and
// the contract text starts at y = 120.
void GameStoryManager::notifyResize() {
    if (!bOpen()) return;
    const double s = QORUtils::getBtnSize();
    const double W = game_->stage().width();
    const double H = game_->stage().height();
    storyCloseBtn_->setPosition(4, 4);
    storyCloseBtn_->setSize(s, s);
    storyTextInput_->setPosition(8 + s, 4);
    storyTextInput_->setSize(std::max(0.0, W - 4 * s - 16), s);
    storyPostBtn_->setPosition(W - 3 * s - 4, 4);
    storyPostBtn_->setSize(3 * s, s);
    storyManageBtn_->setPosition(W - 3 * s - 4, 8 + s);
    storyManageBtn_->setSize(3 * s, s);
    placePicture(*storyTreeHoleBmp_, W - H, 0, H, H);
    gourdSize_ = H / 8;
    placePicture(*storyGourdBmp_, 4, H - H / 8, H / 8, H / 8);
    placePicture(*storyVinesBmp_, 0, -H / 16, H / 2, H / 4);
    storyPostContractTF_->setPosition(4, 3 * H / 16);
    // Puts the hung gourd back with its present place and size; the timer moves it on from there.
    placePicture(*storyHungGourdBmp_, storyHungGourdBmp_->x(), storyHungGourdBmp_->y(), hungW_, hungH_);
    wk::Graphics2D& g = storyBackground_->graphics();
    g.clear();
    g.beginFill(game_->stage().backgroundColour());
    g.drawRect(0, 0, W, H);
    g.endFill();
    layoutBubble();
}

// Only stores and sets the text. Callers follow it with layoutBubble(), since the bubble's size
// and visibility depend on it.
void GameStoryManager::setBubbleHtml(const std::string& html) {
    bubbleHtml_ = html;
    storyTextField_->setHtmlText(html);
}

// Shows the gourd, bubble, text and click picture together, or hides all four when there is no
// text. The bubble is drawn around the text's measured size, so the text must be set before this
// runs.
void GameStoryManager::layoutBubble() {
    const bool shown = !bubbleHtml_.empty();
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{storyGourdBmp_.get(), storyTextBGSprite_.get(),
                                                             storyTextField_.get(), storyClickBmp_.get()})
        n->setVisible(shown);
    if (!shown) return;
    const double b = std::floor(QORUtils::getBtnSize());
    const double w = std::floor(std::max(storyTextField_->width(), b));
    // One button height is added below the text as a row for the click picture. A text of 200 by
    // 60 with b = 40 gives a bubble of 200 by 100.
    const double h = std::floor(std::max(storyTextField_->height(), b) + b);
    const double gx = storyGourdBmp_->x();
    const double gy = storyGourdBmp_->y();
    const double gw = gourdSize_;
    const double cx = gx + gw / 2;
    wk::Graphics2D& g = storyTextBGSprite_->graphics();
    g.clear();
    g.lineStyle(0, kButtonColor, 1);
    g.beginFill(kButtonColor, 1);
    // A small pointer from the bubble down to the middle of the gourd's top edge.
    g.moveTo(cx + 4, gy - 8);
    g.lineTo(cx, gy);
    g.lineTo(cx + 8, gy - 4);
    g.lineTo(cx + 4, gy - 8);
    // The bubble stands just above the gourd. With the gourd at x = 4, y = 560 and 80 wide, cx is
    // 44, so a 200 by 100 bubble lies at (48, 456) and ends at y = 556, four above the gourd.
    g.drawRoundRect(cx + 4, gy - h - 4, w, h, 4, 4);
    g.endFill();
    // Starts invisible; the timer raises the alpha. Each new layout, a resize included, therefore
    // restarts the fade.
    storyTextBGSprite_->setAlpha(0);
    storyTextField_->setPosition(cx + 4, gy - h - 4);
    // In the bubble's bottom right corner: continuing the example, at (208, 516) with a side of
    // 40, ending at y = 556 like the bubble.
    placePicture(*storyClickBmp_, cx + 4 + w - b, gy - 4 - b, b, b);
}

// Replaces the list and starts the show over: no next story, no bubble, and the hung gourd at size
// 0 just below the close button. A list that arrives while the screen is closed is dropped, and
// the next opening asks for a new one.
void GameStoryManager::setStory_a(std::vector<PostedStory> stories) {
    if (!bOpen()) return;
    story_a_ = std::move(stories);
    nextStoryIndex_ = -1;
    hungW_ = 0;
    hungH_ = 0;
    placePicture(*storyHungGourdBmp_, storyHungGourdBmp_->x(), QORUtils::getBtnSize() + 8, 0, 0);
    setBubbleHtml("");
    layoutBubble();
}

void GameStoryManager::onStoryTimer() {
    // During a download the post button is taken off the sprite, and that pauses the whole tick.
    // The bubble then keeps the story that was clicked, which successDownloadStory() relies on.
    if (!bOpen() || storyPostBtn_->parent() != storySprite_.get()) return;
    // 1. The contract fades over 3000 ticks of open screen, once a run.
    if (storyPostContractTF_->visible()) {
        if (contractTFAlpha_ > 0) {
            contractTFAlpha_ -= 40.0 / 120000.0;
            storyPostContractTF_->setAlpha(contractTFAlpha_);
        } else {
            storyPostContractTF_->setVisible(false);
        }
    }
    // 2. The post label counts the wait down.
    if (storyPostBtn_->label() != WAIT_LABEL) {
        const std::int64_t r = POST_WAIT_MS - (wk::Clock::runtimeMs() - lastPostTime_);
        if (r >= 0) {
            const std::int64_t m = r / 60000;
            // The rest in whole seconds: r = 125000 gives m = 2 and sec = 5, shown as "Wait For
            // 2m5s".
            const std::int64_t sec = (r - m * 60000) / 1000;
            storyPostBtn_->setLabel(std::string("Wait For ") + std::to_string(m) + "m" + std::to_string(sec) + "s");
        } else {
            storyPostBtn_->setLabel(POST_LABEL);
            // The only place that enables the post button again; the methods that end a request
            // change just its label and leave the rest to the next tick.
            storyPostBtn_->setEnabled(true);
        }
    }
    // 3. The story the next landing gourd brings.
    const std::size_t count = story_a_ ? story_a_->size() : 0;
    // Starts at story 0 and wraps round after the last, so with 3 stories the index runs 0, 1, 2,
    // 0. It also keeps the index in range for the lookup at landing. With no stories it stays -1
    // and the tick ends below.
    if (count > 0 && (nextStoryIndex_ == -1 || nextStoryIndex_ >= static_cast<int>(count))) nextStoryIndex_ = 0;
    if (nextStoryIndex_ == -1) {
        setBubbleHtml("");
        layoutBubble();
        return;
    }
    // 4. Growing at the top left.
    const double gw = gourdSize_;
    // Adds 0.008 of the full size per tick, so the gourd takes about 125 ticks to grow; at a full
    // size of 80 that is 0.64 a tick. The last step is set to exactly the full size, because the
    // fall below tests for equality.
    if (hungW_ < gw || hungH_ < gw) {
        hungW_ += gw * 40.0 / 5000.0;
        hungH_ += gw * 40.0 / 5000.0;
        if (hungW_ >= gw || hungH_ >= gw) hungW_ = hungH_ = gw;
    }
    double y = storyHungGourdBmp_->y();
    // 5. Falling, uniformly accelerated.
    if (hungW_ == gw && hungH_ == gw && gw > 0) {
        // No speed is stored: the time is worked back from the height through y = D * t * t, moved
        // on by 0.04 and turned into a height again. With gw = 80, D is 800; from y = 48, t goes
        // from about 0.245 to 0.285 and y becomes about 65, and the next tick adds more.
        const double D = 10 * gw;
        const double t = std::sqrt(std::max(0.0, y) / D) + 0.04;
        y = D * t * t;
        // The gourd has reached the bottom of the stage. It goes back to size 0 at the top, its
        // story takes over the bubble, and the next one starts growing.
        if (y >= game_->stage().height() - hungH_) {
            hungW_ = hungH_ = 0;
            y = QORUtils::getBtnSize() + 8;
            const PostedStory& story = (*story_a_)[static_cast<std::size_t>(nextStoryIndex_)];
            // The index before the first '#' is what bubbleIndex() parses, so this format must
            // stay in step with it. The story's own texts are escaped because the field takes
            // HTML.
            setBubbleHtml(std::to_string(nextStoryIndex_) + "#" + wk::escapeHtml(story.createdAt) + "#\n<u>" +
                          wk::escapeHtml(story.description) + "</u>");
            layoutBubble();
            ++nextStoryIndex_;
        }
    }
    // Centred in a column as wide as the full gourd, so it grows evenly to both sides: at size 40
    // of 80, x is 20.
    placePicture(*storyHungGourdBmp_, (gw - hungW_) / 2, y, hungW_, hungH_);
    // 6. Only the bubble's background fades in.
    if (!bubbleHtml_.empty()) {
        // Rises from 0 in about 50 ticks. Past 1 it drops to 0.9 and climbs again, so the bubble
        // keeps a light pulse while it is shown.
        double a = storyTextBGSprite_->alpha() + 0.02;
        if (a > 1) a = 0.9;
        storyTextBGSprite_->setAlpha(a);
    }
}

void GameStoryManager::showLogo() {
    if (wk::FrameClip* logo = game_->gameLogo()) {
        game_->addChild(*logo);
        logo->restart();
    }
}

void GameStoryManager::hideLogo() {
    wk::FrameClip* logo = game_->gameLogo();
    if (logo && game_->contains(*logo)) game_->removeChild(*logo);
}

// Undoes prepareStory() for both ways of leaving by a button: the screen goes and the timer stops,
// then the level and the pad come back.
void GameStoryManager::closeScreen() {
    if (storySprite_->parent()) storySprite_->parent()->removeChild(*storySprite_);
    storyTimer_->stop();
    hideLogo();
    if (GameLevel* level = game_->currentGameLevel()) {
        level->requestLevelUnblock();
        level->setVisible(true);
    }
    if (GamepadManager* pad = game_->gamepadManager()) pad->requestStartPadInput();
}

void GameStoryManager::onClickCloseBtn() {
    if (!storyCloseBtn_->enabled() || !bOpen()) return;
    closeScreen();
}

// This screen closes completely first, because closing unblocks and shows the level, while the
// local story screen blocks and hides it again when it opens. A set requestToLocalMgr callback
// takes the place of the spirit player.
void GameStoryManager::onClickManageBtn() {
    if (!bOpen()) return;
    closeScreen();
    if (requestToLocalMgr) {
        requestToLocalMgr();
        return;
    }
    // The local story screen opens at the end of the spirit player's next tick.
    GameLevel* level = game_->currentGameLevel();
    GameObjectManager* objects = level ? level->gameObjectManager() : nullptr;
    if (auto* spirit = objects ? dynamic_cast<SpiritPlayer*>(objects->findByName(SpiritPlayer::UNIQUE_NAME)) : nullptr)
        spirit->requestToLocalMgr();
}

// Refuses a message made only of spaces and line breaks, and a score of 0, before anything
// changes. After that the wait starts counting from this click, and the label marks the request as
// running, which also holds back downloads.
void GameStoryManager::onClickPostBtn() {
    if (!storyPostBtn_->enabled() || !bOpen()) return;
    const std::string text = storyTextInput_->text();
    if (text.find_first_not_of(" \r\n") == std::string::npos) {
        show("Please say something about this story before post");
        return;
    }
    GameInfoManager* info = game_->gameInfoManager();
    if (info && info->loadScore() == 0) {
        show("Sorry,Your Score is 0.\nThat means you did not make enough content.\nWhy not try to pass at least 1 level?",
             10000);
        return;
    }
    lastPostTime_ = wk::Clock::runtimeMs();
    storyPostBtn_->setLabel(WAIT_LABEL);
    storyPostBtn_->setEnabled(false);
    storyCloseBtn_->setEnabled(false);
    // The logo and the note come before the request: a post that fails inside the call must
    // not have its message covered by them.
    showLogo();
    // Five minutes, long enough to stay up during a slow post; the answer's own message replaces
    // it.
    show("Posting...", 300000);
    if (GameSupport* support = game_->gameSupport()) support->requestPostStory(text);
}

// The player may leave from here on while the post goes on, which is why its end methods test
// bOpen().
void GameStoryManager::readPostStory() { storyCloseBtn_->setEnabled(true); }

// A failed post costs no waiting. Moving the last post time back by the full wait makes the rest
// negative: at a runtime of 5000 ms it is -5000, so the next tick enables the button.
void GameStoryManager::failPostStory(const std::string& text) {
    show(wk::escapeHtml(text));
    lastPostTime_ = -POST_WAIT_MS;
    storyPostBtn_->setLabel(POST_LABEL);
    storyCloseBtn_->setEnabled(true);
    if (GameInfoManager* info = game_->gameInfoManager()) info->setTag(" ");
    if (bOpen()) hideLogo();
}

// The wait goes on from the click that started the post, and the note about it is added only if
// more than ten seconds remain. If the screen is still open, the list is asked for again so that
// it can include the new story.
void GameStoryManager::successPostStory(const std::string& text) {
    const std::int64_t r = POST_WAIT_MS - (wk::Clock::runtimeMs() - lastPostTime_);
    if (r > 10000) {
        show(wk::escapeHtml(text) +
                 "\n<font color='#ff00ff'>If you want one more posting,\nyou have to continue waiting.</font>",
             10000);
    } else {
        show(wk::escapeHtml(text));
    }
    storyPostBtn_->setLabel(WAIT_FOR_LABEL);
    storyCloseBtn_->setEnabled(true);
    if (GameInfoManager* info = game_->gameInfoManager()) info->setTag(" ");
    if (bOpen()) {
        hideLogo();
        reload();
    }
}

// Progress goes to the tag and not to a dialog, so it leaves the message on show alone. The end
// methods replace it with a blank.
void GameStoryManager::progressPostStory(int percent) {
    if (GameInfoManager* info = game_->gameInfoManager()) info->setTag("Posting... " + std::to_string(percent) + "%");
}

void GameStoryManager::progressDownloadStory(int percent) {
    if (GameInfoManager* info = game_->gameInfoManager())
        info->setTag("Downloading... " + std::to_string(percent) + "%");
}

// Reads back which story the bubble shows: "12#..." gives 12. Empty text, a missing or leading
// '#', or a non-digit before it gives no index, and so does a number beyond the present list,
// which may have changed since the text was set.
std::optional<std::size_t> GameStoryManager::bubbleIndex() const {
    const auto hash = bubbleHtml_.find('#');
    if (bubbleHtml_.empty() || hash == std::string::npos || hash == 0) return std::nullopt;
    std::size_t index = 0;
    for (std::size_t i = 0; i < hash; ++i) {
        const char c = bubbleHtml_[i];
        if (c < '0' || c > '9') return std::nullopt;
        index = index * 10 + static_cast<std::size_t>(c - '0');
        // Stops long before the multiplication could overflow.
        if (index > 1000000) return std::nullopt;
    }
    if (!story_a_ || index >= story_a_->size()) return std::nullopt;
    return index;
}

// Downloads the story in the bubble, or switches to it straight away if the registry already has
// it. The current story is refused, as is any click while another request runs.
void GameStoryManager::onClickStoryText() {
    if (!bOpen()) return;
    if (storyPostBtn_->label() == WAIT_LABEL) {
        show("Please Wait...");
        return;
    }
    const auto index = bubbleIndex();
    if (!index) return;
    // A copy, since the list itself may be replaced while the calls below run.
    const PostedStory story = (*story_a_)[*index];
    GameSupport* support = game_->gameSupport();
    if (!support) return;
    if (support->getCurrentStoryPath().value_or("") == story.name) {
        show("This is the current story,\nand you don't need to download it.", 10000);
        return;
    }
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{
             storyGourdBmp_.get(), storyHungGourdBmp_.get(), storyTextBGSprite_.get(), storyClickBmp_.get(),
             storyTextField_.get(), storyTextInput_.get(), storyPostBtn_.get(), storyManageBtn_.get()})
        if (n->parent()) n->parent()->removeChild(*n);
    storyPostBtn_->setLabel(WAIT_LABEL);
    storyPostBtn_->setEnabled(false);
    // Leaving mid-download would strand the hidden controls.
    storyCloseBtn_->setEnabled(false);
    showLogo();
    const wk::amf::Value registry = support->loadStory_a();
    // Already on the device, so the normal success path runs at once without a download. The
    // controls were removed first because that path puts them back.
    if (registry.asArray() && registry.asArray()->find(story.name)) {
        successDownloadStory("Success found in local file");
        return;
    }
    show("Downloading...");
    support->requestDownloadStory(story.url, story.name, story.description, story.createdAt);
}

// Adds the controls back in the same order among themselves as the constructor, so their overlap
// is unchanged. With the post button attached again, the timer's tick resumes its work.
void GameStoryManager::putControlsBack() {
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{
             storyGourdBmp_.get(), storyHungGourdBmp_.get(), storyTextBGSprite_.get(), storyClickBmp_.get(),
             storyTextField_.get(), storyTextInput_.get(), storyPostBtn_.get(), storyManageBtn_.get()})
        storySprite_->addChild(*n);
    storyCloseBtn_->setEnabled(true);
}

// What both ends of a download do; false when the screen was closed meanwhile.
bool GameStoryManager::endDownload(const std::string& text) {
    show(wk::escapeHtml(text));
    if (GameInfoManager* info = game_->gameInfoManager()) info->setTag(" ");
    if (!bOpen()) return false;
    hideLogo();
    putControlsBack();
    storyPostBtn_->setLabel(WAIT_FOR_LABEL);
    return true;
}

// If the player has left the screen, the story stays downloaded but the game does not switch to
// it.
void GameStoryManager::successDownloadStory(const std::string& text) {
    if (!endDownload(text)) return;
    game_->removeChild(*storySprite_);
    storyTimer_->stop();
    // Still the clicked story, since the bubble was frozen during the download and taking the
    // sprite off the game changes neither the text nor the list.
    const auto index = bubbleIndex();
    if (!index) return;
    game_->requestToBeCurrent(0, (*story_a_)[*index].name);
}

// The screen stays open with its controls back, so the player can click the bubble again.
void GameStoryManager::failDownloadStory(const std::string& text) { endDownload(text); }
