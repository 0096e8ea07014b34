#include "avic/AVIEncoder.h"

#include <cstring>
#include <string_view>

#include "platform/bytes/Bytes.h"
#include "platform/image/Image.h"
#include "platform/image/JpegEncoder.h"

namespace {

constexpr std::uint32_t kIndexEntrySize = 16;
constexpr std::uint32_t kKeyFrame = 0x10;

void putU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t getU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void appendU32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    const std::size_t at = v.size();
    v.resize(at + 4);
    putU32(v.data() + at, x);
}

void appendCode(std::vector<std::uint8_t>& v, std::string_view code) { v.insert(v.end(), code.begin(), code.end()); }

std::uint32_t chunkBytes(std::uint32_t n) { return n + 8 + (n & 1u); }

}  // namespace

AVIEncoder::AVIEncoder(std::uint32_t width, std::uint32_t height, std::uint32_t dwScale, std::uint32_t dwRate,
                       std::uint32_t quality)
    : width_(width),
      height_(height),
      dwScale_(dwScale),
      dwRate_(dwRate),
      quality_(quality),
      bytes_(std::make_shared<wk::Bytes>()),
      scratch_(std::make_unique<wk::Image>(static_cast<int>(width), static_cast<int>(height), false, 0xFF000000u)),
      jpeg_(std::make_unique<wk::JpegEncoder>(static_cast<int>(quality))) {
    bytes_->setEndian(wk::Endian::Little);
    writeHeader();
}

AVIEncoder::~AVIEncoder() = default;

void AVIEncoder::writeHeader() {
    std::vector<std::uint8_t>& h = bytes_->vector();
    h.clear();
    h.reserve(kHeaderSize);
    const auto code = [&](std::string_view c) { appendCode(h, c); };
    const auto u32 = [&](std::uint32_t v) { appendU32(h, v); };
    const auto u16 = [&](std::uint16_t v) {
        h.push_back(static_cast<std::uint8_t>(v));
        h.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    code("RIFF");
    u32(0u - 8u);  // patched by finish
    code("AVI ");
    code("LIST");
    u32(192);
    code("hdrl");
    code("avih");
    u32(56);
    // Microseconds per frame, as the integer division of the rate gives it.
    const double fps = dwScale_ == 0 ? 0.0 : static_cast<double>(dwRate_) / static_cast<double>(dwScale_);
    u32(fps > 0 ? static_cast<std::uint32_t>(1000000.0 / fps) : 0);
    u32(125000);
    u32(0);
    u32(0x910);
    u32(0);  // total frames, patched by finish
    u32(0);
    u32(1);
    u32(1048576);
    u32(width_);
    u32(height_);
    for (int i = 0; i < 4; ++i) u32(0);
    code("LIST");
    u32(116);
    code("strl");
    code("strh");
    u32(56);
    code("vids");
    code("MJPG");
    u32(0);
    u16(0);
    u16(0);
    u32(0);
    u32(dwScale_);
    u32(dwRate_);
    u32(0);
    u32(0);  // length, patched by finish
    u32(1048576);
    u32(0xFFFFFFFFu);
    u32(0);
    u32(0);
    u32(0);
    code("strf");
    u32(40);
    u32(40);
    u32(width_);
    u32(height_);
    u16(1);
    u16(24);
    code("MJPG");
    u32(width_ * height_ * 3);
    for (int i = 0; i < 4; ++i) u32(0);
    code("JUNK");
    u32(1816);
    h.resize(h.size() + 1816, 0);
    code("LIST");
    u32(4);  // patched by finish
    code("movi");
    totalHeaderSize_ = static_cast<std::uint32_t>(h.size());
    bytes_->setPosition(h.size());
}

void AVIEncoder::addFrame(const wk::Image& bitmap) {
    if (finished_ || !bytes_ || !scratch_) return;
    frame_.clear();
    if (static_cast<std::uint32_t>(bitmap.width()) != width_ || static_cast<std::uint32_t>(bitmap.height()) != height_) {
        if (bitmap.width() <= 0 || bitmap.height() <= 0) return;
        const double sx = static_cast<double>(width_) / bitmap.width();
        const double sy = static_cast<double>(height_) / bitmap.height();
        scratch_->drawImage(bitmap, wk::ImageMatrix::scaleOffset(sx, sy, 0, 0), nullptr, wk::ImageBlend::Normal,
                            nullptr, true);
        jpeg_->encode(*scratch_, frame_);
    } else {
        jpeg_->encode(bitmap, frame_);
    }
    const auto n = static_cast<std::uint32_t>(frame_.size());

    appendCode(idx1_, "00dc");
    appendU32(idx1_, kKeyFrame);
    appendU32(idx1_, totalDataSize_ + 4);
    appendU32(idx1_, n);

    std::vector<std::uint8_t>& file = bytes_->vector();
    appendCode(file, "00dc");
    appendU32(file, n);
    file.insert(file.end(), frame_.begin(), frame_.end());
    if (n & 1u) file.push_back(0);
    bytes_->setPosition(file.size());

    totalDataSize_ += chunkBytes(n);
    ++totalFrames_;
}

void AVIEncoder::deleteLastFrame() {
    if (finished_ || totalFrames_ == 0 || idx1_.size() < kIndexEntrySize || !bytes_) return;
    const std::uint32_t n = getU32(idx1_.data() + idx1_.size() - 4);
    idx1_.resize(idx1_.size() - kIndexEntrySize);
    const std::uint32_t chunk = chunkBytes(n);
    bytes_->vector().resize(bytes_->size() - chunk);
    bytes_->setPosition(bytes_->size());
    totalDataSize_ -= chunk;
    --totalFrames_;
}

void AVIEncoder::finish() {
    if (finished_ || !bytes_) return;
    finished_ = true;
    std::vector<std::uint8_t>& file = bytes_->vector();
    file.resize(totalHeaderSize_ + totalDataSize_);
    appendCode(file, "idx1");
    appendU32(file, static_cast<std::uint32_t>(idx1_.size()));
    file.insert(file.end(), idx1_.begin(), idx1_.end());
    totalFooterSize_ = static_cast<std::uint32_t>(idx1_.size()) + 8;
    const std::uint32_t total = totalHeaderSize_ + totalDataSize_ + totalFooterSize_;
    putU32(file.data() + 4, total - 8);
    putU32(file.data() + 48, totalFrames_);
    putU32(file.data() + 140, totalFrames_);
    putU32(file.data() + 2040, totalDataSize_ + 4);
    bytes_->setPosition(0);
}

void AVIEncoder::dispose() {
    if (bytes_) bytes_->clear();
    frame_ = {};
    idx1_ = {};
    scratch_.reset();
}
