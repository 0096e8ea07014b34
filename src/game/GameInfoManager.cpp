/*
 * Builds the overlay's text fields and message box as children of the game, then keeps them up to
 * date once per render from the current level's state. A message enters through setRenderDialog,
 * which lays it out, shows it at full alpha and sets how much it fades per render;
 * notifyLevelRender then takes that amount off until the message is hidden. Layout depends on the
 * stage size, so positions are worked out only while the game is on stage, and notifyResize works
 * them out again.
 */
#include "game/GameInfoManager.h"

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "obj/system/GameObjectManager.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "platform/stage/Stage.h"
#include "support/core/IntegerObject.h"
#include "utils/QORUtils.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned kYellow = 0xFFFF00;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kRed = 0xFF0000;
constexpr unsigned kGreen = 0x00FF00;

std::unique_ptr<wk::TextBlock> makeField(unsigned color, const wk::TextFormat& format, wk::AutoSize autoSize,
                                         const std::string& text) {
    auto field = std::make_unique<wk::TextBlock>();
    field->setDefaultTextFormat(format);
    field->setTextColor(color);
    field->setAutoSize(autoSize);
    field->setSelectable(false);
    // The overlay lies over the level view, so its fields leave the mouse alone.
    field->setMouseEnabled(false);
    field->setText(text);
    return field;
}

// Pads to at least two digits and cuts nothing off: 5 gives "05" and 100 gives "100". The buffer
// holds the longest long long with its sign.
std::string twoDigits(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

}  // namespace

GameInfoManager::GameInfoManager(MainGame* game) : game_(game) {
    clockTextField_ = makeField(kYellow, QORUtils::getTextFormatS(), wk::AutoSize::Right, "00:00:00");
    clockTextField_->setVisible(false);
    scoreTextField_ = makeField(kWhite, QORUtils::getTextFormatM(), wk::AutoSize::Left, "------");
    scoreTextField_->setVisible(false);

    messageBox_ = std::make_unique<wk::Shape2D>();
    messageBox_->graphics().beginFill(0x333333, 0.5);
    // The size drawn here is only a start: placeMessage stretches the shape to cover the message
    // text.
    messageBox_->graphics().drawRoundRect(0, 0, 128, 128, 8, 16);
    messageBox_->graphics().endFill();
    messageBox_->setMouseEnabled(false);

    messageTextField_ = makeField(kWhite, QORUtils::getTextFormatM(), wk::AutoSize::Center, "");
    messageTextField_->setMultiline(true);
    tagTextField_ = makeField(kWhite, QORUtils::getTextFormatS(), wk::AutoSize::Left, " ");

    game_->addChild(*clockTextField_);
    game_->addChild(*scoreTextField_);
    // The box goes in before the message text so that the text is drawn over it.
    game_->addChild(*messageBox_);
    game_->addChild(*messageTextField_);
    game_->addChild(*tagTextField_);
}

// The game holds these nodes as children but this class owns them, so they must leave the game
// before the members are destroyed. One that is already detached is skipped.
GameInfoManager::~GameInfoManager() {
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{clockTextField_.get(), scoreTextField_.get(),
                                                          messageBox_.get(), messageTextField_.get(),
                                                          tagTextField_.get()}) {
        if (n && game_->contains(*n)) game_->removeChild(*n);
    }
}

// Whole hours come off first, then whole minutes, and what is left under a second is dropped:
// 3725900 ms gives 1 hour, 2 minutes and 5 seconds, so "01:02:05".
std::string GameInfoManager::formatClock(long long t) {
    const long long hours = t / 3600000;
    const long long minutes = (t - hours * 3600000) / 60000;
    const long long seconds = (t - hours * 3600000 - minutes * 60000) / 1000;
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

// Expects the text to be set with word wrap off, because the width test needs the natural width of
// the text.
void GameInfoManager::fitMessage() {
    if (!game_->bOnStage()) return;
    const double w = game_->stage().width();
    const double h = game_->stage().height();
    constexpr double kMargin = 8;
    // On a stage 800 wide the room is 784, so a text 900 wide wraps to 784 and starts at x = 8.
    // Below a stage width of 24 the room stays at 8, which keeps it from reaching zero or less.
    const double room = std::max(kMargin, w - 2 * kMargin);
    if (messageTextField_->width() > room) {
        messageTextField_->setWordWrap(true);
        messageTextField_->setWidth(room);
    }
    messageTextField_->setX((w - messageTextField_->width()) / 2);
    // The height is read after any wrapping, since wrapped lines make the field taller.
    messageTextField_->setY((h - messageTextField_->height()) / 2);
    placeMessage();
}

void GameInfoManager::placeMessage() {
    messageBox_->setX(messageTextField_->x());
    messageBox_->setY(messageTextField_->y());
    messageBox_->setWidth(messageTextField_->width());
    messageBox_->setHeight(messageTextField_->height());
}

void GameInfoManager::notifyResize() {
    if (!game_->bOnStage()) return;
    const double w = game_->stage().width();
    const double h = game_->stage().height();

    clockTextField_->setX(w - clockTextField_->textWidth() - 4);
    clockTextField_->setY(h - clockTextField_->textHeight() - 4);
    scoreTextField_->setX(4);
    scoreTextField_->setY(h - scoreTextField_->textHeight() - 4);
    // An earlier fit may have fixed the width and turned wrapping on. Both are undone by setting
    // the text afresh, so that fitMessage measures it against the new stage.
    messageTextField_->setWordWrap(false);
    messageTextField_->setHtmlText(messageTextField_->htmlText());
    fitMessage();
    tagTextField_->setX((w - tagTextField_->textWidth()) / 2);
    tagTextField_->setY(h - tagTextField_->textHeight() - 4);
}

void GameInfoManager::notifyLevelRender() {
    GameLevel* level = game_->currentGameLevel();
    if (!level) return;

    if (level->gameObjectManager()->bBuilding()) {
        // Hiding the message here also ends it: the fade below never shows a field again, so only
        // a new setRenderDialog call brings a message back.
        clockTextField_->setVisible(false);
        scoreTextField_->setVisible(false);
        messageTextField_->setVisible(false);
        messageBox_->setVisible(false);
        return;
    }

    // Lay the clock out again only when a second or its colour has changed.
    const std::string clock = formatClock(level->levelTime());
    if (clockTextField_->text() != clock) clockTextField_->setText(clock);
    // GameLevel::render raises the count after this call, so a level's first render still reads 0
    // here and the score is read from storage just then, not on every frame.
    if (level->renderCount() == 0) setScoreLine(loadScore(), level->currentIndex());
    clockTextField_->setVisible(true);
    scoreTextField_->setVisible(true);

    if (game_->levelRequestToBeCurrent()) {
        // With another level waiting to take over, the message goes too, which also skips the fade
        // below.
        clockTextField_->setVisible(false);
        scoreTextField_->setVisible(false);
        messageTextField_->setVisible(false);
        messageBox_->setVisible(false);
    } else if (level->bLevelBlocked()) {
        // A blocked level loses its clock and score, but a message stays up and goes on fading.
        clockTextField_->setVisible(false);
        scoreTextField_->setVisible(false);
    } else {
        // Pause wins over time stop: red when paused, yellow when only time is stopped, green when
        // running.
        const unsigned colour = level->bLevelPaused() ? kRed : level->bLevelTimeStopped() ? kYellow : kGreen;
        if (clockTextField_->textColor() != colour) clockTextField_->setTextColor(colour);
    }

    if (messageTextField_->visible()) {
        // The message is hidden once the next step would bring its alpha to zero or below, so the
        // alpha set on the field stays positive.
        if (messageTextField_->text().empty() || !(messageAlpha_ > fadePerRender_)) {
            messageTextField_->setVisible(false);
            messageBox_->setVisible(false);
        } else {
            messageAlpha_ -= fadePerRender_;
            messageTextField_->setAlpha(messageAlpha_);
            messageBox_->setAlpha(messageAlpha_ / 2);
        }
    }
}

// Shows a message at full strength and restarts its fade. A repeated call with the same text on an
// unchanged stage skips the layout but still renews the fade, so a hint given on every tick stays
// up.
void GameInfoManager::setRenderDialog(std::string_view text, int renderTime) {
    const bool bOnStage = game_->bOnStage();
    // Off stage the size is recorded as -1. No real stage size matches that, so the first call
    // made on stage lays the text out even if the words are the same.
    const double stageWidth = bOnStage ? game_->stage().width() : -1;
    const double stageHeight = bOnStage ? game_->stage().height() : -1;
    if (!bOnStage || text != messageHtml_ || stageWidth != messageStageWidth_ || stageHeight != messageStageHeight_) {
        messageHtml_.assign(text);
        messageStageWidth_ = stageWidth;
        messageStageHeight_ = stageHeight;
        messageTextField_->setWordWrap(false);
        messageTextField_->setHtmlText(messageHtml_);
        fitMessage();
    }
    messageAlpha_ = 1;
    messageTextField_->setAlpha(1);
    messageTextField_->setVisible(true);
    game_->addChild(*messageTextField_);
    // A time of 0 or less shows the text for one render instead of dividing by zero.
    fadePerRender_ = renderTime > 0 ? 40.0 / renderTime : 1.0;
    placeMessage();
    // Half the text's alpha, the same ratio the fade keeps.
    messageBox_->setAlpha(0.5);
    messageBox_->setVisible(true);
}

void GameInfoManager::setTag(const std::string& text) { tagTextField_->setHtmlText(text); }

// Each part has its own colour; score 12 on level 3 reads "S:12,L:3".
void GameInfoManager::setScoreLine(int score, int levelIndex) {
    scoreTextField_->setHtmlText("<font color='#f077f0'>S:" + std::to_string(score) + "</font>" +
                                 "<font color='#77f0f0'>,</font>" + "<font color='#f0f077'>L:" +
                                 std::to_string(levelIndex) + "</font>");
}

int GameInfoManager::loadScore() { return loadIntegerObject(*game_->gameSupport(), getScorePath()); }

void GameInfoManager::saveScore(int score) {
    GameLevel* level = game_->currentGameLevel();
    // The line on screen changes at once, with level 0 when no level is current, and then the
    // score is stored under the path loadScore reads.
    setScoreLine(score, level ? level->currentIndex() : 0);
    saveIntegerObject(*game_->gameSupport(), score, getScorePath());
}
