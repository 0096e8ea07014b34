/*
 * Checks the files of the generated pack by decoding them again and comparing the results with
 * fixture lists and fixed numbers. Names come from those lists, from the pack itself or from the
 * tests, generated::bytes supplies the content, and decodePng, jpegSize or the AMF reader turns it
 * into something measurable. The picture tests build on no state left by one another; the AMF
 * tests run through a fixture class that registers class aliases before a file is read. A picture
 * that cannot be decoded ends its test at once, while a wrong size or colour is only recorded, so
 * one run can report several.
 */
#include "GeneratedPack.h"

#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/bytes/AmfValue.h"
#include "platform/bytes/Bytes.h"

#include <png.h>
#include <jpeglib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <set>

namespace {

// Texel (x, y) starts at rgba[(y * width + x) * 4], top row first. The alpha flag tells whether
// the file itself carried transparency, which the pixels alone cannot show because an opaque file
// is expanded to four channels too.
struct Picture {
    int width = 0, height = 0;
    bool alpha = false;
    std::vector<std::uint8_t> rgba;  // always 4 channels
};

// Uses libpng's simplified API in two steps: the first reads the header and fills in size and
// format, the second converts the pixels to whatever format was requested in between. On failure
// the result is false and out may be partly filled, so callers must not use it.
bool decodePng(const std::vector<std::uint8_t>& bytes, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Must be read before the next line replaces the format with RGBA, or each picture would seem
    // to have alpha.
    out.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // The size macro depends on the format chosen above: a 256 x 256 picture needs 256 * 256 * 4 =
    // 262144 bytes. The row stride of 0 passed below asks for rows packed without gaps, which the
    // texel arithmetic in the tests relies on.
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Parses only the header, which is enough for the dimensions, and never decodes the pixels. On
// failure w and h keep the values the caller gave them.
bool jpegSize(const std::vector<std::uint8_t>& bytes, int& w, int& h) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    // libjpeg expects error_exit not to return, and its default handler ends the process. Throwing
    // an int hands control to the catch block below, which destroys the decoder and reports false.
    // The override has to follow jpeg_std_error, which fills in the whole struct.
    jerr.error_exit = [](j_common_ptr) { throw 0; };
    try {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        w = static_cast<int>(cinfo.image_width);
        h = static_cast<int>(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return true;
    } catch (int) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
}

// Builds the expected names from four lists and compares them with the pack in both directions, so
// a missing file and a stray one are each reported by name. The fixed counts come first because a
// truncated list would otherwise shrink the expectation unnoticed.
TEST(GeneratedPackContents, HoldsEveryListedAssetAndEmbeddedFileAndNothingElse) {
    std::set<std::string> expected;
    const auto assets = generated::fixtureLines("asset-files.txt");
    const auto embedded = generated::fixtureLines("embedded-files.txt");
    const auto pictures = generated::fixtureLines("picture-files.txt");
    const auto markers = generated::fixtureLines("marker-files.txt");
    ASSERT_EQ(assets.size(), 273u);
    ASSERT_EQ(embedded.size(), 49u);
    ASSERT_EQ(pictures.size(), 4u);
    ASSERT_EQ(markers.size(), 12u);
    // Asset entries are mapped to their generated names; the other three lists are used exactly as
    // written.
    for (const auto& n : assets) expected.insert(generated::generatedName(n));
    for (const auto& n : embedded) expected.insert(n);
    for (const auto& n : pictures) expected.insert(n);
    for (const auto& n : markers) expected.insert(n);
    const auto& names = generated::pack().names();
    const std::set<std::string> packed(names.begin(), names.end());
    for (const auto& n : expected) EXPECT_TRUE(packed.count(n)) << "missing " << n;
    for (const auto& n : packed) EXPECT_TRUE(expected.count(n)) << "unexpected " << n;
    // A file that is present but empty would pass the comparison of names, so sizes are checked
    // separately.
    for (const auto& n : names) EXPECT_GT(*generated::pack().sizeOf(n), 0u) << n;
}

TEST(GeneratedPackContents, EveryPngDecodesAndTexturesStaySmall) {
    std::set<std::string> textures;
    // Names mapped from the asset list get the 512 limit below; a PNG from elsewhere in the pack
    // may reach 1024.
    for (const auto& n : generated::fixtureLines("asset-files.txt")) textures.insert(generated::generatedName(n));
    for (const auto& n : generated::pack().names()) {
        // The length test comes first because size() - 4 is unsigned: for a three-letter name it
        // would wrap to a huge position and substr would throw.
        if (n.size() < 4 || n.substr(n.size() - 4) != ".png") continue;
        Picture p;
        ASSERT_TRUE(decodePng(generated::bytes(n), p)) << n;
        // Testing the shorter side covers both: 128 x 256 passes with 128, while 32 x 512 fails.
        EXPECT_GE(std::min(p.width, p.height), 64) << n;
        // Engine textures stay within 512; default story pictures have their bitmap sizes (up to 1024).
        EXPECT_LE(std::max(p.width, p.height), textures.count(n) ? 512 : 1024) << n;
    }
}

// Materials that blend or cut by alpha need a real alpha channel with transparent texels.
TEST(GeneratedPackContents, AlphaTexturesCarryTransparency) {
    for (const char* n : {"t_crystalball.png", "t_signpost.png", "t_humanmockshadow.png", "t_whitecircle.png",
                          "t_groundflowers5.png", "t_bushes.png", "t_treeleaves1.png", "t_treeleaves2.png",
                          "t_treeleaves3.png", "t_treeleaves4.png", "t_rocketflame.png", "t_atmosphere.png",
                          "t_sun_s.png", "t_moon_s.png", "t_moontruckemitter.png", "t_samplepic13.png",
                          "t_treehole.png", "t_vines.png", "t_gourd.png", "t_click.png"}) {
        Picture p;
        ASSERT_TRUE(decodePng(generated::bytes(n), p)) << n;
        EXPECT_TRUE(p.alpha) << n;
        bool anyClear = false;
        // Starting at 3 and stepping by 4 visits alpha bytes only. One texel below half opacity is
        // enough; a soft edge that never drops under 128 does not count as clear.
        for (std::size_t i = 3; i < p.rgba.size(); i += 4) anyClear |= p.rgba[i] < 128;
        EXPECT_TRUE(anyClear) << n;
    }
    // Clamped sampling repeats the border, so the circle's border must be fully transparent.
    Picture c;
    ASSERT_TRUE(decodePng(generated::bytes("t_whitecircle.png"), c));
    // Visits the first and last rows together. In a 64 x 64 picture the last row starts at texel
    // 63 * 64 = 4032, and the + 3 selects alpha.
    for (int i = 0; i < c.width; ++i) {
        EXPECT_EQ(c.rgba[static_cast<std::size_t>(i) * 4 + 3], 0);
        EXPECT_EQ(c.rgba[(static_cast<std::size_t>(c.height - 1) * c.width + i) * 4 + 3], 0);
    }
}

// The key-point markers are square, see-through round their badge, and no two look alike.
TEST(GeneratedPackContents, MarkerIconsAreDistinctSquaresWithAlpha) {
    // Whole pixel buffers go into the set, so two markers with identical pixels collapse into one
    // entry and the final count falls below 12.
    std::set<std::vector<std::uint8_t>> looks;
    for (const auto& n : generated::fixtureLines("marker-files.txt")) {
        Picture p;
        ASSERT_TRUE(decodePng(generated::bytes(n), p)) << n;
        EXPECT_EQ(p.width, p.height) << n;
        EXPECT_TRUE(p.alpha) << n;
        // The first texel stands for the area outside the badge and the middle one for the badge
        // itself. At 128 x 128 the middle is texel 64 * 128 + 64 = 8256, with its alpha at byte
        // 33027.
        EXPECT_EQ(p.rgba[3], 0) << n;
        EXPECT_EQ(p.rgba[(static_cast<std::size_t>(p.height / 2) * p.width + p.width / 2) * 4 + 3], 255) << n;
        looks.insert(p.rgba);
    }
    EXPECT_EQ(looks.size(), 12u);
}

TEST(GeneratedPackContents, DefaultPicturesHaveTheirBitmapShapes) {
    // Width and height of picture k sit at index k - 1. The shapes repeat as tall, square, wide,
    // with sides of 512 to 1024 for pictures 1 to 6, 128 to 256 for 7 to 12 and 256 to 512 for 13
    // to 18.
    const int sizes[18][2] = {{512, 1024}, {512, 512}, {1024, 512}, {512, 1024}, {512, 512}, {1024, 512},
                              {128, 256},  {128, 128}, {256, 128},  {128, 256},  {128, 128}, {256, 128},
                              {256, 512},  {256, 256}, {512, 256},  {256, 512},  {256, 256}, {512, 256}};
    for (int k = 1; k <= 18; ++k) {
        Picture p;
        ASSERT_TRUE(decodePng(generated::bytes("t_samplepic" + std::to_string(k) + ".png"), p)) << k;
        EXPECT_EQ(p.width, sizes[k - 1][0]) << k;
        EXPECT_EQ(p.height, sizes[k - 1][1]) << k;
    }
    for (int i = 0; i < 6; ++i) {
        int w = 0, h = 0;
        ASSERT_TRUE(jpegSize(generated::bytes("wanderkite_" + std::to_string(i) + "_c.jpg"), w, h)) << i;
        // Cross-multiplying keeps the ratio test in whole numbers: 1280 x 720 gives 11520 on both
        // sides, with no rounding to allow for.
        EXPECT_EQ(w * 9, h * 16) << "canvas " << i << " is not 16:9";
    }
    for (const char* n : {"Ada_f.png", "Andy3_OP_f.png", "Mike_f.png"}) {
        Picture p;
        ASSERT_TRUE(decodePng(generated::bytes(n), p)) << n;
        EXPECT_EQ(p.width, 256);
        EXPECT_EQ(p.height, 256);
        EXPECT_FALSE(p.alpha) << n;
    }
}

// Height maps: grey island whose play area stands above the sea (y 145 at scale 1600).
TEST(GeneratedPackContents, IslandHeightMapRisesAboveTheSeaWhereCharactersStand) {
    Picture p;
    ASSERT_TRUE(decodePng(generated::bytes("t_island.png"), p));
    // Maps x and z from -12000..12000 onto the nearest texel and turns its colour into a height
    // from 0 to 1600. Nothing is clamped, so callers must stay inside that square. In a map 512
    // texels wide, x = 1000 gives 13000 / 24000 * 511 = 276.8, so column 277.
    auto heightAt = [&](float x, float z) {
        const int i = static_cast<int>(std::lround((x + 12000) / 24000 * (p.width - 1)));
        const int j = static_cast<int>(std::lround((z + 12000) / 24000 * (p.height - 1)));
        const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(j) * p.width + i) * 4];
        EXPECT_TRUE(px[0] == px[1] && px[1] == px[2]) << "not grey";
        // The three bytes form one 24-bit number. For a grey g this equals g / 255 * 1600, so grey
        // 23 is 144.3, just under the sea, and grey 24 is 150.6, just above the lower limit tested
        // below.
        const double e = (px[0] << 16) | (px[1] << 8) | px[2];
        return e / 16777215.0 * 1600.0;
    };
    EXPECT_GT(heightAt(1000, -3000), 150.0);  // Andy4's spot
    EXPECT_LT(heightAt(1000, -3000), 260.0);
    EXPECT_LT(heightAt(-11900, -11900), 145.0);  // the corners lie under the sea
    EXPECT_LT(heightAt(11900, 11900), 145.0);
}

// Registers the class names that the typed objects in the files are looked up by, before each test
// body runs. The registry is global, so the second test registers the same names again.
class EmbeddedDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = wk::amf::AmfAliasRegistry::global();
        for (const char* a : {"CustomSetting", "Point", "Vector.<Point>", "Vector3D", "Quaternion", "JointPose",
                              "Vector.<uint>", "Vector.<JointPose>", "SkeletonPose", "Vector.<SkeletonPose>",
                              "SkeletonClipNode", "Vector.<SkeletonClipNode>"})
            r.registerClassAlias(a);
    }
    // Reads one value and checks that the reader stopped exactly at the end, so leftover bytes are
    // noticed. EXPECT is needed here because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    static wk::amf::Value read(const std::string& name) {
        wk::Bytes b(generated::bytes(name));
        wk::amf::Value v = b.readAmf();
        EXPECT_EQ(b.position(), b.size()) << name << " has bytes after its value";
        return v;
    }
};

TEST_F(EmbeddedDefaultsTest, SettingsReadBackAsCustomSettings) {
    for (const char* owner : {"Ada", "Amanda", "Andy", "Andy2", "Andy3", "Andy3_OP", "Andy4", "John", "Lucy", "Wang", "Kate", "Mike"}) {
        const wk::amf::Value v = read(std::string(owner) + "_s.dat");
        const wk::amf::Object* o = v.asObject("CustomSetting");
        ASSERT_NE(o, nullptr) << owner;
        ASSERT_EQ(o->sealed.size(), 5u);
        // Sealed members are compared by position, so the writer may not reorder them even if the
        // names stay the same.
        const char* order[] = {"bSupportHoldModel", "bSupportAlpha", "bSupportFaceModel", "holdPoint", "faceKeyPoint_v"};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(o->sealed[i].first, order[i]);
        // Both flags start at the opposite of the expected value, so a read that leaves them
        // untouched cannot pass.
        bool face = false, alpha = true;
        ASSERT_TRUE(o->member("bSupportFaceModel")->asBool(face));
        ASSERT_TRUE(o->member("bSupportAlpha")->asBool(alpha));
        EXPECT_TRUE(face);
        EXPECT_FALSE(alpha);
        const wk::amf::ObjectVector* points = o->member("faceKeyPoint_v")->asObjectVector("Point");
        ASSERT_NE(points, nullptr);
        ASSERT_EQ(points->items.size(), 11u);
        // Points 0 and 1 are the eyes and point 2 the nose. The eyes must mirror each other about
        // u = 0.5, for example 0.35 and 0.65, at equal height.
        double lx = 0, rx = 0, ly = 0, ry = 0, noseX = 0;
        points->items[0].member("x")->asNumber(lx);
        points->items[1].member("x")->asNumber(rx);
        points->items[0].member("y")->asNumber(ly);
        points->items[1].member("y")->asNumber(ry);
        points->items[2].member("x")->asNumber(noseX);
        EXPECT_LT(lx, 0.5);  // the character's left eye lies at u < 0.5
        EXPECT_NEAR(lx + rx, 1.0, 1e-6);
        EXPECT_NEAR(ly, ry, 1e-6);
        EXPECT_NEAR(noseX, 0.5, 1e-6);
    }
}

TEST_F(EmbeddedDefaultsTest, CustomAnimationSetHoldsTheTwoSampleClips) {
    const wk::amf::Value v = read("humanplayer_customanim.dat");
    const wk::amf::ObjectVector* clips = v.asObjectVector("SkeletonClipNode");
    ASSERT_NE(clips, nullptr);
    ASSERT_EQ(clips->items.size(), 2u);
    const char* names[] = {"GangnamStyle_SampleAction1", "Clapping_SampleAction2"};
    for (int c = 0; c < 2; ++c) {
        const wk::amf::Object* clip = clips->items[c].asObject("SkeletonClipNode");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(*clip->member("name")->asString(), names[c]);
        // The results of asBool are ignored below, so these starting values, each the reverse of
        // what is expected, are what exposes a flag that was not read.
        bool looping = true, hq = false, fixed = true;
        clip->member("looping")->asBool(looping);
        clip->member("highQuality")->asBool(hq);
        clip->member("fixedFrameRate")->asBool(fixed);
        EXPECT_FALSE(looping);
        EXPECT_TRUE(hq);
        EXPECT_FALSE(fixed);
        const wk::amf::ObjectVector* frames = clip->member("frames")->asObjectVector("SkeletonPose");
        const wk::amf::UintVector* durations = clip->member("durations")->asUintVector();
        ASSERT_NE(frames, nullptr);
        ASSERT_NE(durations, nullptr);
        ASSERT_EQ(frames->items.size(), durations->items.size());
        ASSERT_GE(frames->items.size(), 2u);
        // Each pose has a duration, and the last one must be 0. The loop below therefore leaves it
        // out when it demands positive multiples of 40.
        EXPECT_EQ(durations->items.back(), 0u);
        std::uint32_t total = 0;
        for (std::size_t i = 0; i + 1 < durations->items.size(); ++i) {
            EXPECT_EQ(durations->items[i] % 40, 0u);
            EXPECT_GT(durations->items[i], 0u);
            total += durations->items[i];
        }
        EXPECT_GE(total, c == 0 ? 4000u : 2000u);
        for (const auto& f : frames->items) {
            const wk::amf::ObjectVector* joints = f.asObject("SkeletonPose")->member("jointPoses")->asObjectVector("JointPose");
            ASSERT_NE(joints, nullptr);
            ASSERT_EQ(joints->items.size(), 21u);
            // Starting from 0 means components that were never read give a squared length of 0
            // instead of the 1 required of a unit quaternion.
            double w = 0, x = 0, y = 0, z = 0;
            const wk::amf::Value* q = joints->items[5].member("orientation");
            ASSERT_NE(q->asObject("Quaternion"), nullptr);
            q->member("x")->asNumber(x);
            q->member("y")->asNumber(y);
            q->member("z")->asNumber(z);
            q->member("w")->asNumber(w);
            EXPECT_NEAR(x * x + y * y + z * z + w * w, 1.0, 1e-5);
            ASSERT_NE(joints->items[1].member("translation")->asObject("Vector3D"), nullptr);
        }
    }
}

}  // namespace

namespace {

// Textures drawn with repeat must not show a seam: the jump across the wrap edge is no larger
// than the largest jump between neighbouring interior texel lines (pattern edges such as plank
// gaps or grout lines may sit on the border, as they do inside).
TEST(GeneratedPackContents, RepeatingTexturesTileSeamlessly) {
    const char* tiled[] = {"t_groundgrass1", "t_groundgrass2", "t_groundgrass4", "t_groundgrass5", "t_groundrock1",
                           "t_groundrock2", "t_groundsand1", "t_groundsand2", "t_groundsoil1", "t_groundsoil2",
                           "t_groundsoil3", "t_rock1", "t_rock3", "t_rock4", "t_treebark1", "t_treebark3",
                           "t_treeleaves1", "t_bushes", "t_wood", "t_wallpaperflower", "t_marblefloor", "t_steel",
                           "t_metalgold", "t_controlpanel", "t_sea", "t_stream", "t_atmosphere", "t_road2",
                           "t_cloth02", "t_cloth04", "t_leather", "t_fabric1", "t_groundflowers5", "t_bush"};
    for (const char* name : tiled) {
        Picture p;
        ASSERT_TRUE(decodePng(generated::bytes(std::string(name) + ".png"), p)) << name;
        auto px = [&](int x, int y) { return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4]; };
        // Average difference per texel between two columns, summed over four channels. Columns
        // that differ by 10 in red, green and blue but not in alpha give 30. The bytes widen to
        // int before the subtraction, so a negative difference survives until abs.
        auto columnJump = [&](int a, int b) {
            double sum = 0;
            for (int y = 0; y < p.height; ++y)
                for (int c = 0; c < 4; ++c) sum += std::abs(px(a, y)[c] - px(b, y)[c]);
            return sum / p.height;
        };
        auto rowJump = [&](int a, int b) {
            double sum = 0;
            for (int x = 0; x < p.width; ++x)
                for (int c = 0; c < 4; ++c) sum += std::abs(px(x, a)[c] - px(x, b)[c]);
            return sum / p.width;
        };
        double interiorX = 0, interiorY = 0;
        // Stops before the last column, because the pair of last and first is the wrap edge being
        // judged.
        for (int x = 0; x + 1 < p.width; ++x) interiorX = std::max(interiorX, columnJump(x, x + 1));
        for (int y = 0; y + 1 < p.height; ++y) interiorY = std::max(interiorY, rowJump(y, y + 1));
        // An interior maximum of 30 allows 1.25 * 30 + 4 = 41.5 at the edge. The added 4 leaves a
        // perfectly flat picture some room, about one level per channel.
        EXPECT_LE(columnJump(p.width - 1, 0), 1.25 * interiorX + 4) << name << " has a seam across u";
        EXPECT_LE(rowJump(p.height - 1, 0), 1.25 * interiorY + 4) << name << " has a seam across v";
    }
}

}  // namespace
