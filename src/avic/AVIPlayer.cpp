/*
 * Plays an AVI laid out as AVIEncoder writes it. The constructor takes the frame interval and
 * count from the header; then each timer tick reads one JPEG chunk in file order and hands it to
 * the decoder. The ticket is kept in decoders_ with its frame index, and onDecoded uses it to show
 * the picture only if no later frame has been requested. The timer runs while the player has a
 * display root; leaving it stops playback for good.
 */
#include "avic/AVIPlayer.h"

#include <cstdio>

#include "avic/AVIEncoder.h"
#include "platform/bytes/Bytes.h"
#include "platform/display/Image2D.h"
#include "platform/display/TextBlock.h"
#include "platform/image/Image.h"
#include "platform/stage/RepeatTimer.h"

namespace {
constexpr std::uint32_t kTimeColour = 0x0000FF;
}  // namespace

AVIPlayer::AVIPlayer(std::shared_ptr<wk::Bytes> bytes, wk::ImageDecodeService& decoder)
    : bytes_(std::move(bytes)), decoder_(decoder), timeLabel_(std::make_unique<wk::TextBlock>()) {
    if (bytes_ && bytes_->size() >= AVIEncoder::kHeaderSize) {
        const wk::Endian endian = bytes_->endian();
        // The header is little-endian. The byte order is put back afterwards because the bytes may
        // be shared.
        bytes_->setEndian(wk::Endian::Little);
        bytes_->setPosition(32);
        // The field holds microseconds: 40000 becomes 40 ms.
        frameInterval_ = static_cast<int>(bytes_->readU32() / 1000);
        bytes_->setPosition(48);
        frameCount_ = bytes_->readU32();
        bytes_->setEndian(endian);
    }
    timeText_ = formatTime(0);
    timeLabel_->setAutoSize(wk::AutoSize::Left);
    timeLabel_->setTextColor(kTimeColour);
    timeLabel_->setText(timeText_);
    addChild(*timeLabel_);
    timer_ = std::make_unique<wk::RepeatTimer>(frameInterval_ > 0 ? frameInterval_ : 80);
    tickConnection_ = timer_->tick.connect([this] { playNextFrame(); });
}

AVIPlayer::~AVIPlayer() {
    // The decode callbacks capture this, so pending ones are cancelled before the player goes.
    for (const auto& [ticket, index] : decoders_) decoder_.cancel(ticket);
}

std::string AVIPlayer::formatTime(std::uint64_t ms) {
    char text[32];
    // 61234 ms gives "01:01.234"; minutes do not wrap into hours.
    std::snprintf(text, sizeof text, "%02llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 60000),
                  static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms % 1000));
    return text;
}

void AVIPlayer::setRoot(wk::DisplayRoot* root) {
    Group2D::setRoot(root);
    if (root) {
        if (!ended_) timer_->start();
    } else if (timer_->isRunning() || bytes_) {
        // stop also releases the bytes and sets ended_, so a player added again does not restart.
        stop();
    }
}

void AVIPlayer::stop() {
    timer_->stop();
    for (const auto& [ticket, index] : decoders_) decoder_.cancel(ticket);
    decoders_.clear();
    bytes_.reset();
    ended_ = true;
}

void AVIPlayer::playNextFrame() {
    if (!bytes_ || frameCount_ == 0) return;
    if (nextFrameIndex_ >= frameCount_) nextFrameIndex_ = 0;
    // Only the first frame needs a seek; later ticks go on from where the last one left the
    // position.
    if (nextFrameIndex_ == 0) bytes_->setPosition(AVIEncoder::kFirstFrameSizeOffset);
    timeText_ = formatTime(static_cast<std::uint64_t>(nextFrameIndex_) * static_cast<std::uint64_t>(frameInterval_));
    timeLabel_->setText(timeText_);

    const wk::Endian endian = bytes_->endian();
    bytes_->setEndian(wk::Endian::Little);
    try {
        const std::uint32_t n = bytes_->readU32();
        frameBytes_.resize(n);
        bytes_->readBytes(frameBytes_.data(), n);
        const std::uint32_t index = nextFrameIndex_;
        const auto ticket = decoder_.decode(frameBytes_, [this](wk::ImageDecodeService::Ticket t,
                                                                std::unique_ptr<wk::Image> image, const std::string&) {
            onDecoded(t, std::move(image));
        }, "video frame");
        decoders_[ticket] = index;
        ++nextFrameIndex_;
        // Skips the pad byte of an odd chunk and the next chunk's 4-byte code, so the position is
        // at the next size field.
        bytes_->setPosition(bytes_->position() + (n & 1u) + 4);
    } catch (const std::exception&) {
        // A cut file: start again from the first frame at the next tick.
        nextFrameIndex_ = 0;
    }
    bytes_->setEndian(endian);
}

void AVIPlayer::onDecoded(wk::ImageDecodeService::Ticket ticket, std::unique_ptr<wk::Image> image) {
    const auto it = decoders_.find(ticket);
    if (it == decoders_.end()) return;
    const std::uint32_t index = it->second;
    decoders_.erase(it);
    // A late picture is dropped: frame 3 is shown while nextFrameIndex_ is 4, but not once it is
    // 5.
    if (!image || index + 1 != nextFrameIndex_) return;
    // Everything but the label goes; the new frame sits beneath it.
    while (numChildren() > 1) removeChild(*childAt(0));
    // Destroys the old picture, which the loop has just taken out of the group.
    picture_ = std::make_unique<wk::Image2D>(std::move(image));
    picture_->setX(0);
    picture_->setY(0);
    addChildAt(*picture_, 0);
}
