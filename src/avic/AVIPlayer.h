#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/imagedecode/ImageDecodeService.h"

namespace wk {
class Bytes;
class Image2D;
class RepeatTimer;
class TextBlock;
}  // namespace wk

// Plays a finished AVIEncoder file in a loop with a running time label: one frame per timer
// tick, decoded asynchronously; only the newest requested frame is ever shown. It plays while
// on the display; taking it off ends it for good (it lets go of the file).
class AVIPlayer : public wk::Group2D {
public:
    AVIPlayer(std::shared_ptr<wk::Bytes> bytes, wk::ImageDecodeService& decoder);
    ~AVIPlayer() override;

    // One timer tick: requests the next frame's decode and moves the time label on.
    void playNextFrame();

    int frameInterval() const { return frameInterval_; }
    std::uint32_t frameCount() const { return frameCount_; }
    std::uint32_t nextFrameIndex() const { return nextFrameIndex_; }
    const wk::TextBlock& timeLabel() const { return *timeLabel_; }
    const std::string& timeText() const { return timeText_; }
    // The picture on show (none before the first decode has come).
    const wk::Image2D* picture() const { return picture_.get(); }
    std::size_t pendingDecodes() const { return decoders_.size(); }
    const wk::RepeatTimer& timer() const { return *timer_; }
    const std::shared_ptr<wk::Bytes>& bytes() const { return bytes_; }

    // "mm:ss.mmm".
    static std::string formatTime(std::uint64_t milliseconds);

protected:
    void setRoot(wk::DisplayRoot* root) override;

private:
    void onDecoded(wk::ImageDecodeService::Ticket ticket, std::unique_ptr<wk::Image> image);
    void stop();

    std::shared_ptr<wk::Bytes> bytes_;
    wk::ImageDecodeService& decoder_;
    int frameInterval_ = 0;
    std::uint32_t frameCount_ = 0;
    std::uint32_t nextFrameIndex_ = 0;
    std::string timeText_;
    std::unique_ptr<wk::TextBlock> timeLabel_;
    std::unique_ptr<wk::Image2D> picture_;
    std::unique_ptr<wk::RepeatTimer> timer_;
    std::map<wk::ImageDecodeService::Ticket, std::uint32_t> decoders_;
    std::vector<std::uint8_t> frameBytes_;
    wk::ScopedConnection tickConnection_;
    bool ended_ = false;
};
