// Checks the JPEG-XR output with jxrlib's own decoder; kept apart for its macros.
#include <gtest/gtest.h>

#include "platform/core/PlatformError.h"
#include "platform/image/ImageCodec.h"

#include <JXRGlue.h>
#undef min
#undef max

namespace wk {
namespace {

// Width and height that jxrlib reads back from the stream, or -1 when it cannot; with pixels
// given, also the BGR bytes of an opaque picture.
std::pair<int, int> decodedSize(std::vector<std::uint8_t> bytes, std::vector<std::uint8_t>* pixels = nullptr) {
    // The bytes come in by value because the memory stream reads straight from this buffer, so the
    // local copy has to live until the stream is closed.
    WMPStream* stream = nullptr;
    PKImageDecode* decoder = nullptr;
    if (CreateWS_Memory(&stream, bytes.data(), bytes.size()) != WMP_errSuccess) return {-1, -1};
    if (PKImageDecode_Create_WMP(&decoder) != WMP_errSuccess) return {-1, -1};
    std::pair<int, int> size{-1, -1};
    if (decoder->Initialize(decoder, stream) == WMP_errSuccess) {
        I32 w = 0, h = 0;
        decoder->GetSize(decoder, &w, &h);
        size = {w, h};
        if (pixels) {
            // Rows are packed with no padding, so the stride is w * 3, or 288 bytes for a picture
            // 96 wide.
            pixels->assign(static_cast<std::size_t>(w) * h * 3, 0);
            PKRect rect{0, 0, w, h};
            // A failed copy empties the vector, so a caller that checks its size fails there
            // instead of comparing against zeros.
            if (decoder->Copy(decoder, &rect, pixels->data(), static_cast<U32>(w * 3)) != WMP_errSuccess)
                pixels->clear();
        }
    }
    // The decoder still refers to the stream, so it is released first.
    decoder->Release(&decoder);
    stream->Close(&stream);
    return size;
}

// Builds a 96 x 40 test picture with a red ramp across, a blue ramp down and a green product that
// wraps at 256. Every pixel carries alpha 0x80, even when the image is opaque. At x = 10, y = 5
// the value is 0x8014321E: red 20, green 50, blue 30.
std::unique_ptr<Image> pattern(bool transparent) {
    auto img = std::make_unique<Image>(96, 40, transparent, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 96; ++x)
            img->setPixel32(x, y, 0x80000000u | (static_cast<std::uint32_t>(x * 2) << 16) |
                                     (static_cast<std::uint32_t>((x * y) & 0xFF) << 8) |
                                     static_cast<std::uint32_t>(y * 6));
    return img;
}

TEST(JpegXr, QuantizationFollowsTheWidth) {
    // The expected values equal width * 60 / 1024 rounded down and held to 1..255: 128 gives 7.5
    // and so 7, 10 gives 0 and is raised to 1, and 100000 gives 5859 and is cut to 255.
    const std::pair<int, int> cases[] = {{128, 7}, {256, 15}, {512, 30}, {1024, 60}, {0, 1}, {10, 1}, {100000, 255}};
    for (const auto& [width, q] : cases) EXPECT_EQ(ImageCodec::jpegXrQuantizationForWidth(width), q) << width;
}

TEST(JpegXr, EncodesReadableStreamsThatShrinkWithCoarserQuantization) {
    for (const bool transparent : {false, true}) {
        const auto img = pattern(transparent);
        const auto fine = ImageCodec::encodeJpegXr(*img, 7);
        const auto coarse = ImageCodec::encodeJpegXr(*img, 60);
        // Stops the test before the header bytes are indexed if the stream is too short.
        ASSERT_GE(fine.size(), 4u);
        EXPECT_EQ(fine[0], 'I');
        EXPECT_EQ(fine[1], 'I');
        EXPECT_EQ(fine[2], 0xBC);
        EXPECT_LT(coarse.size(), fine.size());
        EXPECT_EQ(decodedSize(fine), std::make_pair(96, 40));
    }
    // The opaque picture comes back close to what went in.
    const auto img = pattern(false);
    std::vector<std::uint8_t> bgr;
    decodedSize(ImageCodec::encodeJpegXr(*img, 7), &bgr);
    // The size returned by decodedSize is ignored above; this check covers both a failed decode
    // and a wrong size before the loop indexes the bytes.
    ASSERT_EQ(bgr.size(), 96u * 40u * 3u);
    int worst = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 96; ++x)
            for (int c = 0; c < 3; ++c) {
                // Channel 0 is the low byte, blue, which matches the BGR order of the decoded
                // bytes. For x = 10, y = 5 the triple starts at (5 * 96 + 10) * 3 = 1470.
                const int want = static_cast<int>((img->getPixel32(x, y) >> (8 * c)) & 0xFF);
                worst = std::max(worst, std::abs(want - bgr[(static_cast<std::size_t>(y) * 96 + x) * 3 + c]));
            }
    EXPECT_LE(worst, 40);

    Image empty(0, 0);
    EXPECT_THROW(ImageCodec::encodeJpegXr(empty, 7), PlatformError);
}

TEST(JpegXr, DecodesWhatTheEncoderWritesKeepingAlpha) {
    for (const bool transparent : {false, true}) {
        const auto img = pattern(transparent);
        // Quantization 1 is finer than the 7 used above, which is why the limit on the error below
        // is 12 and not 40.
        const auto bytes = ImageCodec::encodeJpegXr(*img, 1);
        EXPECT_EQ(ImageCodec::sniff(bytes), ImageFormat::JpegXr);
        const auto back = ImageCodec::decode(bytes, "p.jxr");
        ASSERT_EQ(back->width(), 96);
        ASSERT_EQ(back->height(), 40);
        EXPECT_EQ(back->transparent(), transparent);
        int worst = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 96; ++x)
                for (int c = 0; c < 4; ++c) {
                    // An opaque picture has to come back with alpha 255, although the pattern
                    // stored 0x80, so channel 3 is compared with a fixed 0xFF in that case.
                    const std::uint32_t want = transparent || c < 3 ? img->getPixel32(x, y) : 0xFF000000u;
                    const int a = static_cast<int>((want >> (8 * c)) & 0xFF);
                    const int b = static_cast<int>((back->getPixel32(x, y) >> (8 * c)) & 0xFF);
                    worst = std::max(worst, std::abs(a - b));
                }
        EXPECT_LE(worst, 12) << transparent;
    }
}

TEST(JpegXr, RefusesBrokenAndOversizeStreamsNamingTheSource) {
    const auto good = ImageCodec::encodeJpegXr(*pattern(false), 7);
    std::vector<std::vector<std::uint8_t>> bad = {
        {'I', 'I', 0xBC, 0x01},
        std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
    };
    std::vector<std::uint8_t> scrambled = good;
    // Damage starts at byte 32 and hits every third byte, so the signature survives and the
    // decoder gets past it into broken data.
    for (std::size_t i = 32; i < scrambled.size(); i += 3) scrambled[i] ^= 0x5A;
    bad.push_back(scrambled);
    for (const auto& b : bad) {
        // Two outcomes pass: an image of the right width, or a PlatformError naming the source. An
        // exception of another type escapes and fails the test.
        try {
            const auto img = ImageCodec::decodeJpegXr(b, "pic7.png");
            // jxrlib may pad a cut stream; it must at least keep the header's size.
            EXPECT_EQ(img->width(), 96);
        } catch (const PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find("pic7.png"), std::string::npos) << e.what();
        }
    }
    // One pixel over the side limit. The encoder has to accept it, since its call stands outside
    // EXPECT_THROW; the refusal is expected from decode.
    Image wide(ImageCodec::maxSide + 1, 1, false, 0xFF102030u);
    const auto wideBytes = ImageCodec::encodeJpegXr(wide, 40);
    EXPECT_THROW(ImageCodec::decode(wideBytes, "wide"), PlatformError);
}

}  // namespace
}  // namespace wk
