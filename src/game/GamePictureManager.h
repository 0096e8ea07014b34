#pragma once

#include "platform/core/Signal.h"

#include <memory>
#include <string>

namespace wk {
class Bytes;
class Image;
class Image2D;
class QORButton;
class TextInputControl;
}  // namespace wk

class MainGame;
class qorcore;

// The photo screen: a snapshot of the 3D view at the stage's size, stamped with the score line
// and a dotted border, shown over the whole stage with a close button, a message input and the
// post button. Holds the post status at "image/jpeg" while the photo is shown.
class GamePictureManager {
public:
    static constexpr std::uint32_t BORDER_COLOR = 0xB6AEB9;

    explicit GamePictureManager(MainGame* game);
    virtual ~GamePictureManager();

    GamePictureManager(const GamePictureManager&) = delete;
    GamePictureManager& operator=(const GamePictureManager&) = delete;

    MainGame* game() const { return game_; }

    // Takes and shows a photo; the level's drawing later in this render fills it.
    void captureScreen(const qorcore&);
    virtual void notifyResize();
    // Called each render after the 3D view is drawn.
    virtual void notifyLevelRender();

    // Closes the photo; only a click (bByClick) releases the post status.
    void onCaptureScreenBmpCloseBtnClick(bool bByClick = true);
    std::string fetchMessage() const;
    // The photo as JPEG (quality 80); closes the screen and keeps the post status.
    std::shared_ptr<wk::Bytes> fetchBytes();

    bool bShown() const;
    wk::Image2D* captureScreenBmp() const { return captureScreenBmp_.get(); }
    wk::Image* captureScreenBitmapData() const { return captureScreenBitmapData_.get(); }
    wk::QORButton* captureScreenBmpCloseBtn() const { return captureScreenBmpCloseBtn_.get(); }
    wk::TextInputControl* captureScreenMessageTextInput() const { return captureScreenMessageTextInput_.get(); }
    bool bRequestCapturePrintScore() const { return bRequestCapturePrintScore_; }

    // Writes the dotted border into image.
    static void drawBorder(wk::Image& image);

protected:
    MainGame* game_;

private:
    void releaseBitmap();

    std::shared_ptr<wk::Image> captureScreenBitmapData_;
    std::unique_ptr<wk::Image2D> captureScreenBmp_;
    std::unique_ptr<wk::QORButton> captureScreenBmpCloseBtn_;
    std::unique_ptr<wk::TextInputControl> captureScreenMessageTextInput_;
    bool bRequestCapturePrintScore_ = false;
    wk::ScopedConnection closeConnection_;
};
