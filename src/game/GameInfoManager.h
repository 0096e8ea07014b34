#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace wk {
class Shape2D;
class TextBlock;
}  // namespace wk

class MainGame;

// The on-screen overlay: the level clock, the score line, a fading centre message through which
// the whole game talks to the player, and a bottom status line. Also keeps "score.dat".
class GameInfoManager {
public:
    explicit GameInfoManager(MainGame* game);
    ~GameInfoManager();

    GameInfoManager(const GameInfoManager&) = delete;
    GameInfoManager& operator=(const GameInfoManager&) = delete;

    void notifyResize();
    void notifyLevelRender();

    // Text shown again while it is up (a hint given on every tick) is not laid out again.
    void setRenderDialog(std::string_view text, int renderTime = 3000);
    void setTag(const std::string& text);

    int loadScore();
    void saveScore(int score);
    static const char* getScorePath() { return "score.dat"; }

    // "hh:mm:ss" of a level time in milliseconds; hours take as many digits as they need.
    static std::string formatClock(long long levelTimeMs);

    wk::TextBlock* scoreTextField() const { return scoreTextField_.get(); }
    wk::TextBlock* clockTextField() const { return clockTextField_.get(); }
    wk::TextBlock* messageTextField() const { return messageTextField_.get(); }
    wk::TextBlock* tagTextField() const { return tagTextField_.get(); }
    wk::Shape2D* messageBox() const { return messageBox_.get(); }
    double messageAlpha() const { return messageAlpha_; }
    double fadePerRender() const { return fadePerRender_; }

private:
    void setScoreLine(int score, int levelIndex);
    void placeMessage();
    // Centres the message; one wider than the stage wraps inside it.
    void fitMessage();

    MainGame* game_;
    std::unique_ptr<wk::TextBlock> clockTextField_;
    std::unique_ptr<wk::TextBlock> scoreTextField_;
    std::unique_ptr<wk::Shape2D> messageBox_;
    std::unique_ptr<wk::TextBlock> messageTextField_;
    std::unique_ptr<wk::TextBlock> tagTextField_;
    // What the message was last laid out for: its text and the stage size it was fitted to.
    std::string messageHtml_;
    double messageStageWidth_ = -1;
    double messageStageHeight_ = -1;
    double messageAlpha_ = 1;
    double fadePerRender_ = 0.015;
};
