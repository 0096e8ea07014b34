/*
 * Builds AVI files in memory and checks them at fixed offsets: a 2048-byte header, the frame
 * chunks behind it, and the index that finish appends. Frames go in through addFrame and can be
 * taken back with deleteLastFrame until finish patches the counts and sizes and closes the file to
 * further change. Some tests read raw bytes, some decode the JPEGs inside the chunks, and the last
 * one hands whole files to ffprobe and ffmpeg.
 */
#include "avic/AVIEncoder.h"

#include <gtest/gtest.h>

#include <variant>

#include "avic/AviTestSupport.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/JpegEncoder.h"

namespace {

using wktest::codeAt;
using wktest::u32At;

// One expected header value: text is compared as a four-character code, a number as 32 bits
// little-endian, or as 16 bits when u16 is set.
struct Field {
    std::size_t offset;
    std::variant<std::uint32_t, const char*> value;
    bool u16 = false;
};

// Every field of the header as it stands at creation for the video screen's settings.
std::vector<Field> headerAtCreation() {
    // The sizes can be checked against the offsets: the LIST at 12 holds 192 bytes from 20 and so
    // ends at 212, where JUNK begins, and JUNK's 1816 bytes from 220 end at 2036, where the movi
    // list begins. The value at 4 is 0 - 8 wrapped to 32 bits, which stands until finish writes
    // the real size. 80000 is 2/25 of a second in microseconds.
    return {
        {0, "RIFF"},    {4, 0xFFFFFFF8u}, {8, "AVI "},     {12, "LIST"},  {16, 192u},      {20, "hdrl"},
        {24, "avih"},   {28, 56u},        {32, 80000u},    {36, 125000u}, {40, 0u},        {44, 0x910u},
        {48, 0u},       {52, 0u},         {56, 1u},        {60, 1048576u}, {64, 480u},     {68, 360u},
        {72, 0u},       {76, 0u},         {80, 0u},        {84, 0u},      {88, "LIST"},    {92, 116u},
        {96, "strl"},   {100, "strh"},    {104, 56u},      {108, "vids"}, {112, "MJPG"},   {116, 0u},
        {120, 0u, true}, {122, 0u, true}, {124, 0u},       {128, 2u},     {132, 25u},      {136, 0u},
        {140, 0u},      {144, 1048576u},  {148, 0xFFFFFFFFu}, {152, 0u},  {156, 0u},       {160, 0u},
        {164, "strf"},  {168, 40u},       {172, 40u},      {176, 480u},   {180, 360u},     {184, 1u, true},
        {186, 24u, true}, {188, "MJPG"},  {192, 518400u},  {196, 0u},     {200, 0u},       {204, 0u},
        {208, 0u},      {212, "JUNK"},    {216, 1816u},    {2036, "LIST"}, {2040, 4u},     {2044, "movi"},
    };
}

// Reads without bounds checks, so callers must first assert that the file reaches past the highest
// offset in the table.
void expectFields(const std::vector<std::uint8_t>& file, const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        if (const auto* code = std::get_if<const char*>(&f.value)) {
            EXPECT_EQ(codeAt(file, f.offset), *code) << "at " << f.offset;
        } else if (f.u16) {
            // The 16-bit fields sit in pairs, so a 32-bit read at 184 would mix the 1 there with
            // the 24 at 186.
            EXPECT_EQ(file[f.offset] | (file[f.offset + 1] << 8), std::get<std::uint32_t>(f.value)) << "at " << f.offset;
        } else {
            EXPECT_EQ(u32At(file, f.offset), std::get<std::uint32_t>(f.value)) << "at " << f.offset;
        }
    }
}

// 2 over 25 is the time a frame lasts in seconds, 80 ms. The final 80 is the setting that
// JpegEncoder takes, which is why the tests below can compare against JpegEncoder(80).
AVIEncoder screenEncoder() { return AVIEncoder(480, 360, 2, 25, 80); }

// The frame chunks from 2048 on: (offset of the chunk, JPEG length).
std::vector<std::pair<std::size_t, std::uint32_t>> walkChunks(const std::vector<std::uint8_t>& file,
                                                              std::uint32_t dataSize) {
    std::vector<std::pair<std::size_t, std::uint32_t>> chunks;
    std::size_t at = 2048;
    while (at < 2048u + dataSize) {
        EXPECT_EQ(codeAt(file, at), "00dc") << "at " << at;
        const std::uint32_t n = u32At(file, at + 4);
        chunks.emplace_back(at, n);
        // A chunk is an 8-byte head, n bytes of JPEG and a pad byte when n is odd: a 5001-byte
        // frame moves the walk on by 8 + 5001 + 1 = 5010.
        at += 8 + n + (n & 1u);
    }
    // Landing exactly on the end shows that the chunk sizes and pads add up to the encoder's own
    // data total.
    EXPECT_EQ(at, 2048u + dataSize);
    return chunks;
}

TEST(AVIEncoderHeader, MatchesTheTableAtCreation) {
    AVIEncoder enc = screenEncoder();
    const std::vector<std::uint8_t>& file = enc.bytes()->vector();
    ASSERT_EQ(file.size(), 2048u);
    EXPECT_EQ(enc.totalHeaderSize(), 2048u);
    EXPECT_EQ(enc.totalDataSize(), 0u);
    EXPECT_EQ(enc.totalFooterSize(), 0u);
    expectFields(file, headerAtCreation());
    for (std::size_t i = 220; i < 2036; ++i) ASSERT_EQ(file[i], 0) << "filler at " << i;
    EXPECT_EQ(enc.bytes()->endian(), wk::Endian::Little);
}

TEST(AVIEncoderHeader, FinishOfTwentyFiveFramesPatchesCountsSizesAndAppendsTheIndex) {
    AVIEncoder enc = screenEncoder();
    for (std::uint32_t i = 0; i < 25; ++i) enc.addFrame(*wktest::patternImage(480, 360, i));
    enc.finish();
    const std::vector<std::uint8_t>& file = enc.bytes()->vector();
    const std::uint32_t data = enc.totalDataSize();
    // The index is an 8-byte head plus 16 bytes for each of the 25 frames, which makes the footer
    // 408 bytes.
    ASSERT_EQ(file.size(), 2048u + data + 8 + 400);
    EXPECT_EQ(enc.totalFooterSize(), 408u);

    std::vector<Field> fields = headerAtCreation();
    // Finishing may change just these four fields; the others must still hold their creation
    // values. The RIFF size leaves out its own 8-byte head, and the movi size adds 4 for the
    // list's code.
    for (Field& f : fields) {
        if (f.offset == 4) f.value = static_cast<std::uint32_t>(file.size() - 8);
        if (f.offset == 48 || f.offset == 140) f.value = 25u;
        if (f.offset == 2040) f.value = data + 4;
    }
    expectFields(file, fields);

    const std::size_t idx = 2048u + data;
    EXPECT_EQ(codeAt(file, idx), "idx1");
    EXPECT_EQ(u32At(file, idx + 4), 400u);
    const auto chunks = walkChunks(file, data);
    ASSERT_EQ(chunks.size(), 25u);
    for (std::size_t i = 0; i < 25; ++i) {
        const std::size_t e = idx + 8 + i * 16;
        EXPECT_EQ(codeAt(file, e), "00dc");
        EXPECT_EQ(u32At(file, e + 4), 16u);
        // Index offsets count from the movi code at 2044, not from the start of the file, so the
        // first chunk at 2048 is listed as 4.
        EXPECT_EQ(u32At(file, e + 8), chunks[i].first - 2044) << "entry " << i;
        EXPECT_EQ(u32At(file, e + 12), chunks[i].second) << "entry " << i;
    }
}

TEST(AVIEncoderChunks, OddLengthsArePaddedAndIndexOffsetsCountThePadButSizesDoNot) {
    AVIEncoder enc = screenEncoder();
    // Enough different pictures that both odd and even JPEG lengths occur.
    for (std::uint32_t i = 0; i < 12; ++i) enc.addFrame(*wktest::patternImage(480, 360, 100 + i));
    enc.finish();
    const std::vector<std::uint8_t>& file = enc.bytes()->vector();
    const auto chunks = walkChunks(file, enc.totalDataSize());
    bool sawOdd = false;
    bool sawEven = false;
    std::uint32_t expectedOffset = 4;
    const std::size_t idx = 2048u + enc.totalDataSize() + 8;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const auto [at, n] = chunks[i];
        EXPECT_EQ(at % 2, 0u) << "chunk " << i;
        // The JPEG ends with its end-of-image marker; the pad byte follows only odd lengths.
        EXPECT_EQ(file[at + 8 + n - 2], 0xFF);
        EXPECT_EQ(file[at + 8 + n - 1], 0xD9);
        if (n & 1u) {
            sawOdd = true;
            EXPECT_EQ(file[at + 8 + n], 0) << "pad of chunk " << i;
        } else {
            sawEven = true;
        }
        EXPECT_EQ(u32At(file, idx + i * 16 + 8), expectedOffset);
        EXPECT_EQ(u32At(file, idx + i * 16 + 12), n);
        // The pad counts here although the index size leaves it out: a 5001-byte frame is listed
        // as 5001, but the next offset is 5010 further on.
        expectedOffset += 8 + n + (n & 1u);
    }
    // If the pictures gave just one kind of length, one branch of the loop would go unchecked
    // without a sign, so both must have been seen.
    EXPECT_TRUE(sawOdd);
    EXPECT_TRUE(sawEven);
}

TEST(AVIEncoderChunks, ThreeFramesLessTheLastAreByteIdenticalToTwo) {
    const auto a = wktest::patternImage(480, 360, 1);
    const auto b = wktest::patternImage(480, 360, 2);
    const auto c = wktest::patternImage(480, 360, 3);
    AVIEncoder three = screenEncoder();
    three.addFrame(*a);
    three.addFrame(*b);
    three.addFrame(*c);
    three.deleteLastFrame();
    AVIEncoder two = screenEncoder();
    two.addFrame(*a);
    two.addFrame(*b);
    // Compared before finishing, this shows that the deleted frame's bytes have left the buffer;
    // the comparison after finish shows that its index entry and its share of the counts are gone
    // too.
    EXPECT_EQ(three.bytes()->vector(), two.bytes()->vector());
    EXPECT_EQ(three.totalFrames(), 2u);
    three.finish();
    two.finish();
    EXPECT_EQ(three.bytes()->vector(), two.bytes()->vector());
}

TEST(AVIEncoderChunks, NothingChangesWithoutAFrameToDeleteOrOnceFinished) {
    AVIEncoder enc = screenEncoder();
    enc.deleteLastFrame();
    EXPECT_EQ(enc.totalFrames(), 0u);
    EXPECT_EQ(enc.totalDataSize(), 0u);
    EXPECT_EQ(enc.bytes()->size(), 2048u);

    enc.addFrame(*wktest::patternImage(480, 360, 5));
    enc.finish();
    // This must be a copy, since a reference would follow the encoder's buffer and end up compared
    // with itself.
    const std::vector<std::uint8_t> finished = enc.bytes()->vector();
    enc.addFrame(*wktest::patternImage(480, 360, 6));
    // After finish neither call may have an effect; with a single frame in the file, a delete that
    // still worked would lower the count from 1.
    enc.deleteLastFrame();
    enc.deleteLastFrame();
    enc.finish();
    EXPECT_EQ(enc.bytes()->vector(), finished);
    EXPECT_EQ(enc.totalFrames(), 1u);
}

TEST(AVIEncoderFrames, OtherSizesAreScaledAndTheFileSizeIsEncodedDirectly) {
    // Left half red, right half blue, at twice the file's size.
    wk::Image big(960, 720, false, 0xFFFF0000u);
    big.fillRect({480, 0, 480, 720}, 0xFF0000FFu);
    AVIEncoder enc = screenEncoder();
    enc.addFrame(big);
    const std::vector<std::uint8_t>& file = enc.bytes()->vector();
    // The first chunk begins at 2048, so its length is at 2052 and its JPEG at 2056.
    const std::uint32_t n = u32At(file, 2052);
    const auto frame = wk::ImageCodec::decode(std::span(file.data() + 2056, n));
    ASSERT_EQ(frame->width(), 480);
    ASSERT_EQ(frame->height(), 360);
    // JPEG is lossy, so the colours are bounded rather than matched, at points well away from the
    // seam at x = 240.
    EXPECT_GT((frame->getPixel(100, 180) >> 16) & 0xFF, 200u);
    EXPECT_GT(frame->getPixel(380, 180) & 0xFF, 200u);

    // The scale is the smoothed draw of the picture through the scale matrix.
    const auto view = wktest::patternImage(1024, 768, 4);
    AVIEncoder scaled = screenEncoder();
    scaled.addFrame(*view);
    wk::Image reference(480, 360, false);
    reference.drawImage(*view, wk::ImageMatrix::scaleOffset(480.0 / 1024, 360.0 / 768, 0, 0), nullptr,
                        wk::ImageBlend::Normal, nullptr, true);
    std::vector<std::uint8_t> refJpeg;
    wk::JpegEncoder(80).encode(reference, refJpeg);
    const std::vector<std::uint8_t>& f1 = scaled.bytes()->vector();
    const auto got = wk::ImageCodec::decode(std::span(f1.data() + 2056, u32At(f1, 2052)));
    const auto want = wk::ImageCodec::decode(refJpeg);
    double diff = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 480; ++x)
            for (int sh = 0; sh < 24; sh += 8)
                diff += std::abs(int((got->getPixel(x, y) >> sh) & 255) - int((want->getPixel(x, y) >> sh) & 255));
    // The sum runs over 480 * 360 * 3 = 518400 channel values, so the limit is an average
    // difference below one level.
    EXPECT_LT(diff / (480.0 * 360 * 3), 1.0);

    const auto exact = wktest::patternImage(480, 360, 9);
    AVIEncoder direct = screenEncoder();
    direct.addFrame(*exact);
    std::vector<std::uint8_t> jpeg;
    wk::JpegEncoder(80).encode(*exact, jpeg);
    const std::vector<std::uint8_t>& f2 = direct.bytes()->vector();
    // The lengths must agree first, since std::equal takes jpeg.size() bytes from the file's side
    // without checking its end.
    ASSERT_EQ(u32At(f2, 2052), jpeg.size());
    EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), f2.begin() + 2056));
}

TEST(AVIEncoderFrames, DisposeKeepsADetachedFile) {
    AVIEncoder enc = screenEncoder();
    enc.addFrame(*wktest::patternImage(480, 360, 1));
    enc.finish();
    // This shared pointer keeps the file alive once the encoder has let go of it, so its size can
    // still be read after dispose.
    const std::shared_ptr<wk::Bytes> file = enc.bytes();
    const std::size_t size = file->size();
    enc.setBytes(nullptr);
    enc.dispose();
    EXPECT_EQ(file->size(), size);
}

// The files the tests write, as the standard tools see them.
TEST(AVIEncoderStandardTools, FfprobeAndFfmpegReadEveryFrame) {
    // A missing tool fails the test instead of skipping it.
    ASSERT_TRUE(wktest::haveTool("ffprobe") && wktest::haveTool("ffmpeg"))
        << "ffmpeg is missing: run scripts/setup.sh";
    wktest::TemporaryFolder dir;
    struct Case {
        const char* name;
        int add;
        int remove;
        int expected;
    };
    for (const Case& c : {Case{"one.avi", 1, 0, 1}, Case{"twentyfive.avi", 25, 0, 25},
                          Case{"trimmed.avi", 30, 4, 26}}) {
        SCOPED_TRACE(c.name);
        AVIEncoder enc = screenEncoder();
        // Odd frames are twice the file's size, so scaled and directly encoded frames alternate
        // within one file.
        for (int i = 0; i < c.add; ++i)
            enc.addFrame(*wktest::patternImage(i % 2 ? 960 : 480, i % 2 ? 720 : 360, static_cast<std::uint32_t>(i)));
        for (int i = 0; i < c.remove; ++i) enc.deleteLastFrame();
        enc.finish();
        const std::string path = dir / c.name;
        wktest::writeFile(path, enc.bytes()->vector());
        // The rate reads 25/2 because a frame lasts 2/25 of a second, and trimmed.avi must show 30
        // - 4 = 26 frames.
        EXPECT_EQ(wktest::probeVideo(path), "mjpeg,480,360,25/2," + std::to_string(c.expected));
        const wktest::CommandResult decoded = wktest::decodeAllFrames(path);
        EXPECT_EQ(decoded.status, 0);
        // ffmpeg can report a damaged frame and still exit with 0, so its printed text has to be
        // empty as well.
        EXPECT_EQ(decoded.output, "");
    }
}

}  // namespace
