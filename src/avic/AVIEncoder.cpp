/*
 * Builds the AVI by appending to one byte vector. The constructor writes a header with placeholder
 * fields; addFrame scales a picture if needed, encodes it and appends its chunk, while recording
 * an entry in idx1_. deleteLastFrame reads that entry to cut the same chunk off again. finish puts
 * the index behind the frames and fills in the placeholders. The file, idx1_, totalDataSize_ and
 * totalFrames_ must change together, because offsets and sizes are worked out from them.
 */
#include "avic/AVIEncoder.h"

#include <algorithm>
#include <cmath>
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

// The size a chunk takes in the file: 8 bytes of code and length, the data, and a pad byte when
// the length is odd. Both n = 5 and n = 6 give 14.
std::uint32_t chunkBytes(std::uint32_t n) { return n + 8 + (n & 1u); }

using Tap = AVIEncoder::ScaleTap;

// Where each of n destination pixels samples a source of size: bilinear at pixel centres, the
// edges clamped.
void taps(int n, int size, std::vector<Tap>& out) {
    out.resize(static_cast<std::size_t>(n));
    const double step = static_cast<double>(size) / n;
    for (int i = 0; i < n; ++i) {
        // Shrinking 4 pixels to 2 gives f = 0.5 and 2.5, so each result is an even mix of pixels 0
        // and 1, or 2 and 3. Enlarging 2 to 4 starts at f = -0.25, where both neighbours clamp to
        // pixel 0.
        const double f = (i + 0.5) * step - 0.5;
        const int i0 = static_cast<int>(std::floor(f));
        // Rounding can give 256, which lerp2 takes as the second pixel alone.
        const auto w = static_cast<std::uint32_t>(std::lround((f - i0) * 256.0));
        out[static_cast<std::size_t>(i)] = {std::clamp(i0, 0, size - 1), std::clamp(i0 + 1, 0, size - 1), w};
    }
}

// Red and blue, then alpha and green, as two 8-bit lanes 16 bits apart, mixed at once.
std::uint32_t lerp2(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    // The weights add up to 256 and 0x80 rounds to nearest. A lane reaches at most 255 * 256 + 128
    // = 65408, which fits in 16 bits, so nothing carries into its neighbour.
    const std::uint32_t rb = (((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag =
        ((((p >> 8) & 0x00FF00FFu) * (256 - w) + ((q >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// The smoothed scale of an opaque picture to the destination's size, in fixed point: the same
// sampling as a smoothed draw through the scale matrix, a tenth of its cost per frame.
void scaleSmooth(const wk::Image& src, wk::Image& dst, std::vector<Tap>& xs, std::vector<Tap>& ys) {
    taps(dst.width(), src.width(), xs);
    taps(dst.height(), src.height(), ys);
    const std::uint32_t* sp = src.pixels();
    std::uint32_t* dp = dst.mutablePixels();
    const auto sw = static_cast<std::size_t>(src.width());
    for (int y = 0; y < dst.height(); ++y) {
        const Tap& ty = ys[static_cast<std::size_t>(y)];
        const std::uint32_t* r0 = sp + static_cast<std::size_t>(ty.a) * sw;
        const std::uint32_t* r1 = sp + static_cast<std::size_t>(ty.b) * sw;
        std::uint32_t* d = dp + static_cast<std::size_t>(y) * static_cast<std::size_t>(dst.width());
        // Mixes along x in both source rows, then along y between the two results. The source's
        // own alpha is ignored and the result made opaque.
        for (const Tap& tx : xs) {
            const std::uint32_t top = lerp2(r0[tx.a], r0[tx.b], tx.w);
            const std::uint32_t bottom = lerp2(r1[tx.a], r1[tx.b], tx.w);
            *d++ = lerp2(top, bottom, ty.w) | 0xFF000000u;
        }
    }
    dst.markChanged();
}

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

// The layout is fixed: finish patches fields at byte offsets 4, 48, 140 and 2040, and AVIPlayer
// reads the ones at 32 and 48. Adding, removing or resizing a field here moves them.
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
    // Counts from "hdrl" up to "JUNK", bytes 20 to 212; the inner list's 116 counts from "strl" at
    // 96 to the same end.
    u32(192);
    code("hdrl");
    code("avih");
    u32(56);
    // Microseconds per frame, as the integer division of the rate gives it.
    const double fps = dwScale_ == 0 ? 0.0 : static_cast<double>(dwRate_) / static_cast<double>(dwScale_);
    // Rate 25 and scale 1 give 40000. A zero rate or scale writes 0, as an infinite quotient could
    // not be converted to an integer.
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
    // Filler that brings the header to 2048 bytes: 220 before it, 1816 here and 12 for the list
    // header after it.
    u32(1816);
    h.resize(h.size() + 1816, 0);
    code("LIST");
    u32(4);  // patched by finish
    code("movi");
    totalHeaderSize_ = static_cast<std::uint32_t>(h.size());
    bytes_->setPosition(h.size());
}

void AVIEncoder::addFrame(const wk::Image& bitmap) {
    // The early returns come before anything is appended, so a rejected picture leaves file and
    // index in step.
    if (finished_ || !bytes_ || !scratch_) return;
    frame_.clear();
    if (static_cast<std::uint32_t>(bitmap.width()) != width_ || static_cast<std::uint32_t>(bitmap.height()) != height_) {
        if (bitmap.width() <= 0 || bitmap.height() <= 0) return;
        // scaleSmooth ignores alpha, so a transparent picture is drawn over black instead.
        if (bitmap.transparent()) {
            const double sx = static_cast<double>(width_) / bitmap.width();
            const double sy = static_cast<double>(height_) / bitmap.height();
            scratch_->fillRect(scratch_->rect(), 0xFF000000u);
            scratch_->drawImage(bitmap, wk::ImageMatrix::scaleOffset(sx, sy, 0, 0), nullptr, wk::ImageBlend::Normal,
                                nullptr, true);
        } else {
            scaleSmooth(bitmap, *scratch_, xTaps_, yTaps_);
        }
        jpeg_->encode(*scratch_, frame_);
    } else {
        jpeg_->encode(bitmap, frame_);
    }
    const auto n = static_cast<std::uint32_t>(frame_.size());

    // An index entry is 16 bytes: code, flags, offset and length. deleteLastFrame relies on the
    // length being last.
    appendCode(idx1_, "00dc");
    appendU32(idx1_, kKeyFrame);
    // Offsets count from the "movi" type, 4 bytes before the first chunk. The first frame is at 4;
    // if it holds 5 bytes, its chunk takes 14 and the second is at 18.
    appendU32(idx1_, totalDataSize_ + 4);
    appendU32(idx1_, n);

    std::vector<std::uint8_t>& file = bytes_->vector();
    appendCode(file, "00dc");
    appendU32(file, n);
    file.insert(file.end(), frame_.begin(), frame_.end());
    // The pad byte keeps the next chunk on an even offset and is not counted in n.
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
    // The last chunk ends the file until finish adds the index, so cutting the tail removes
    // exactly that frame.
    bytes_->vector().resize(bytes_->size() - chunk);
    bytes_->setPosition(bytes_->size());
    totalDataSize_ -= chunk;
    --totalFrames_;
}

void AVIEncoder::finish() {
    if (finished_ || !bytes_) return;
    finished_ = true;
    std::vector<std::uint8_t>& file = bytes_->vector();
    // Drops anything past the last frame, so the index directly follows the frame data.
    file.resize(totalHeaderSize_ + totalDataSize_);
    appendCode(file, "idx1");
    appendU32(file, static_cast<std::uint32_t>(idx1_.size()));
    file.insert(file.end(), idx1_.begin(), idx1_.end());
    totalFooterSize_ = static_cast<std::uint32_t>(idx1_.size()) + 8;
    // One 5-byte frame gives 2048 + 14 + 24 = 2086. The RIFF size leaves out its own first 8
    // bytes, 2078, and the "movi" size is 14 + 4 = 18.
    const std::uint32_t total = totalHeaderSize_ + totalDataSize_ + totalFooterSize_;
    putU32(file.data() + 4, total - 8);
    putU32(file.data() + 48, totalFrames_);
    putU32(file.data() + 140, totalFrames_);
    putU32(file.data() + 2040, totalDataSize_ + 4);
    bytes_->setPosition(0);
}

// With scratch_ and idx1_ emptied, later calls to addFrame and deleteLastFrame do nothing.
void AVIEncoder::dispose() {
    if (bytes_) bytes_->clear();
    frame_ = {};
    idx1_ = {};
    xTaps_ = {};
    yTaps_ = {};
    scratch_.reset();
}
