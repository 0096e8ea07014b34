/*
 * Builds pictures in memory, sends them through the codec and compares what comes back, then feeds
 * it damaged or misleading bytes and checks the error text. PNG and JPEG inputs start from the
 * codec's own encoders, and two helpers patch the size fields of such files so that they claim
 * dimensions they don't have. GIF inputs are written with giflib directly. The error tests turn
 * the exception into a string and search it for the source name and a telling fragment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <gif_lib.h>

#include "platform/core/PlatformError.h"
#include "platform/image/ImageCodec.h"

namespace wk {
namespace {

// Red grows with x from 0 to 240 and green with y from 0 to 224, so swapped axes or channels would
// show. In the transparent version alpha is x * 16 too: column 0 is fully clear but still stores
// green and blue, which a lossless round trip must keep.
std::unique_ptr<Image> gradient(bool transparent) {
    auto img = std::make_unique<Image>(16, 8, transparent, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            img->setPixel32(x, y, (static_cast<std::uint32_t>(transparent ? x * 16 : 255) << 24) |
                                      (static_cast<std::uint32_t>(x * 16) << 16) |
                                      (static_cast<std::uint32_t>(y * 32) << 8) | 0x40u);
    return img;
}

// Computes the checksum PNG uses for its chunks, one bit at a time.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0 - (c & 1) is all ones when the lowest bit is set and 0 otherwise, so the polynomial is
        // mixed in only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Writes the highest byte first, as PNG stores its numbers, whatever the machine's own order: 8001
// becomes 00 00 1F 41.
void putBE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// A valid PNG whose header claims w x h (the CRC is fixed, the data is not).
std::vector<std::uint8_t> pngClaiming(std::uint32_t w, std::uint32_t h) {
    // After the 8 byte signature and a 4 byte length, the header chunk's type starts at 12, its
    // width at 16 and its height at 20. The checksum at 29 covers the type and 13 data bytes,
    // hence 17 bytes from 12. It must be computed after both sizes are written; a stale one could
    // get the file refused for its checksum instead of its size.
    auto bytes = ImageCodec::encodePng(*gradient(true));
    putBE32(bytes.data() + 16, w);
    putBE32(bytes.data() + 20, h);
    putBE32(bytes.data() + 29, crc32(bytes.data() + 12, 17));
    return bytes;
}

// A JPEG whose frame header claims w x h.
std::vector<std::uint8_t> jpegClaiming(std::uint16_t w, std::uint16_t h) {
    auto bytes = ImageCodec::encodeJpeg(*gradient(false));
    // The search starts behind the two byte start marker and takes the first baseline (C0) or
    // progressive (C2) frame header. Marker, length and precision fill five bytes, so the height
    // is at i + 5 and the width at i + 7, high byte first. The loop bound keeps i + 8 inside the
    // data.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = static_cast<std::uint8_t>(h >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(h);
            bytes[i + 7] = static_cast<std::uint8_t>(w >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(w);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

// Returns an empty string when decoding succeeds. The callers look for non-empty text in the
// result, so an input that is wrongly accepted fails the test.
std::string decodeError(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    try {
        ImageCodec::decode(bytes, name);
    } catch (const PlatformError& e) {
        return e.what();
    }
    return "";
}

// Writes a 3 x 2 GIF: colours 0 red, 1 green, 2 blue; index 1 transparent when asked.
std::vector<std::uint8_t> makeGif(bool withTransparency) {
    struct Sink {
        // giflib hands back the vector's address through UserData and expects the number of bytes
        // written; a smaller number than n would count as a write error.
        static int write(GifFileType* g, const GifByteType* b, int n) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(g->UserData);
            out->insert(out->end(), b, b + n);
            return n;
        }
    };
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, Sink::write, &err);
    // A GIF colour table holds a power of two of entries, so the three colours used are filled up
    // to four.
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // The true selects the 89a version of the format, the one that has the extension carrying the
    // transparent index.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 3, 2, 2, 0, map);
    if (withTransparency) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = 1;
        GifByteType ext[4];
        const std::size_t len = EGifGCBToExtension(&gcb, ext);
        // The extension applies to the image that follows it, so it has to be written before the
        // image description.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    }
    EGifPutImageDesc(gif, 0, 0, 3, 2, false, nullptr);
    GifPixelType rows[2][3] = {{0, 1, 2}, {2, 1, 0}};
    EGifPutLine(gif, rows[0], 3);
    EGifPutLine(gif, rows[1], 3);
    EGifCloseFile(gif, &err);
    // giflib copied the map when the screen description was written, so this one still belongs to
    // the function and is freed here.
    GifFreeMapObject(map);
    return out;
}

TEST(ImageCodec, PngRoundTripKeepsPixelsAndAlphaFlag) {
    for (const bool transparent : {true, false}) {
        const auto src = gradient(transparent);
        const auto bytes = ImageCodec::encodePng(*src);
        EXPECT_EQ(ImageCodec::sniff(bytes), ImageFormat::Png);
        const auto back = ImageCodec::decode(bytes, "round.png");
        ASSERT_EQ(back->width(), 16);
        ASSERT_EQ(back->height(), 8);
        // The alpha flag has to survive as well: an opaque picture must not come back as a
        // transparent one whose alpha happens to be 255.
        EXPECT_EQ(back->transparent(), transparent);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(back->getPixel32(x, y), src->getPixel32(x, y)) << x << "," << y;
    }
}

TEST(ImageCodec, JpegRoundTripIsCloseAndOpaque) {
    const auto src = gradient(false);
    const auto bytes = ImageCodec::encodeJpeg(*src);
    EXPECT_EQ(ImageCodec::sniff(bytes), ImageFormat::Jpeg);
    const auto back = ImageCodec::decode(bytes, "round.jpg");
    EXPECT_FALSE(back->transparent());
    ASSERT_EQ(back->width(), 16);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t a = src->getPixel32(x, y), b = back->getPixel32(x, y);
            EXPECT_EQ(b >> 24, 0xFFu);
            // The shifts 0, 8 and 16 pick blue, green and red. JPEG is lossy, so each may be off
            // by up to 24.
            for (int s = 0; s < 24; s += 8)
                EXPECT_NEAR(static_cast<int>((a >> s) & 0xFF), static_cast<int>((b >> s) & 0xFF), 24) << x << "," << y;
        }
    }
    // Quality matters: a poor encoding of a busy picture is smaller.
    Image noise(64, 64, false);
    // A generator with a fixed seed, wrapping at 32 bits, gives the same noise on each run. Noise
    // leaves the encoder little to save, so the quality setting shows clearly in the size.
    std::uint32_t seed = 1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    EXPECT_LT(ImageCodec::encodeJpeg(noise, 10).size(), ImageCodec::encodeJpeg(noise, 95).size());
}

TEST(ImageCodec, GifFirstFrameAndTransparency) {
    const auto opaque = ImageCodec::decode(makeGif(false), "a.gif");
    EXPECT_FALSE(opaque->transparent());
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(opaque->getPixel32(1, 0), 0xFF00FF00u);
    EXPECT_EQ(opaque->getPixel32(0, 1), 0xFF0000FFu);

    const auto clear = ImageCodec::decode(makeGif(true), "b.gif");
    EXPECT_TRUE(clear->transparent());
    // The transparent index gives 0 for the whole pixel; the green from the colour table doesn't
    // remain under the zero alpha.
    EXPECT_EQ(clear->getPixel32(1, 0), 0u);
    EXPECT_EQ(clear->getPixel32(2, 0), 0xFF0000FFu);
}

TEST(ImageCodec, RefusesBrokenInputNamingTheSource) {
    const auto png = ImageCodec::encodePng(*gradient(true));
    const auto jpeg = ImageCodec::encodeJpeg(*gradient(false));
    // This picture encodes to far more data than the small gradient, so a cut at 70 percent falls
    // into the pixel data and not into the headers. The multiplication wraps at 32 bits, which
    // scatters the colours.
    Image busy(64, 64, false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) busy.setPixel(x, y, static_cast<std::uint32_t>(x * 977 + y * 131) * 2654435761u);
    const auto bigJpeg = ImageCodec::encodeJpeg(busy);
    const auto gif = makeGif(false);
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* fragment;
    };
    // 8193 x 1 is refused for one side alone. 8000 x 8001 claims 64,008,000 pixels and 8192 x 8000
    // claims 65,536,000, so these test the total. The 8 byte PNG holds nothing but the signature.
    const Case cases[] = {
        {"truncated png", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)}, "PNG"},
        {"png header only", {png.begin(), png.begin() + 8}, "PNG"},
        {"truncated jpeg", {bigJpeg.begin(), bigJpeg.begin() + static_cast<long>(bigJpeg.size() * 7 / 10)}, "truncated"},
        {"jpeg cut in its headers", {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)}, "JPEG"},
        {"jpeg marker only", {0xFF, 0xD8, 0xFF}, "JPEG"},
        {"truncated gif", {gif.begin(), gif.begin() + static_cast<long>(gif.size() - 6)}, "GIF"},
        {"unknown", {'h', 'e', 'l', 'l', 'o'}, "not a PNG"},
        {"empty", {}, "not a PNG"},
        {"png too wide", pngClaiming(8193, 1), "too large"},
        {"png too many pixels", pngClaiming(8000, 8001), "too large"},
        {"png huge", pngClaiming(0x7FFFFFFF, 0x7FFFFFFF), "PNG"},
        {"jpeg too high", jpegClaiming(16, 9000), "too large"},
        {"jpeg too many pixels", jpegClaiming(8192, 8000), "too large"},
    };
    for (const auto& c : cases) {
        // The name ends in .png for JPEG and GIF data too, so the format has to come from the
        // bytes. The search is case-sensitive, so the name can't by itself satisfy the fragment
        // "PNG".
        const std::string msg = decodeError(c.bytes, "pic_p.png");
        EXPECT_NE(msg.find("pic_p.png"), std::string::npos) << c.label << ": " << msg;
        EXPECT_NE(msg.find(c.fragment), std::string::npos) << c.label << ": " << msg;
    }
}

TEST(ImageCodec, EncodingAnEmptyImageIsAnError) {
    Image empty(0, 0);
    EXPECT_THROW(ImageCodec::encodePng(empty), PlatformError);
    EXPECT_THROW(ImageCodec::encodeJpeg(empty), PlatformError);
}

}  // namespace
}  // namespace wk
