#pragma once

#include "platform/core/Signal.h"
#include "support/forum/PostedStory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wk {
class Group2D;
class Image2D;
class QORButton;
class RepeatTimer;
class Shape2D;
class TextBlock;
class TextInputControl;
}  // namespace wk

class MainGame;
class qorcore;

// The story forum screen, the "ZeduRuro": a tree hole with vines; gourds grow and fall, each
// landing gourd bringing one posted story into a speech bubble whose click downloads that story
// and opens it. A description and "Post To ZeduRuro" post the current story, at most once every
// five minutes; "Manage Local Story" leads to the local story screen.
class GameStoryManager {
public:
    static constexpr const char* POST_LABEL = "Post To ZeduRuro";
    static constexpr const char* WAIT_LABEL = "Wait";
    static constexpr const char* WAIT_FOR_LABEL = "Wait For";
    static constexpr std::int64_t POST_WAIT_MS = 300000;
    static constexpr int TIMER_MS = 40;

    // Picture bytes by file name ("t_treehole.png"); the game's embedded art when not set.
    using ArtSource = std::function<std::vector<std::uint8_t>(const std::string& fileName)>;

    explicit GameStoryManager(MainGame* game, ArtSource art = {});
    virtual ~GameStoryManager();

    GameStoryManager(const GameStoryManager&) = delete;
    GameStoryManager& operator=(const GameStoryManager&) = delete;

    MainGame* game() const { return game_; }

    // Opens the screen (the spirit player's "[story]").
    void prepareStory(const qorcore&);
    virtual void notifyResize();

    // What the forum client reports.
    virtual void setStory_a(std::vector<PostedStory> stories);
    virtual void readPostStory();
    virtual void failPostStory(const std::string& text);
    virtual void successPostStory(const std::string& text);
    virtual void successDownloadStory(const std::string& text);
    virtual void failDownloadStory(const std::string& text);
    // Percent of the upload or the download moved so far, shown in the status line.
    virtual void progressPostStory(int percent);
    virtual void progressDownloadStory(int percent);

    bool bOpen() const;
    void onClickCloseBtn();
    void onClickPostBtn();
    void onClickManageBtn();
    void onClickStoryText();
    // One 40 ms step of the screen; the timer calls it while the screen is open.
    void onStoryTimer();

    // The parts, for the host and for tests.
    wk::Group2D* storySprite() const { return storySprite_.get(); }
    wk::QORButton* storyCloseBtn() const { return storyCloseBtn_.get(); }
    wk::QORButton* storyPostBtn() const { return storyPostBtn_.get(); }
    wk::QORButton* storyManageBtn() const { return storyManageBtn_.get(); }
    wk::TextInputControl* storyTextInput() const { return storyTextInput_.get(); }
    wk::TextBlock* storyTextField() const { return storyTextField_.get(); }
    wk::TextBlock* storyPostContractTF() const { return storyPostContractTF_.get(); }
    wk::Shape2D* storyTextBGSprite() const { return storyTextBGSprite_.get(); }
    wk::Image2D* storyTreeHoleBmp() const { return storyTreeHoleBmp_.get(); }
    wk::Image2D* storyVinesBmp() const { return storyVinesBmp_.get(); }
    wk::Image2D* storyGourdBmp() const { return storyGourdBmp_.get(); }
    wk::Image2D* storyHungGourdBmp() const { return storyHungGourdBmp_.get(); }
    wk::Image2D* storyClickBmp() const { return storyClickBmp_.get(); }
    wk::RepeatTimer& storyTimer() const { return *storyTimer_; }
    const std::string& bubbleHtml() const { return bubbleHtml_; }
    double hungGourdWidth() const { return hungW_; }
    double hungGourdHeight() const { return hungH_; }
    int nextStoryIndex() const { return nextStoryIndex_; }
    double contractTFAlpha() const { return contractTFAlpha_; }
    const std::optional<std::vector<PostedStory>>& story_a() const { return story_a_; }

    // Opens the local story screen; when not set, through the current level's spirit player.
    std::function<void()> requestToLocalMgr;

protected:
    MainGame* game_;

private:
    void reload();
    void closeScreen();
    void layoutBubble();
    void setBubbleHtml(const std::string& html);
    void showLogo();
    void hideLogo();
    void putControlsBack();
    bool endDownload(const std::string& text);
    void show(const std::string& text, int ms = 3000);
    std::optional<std::size_t> bubbleIndex() const;
    static void placePicture(wk::Image2D& picture, double x, double y, double w, double h);

    std::unique_ptr<wk::Group2D> storySprite_;
    std::unique_ptr<wk::Shape2D> storyBackground_;
    std::unique_ptr<wk::Image2D> storyTreeHoleBmp_;
    std::unique_ptr<wk::Image2D> storyVinesBmp_;
    std::unique_ptr<wk::Image2D> storyGourdBmp_;
    std::unique_ptr<wk::Image2D> storyHungGourdBmp_;
    std::unique_ptr<wk::Image2D> storyClickBmp_;
    std::unique_ptr<wk::Shape2D> storyTextBGSprite_;
    std::unique_ptr<wk::TextBlock> storyTextField_;
    std::unique_ptr<wk::TextInputControl> storyTextInput_;
    std::unique_ptr<wk::QORButton> storyCloseBtn_;
    std::unique_ptr<wk::QORButton> storyPostBtn_;
    std::unique_ptr<wk::QORButton> storyManageBtn_;
    std::unique_ptr<wk::TextBlock> storyPostContractTF_;
    std::unique_ptr<wk::RepeatTimer> storyTimer_;
    std::vector<wk::ScopedConnection> connections_;

    double contractTFAlpha_ = 1;
    std::int64_t lastPostTime_ = -POST_WAIT_MS;
    std::optional<std::vector<PostedStory>> story_a_;
    int nextStoryIndex_ = -1;
    double hungW_ = 0;
    double hungH_ = 0;
    double gourdSize_ = 0;
    std::string bubbleHtml_;
};
