/*
 * Checks the face of a human: its shape, its picture, the material tool's calls and the mouth
 * during speech. Key points in the custom setting are targets in texture space, and validating the
 * setting moves the vertices of the human's own copy of the face geometry towards them. The tests
 * therefore take a copy of the shape, change a key point, validate and compare. The picture is
 * read from the store when the human is created, so its bytes must be put there first.
 */
#include "HumanPlayerTestSupport.h"

#include "animators/GameVertexAnimator.h"
#include "game/GameInfoManager.h"
#include "materials/CustomSetting.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "obj/player/script/human/HumanPlayerFaceHandler.h"
#include "obj/player/script/human/HumanPlayerInputHandler.h"
#include "platform/bytes/Bytes.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/display/TextBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace humantest;

// The shared face from which humans are born, not the copy that belongs to one of them. The
// reference points into the store of jw and must not outlive it.
const wk::SubGeometry& modelFace(JackWorld& jw) { return jw.w.game.store().assets.at("jack_face_geom").geometry()->part(0); }

// A key point sits at the average uv of its anchor vertices: anchors at u 0.2 and 0.4 put it at
// 0.3. The sum is kept in double, as the callers compare to 1e-6. The list of anchors must not be
// empty, or the division has no valid result.
glm::dvec2 meanUv(const wk::SubGeometry& g, std::size_t k) {
    glm::dvec2 m(0.0);
    const auto anchors = HumanPlayerFaceHandler::anchorVertices(k);
    for (int i : anchors) m += glm::dvec2(g.uv0[static_cast<std::size_t>(i)]);
    return m / static_cast<double>(anchors.size());
}

// Copies of what the morph touches.
struct Shape {
    // Held by value, since validation changes the live geometry in place and a reference would
    // change with it.
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uv0, uv1;
    explicit Shape(const wk::SubGeometry& g) : positions(g.positions), uv0(g.uv0), uv1(g.uv1) {}
};

// Compares exactly, without a tolerance, because an untouched vertex must keep its very value. The
// size check protects the indexing; when it fails it leaves only this helper, and the calling test
// goes on.
void expectSame(const Shape& a, const wk::SubGeometry& b, const char* what) {
    ASSERT_EQ(a.positions.size(), b.positions.size()) << what;
    for (std::size_t i = 0; i < a.positions.size(); ++i) {
        EXPECT_EQ(a.positions[i], b.positions[i]) << what << " vertex " << i;
        EXPECT_EQ(a.uv0[i], b.uv0[i]) << what << " vertex " << i;
        EXPECT_EQ(a.uv1[i], b.uv1[i]) << what << " vertex " << i;
    }
}

// Drops the alpha byte, so that colours can be written as plain 0xRRGGBB.
std::uint32_t rgbAt(const HumanPlayerFaceHandler& face, int x, int y) {
    return face.faceTexture()->image()->getPixel32(x, y) & 0xFFFFFFu;
}

// Without an info manager the text is empty, which the callers read as nothing reported.
std::string overlayText(JackWorld& jw) {
    GameInfoManager* info = jw.w.game.gameInfoManager();
    return info ? info->messageTextField()->text() : std::string();
}

TEST(HumanPlayerFace, DefaultKeyPointsSitOnTheAnchorsAndValidatingAgainMovesNothing) {
    JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    TestJack& jack = jw.jack("Jack");
    HumanPlayerFaceHandler& face = *jack.humanPlayerFaceHandler();
    const wk::SubGeometry& model = modelFace(jw);
    ASSERT_GE(model.vertexCount(), HumanPlayerFaceHandler::FACE_VERTEX_COUNT);
    // The human must own a separate geometry object, or shaping one face would shape them all.
    ASSERT_NE(face.faceGeometry(), jw.w.game.store().assets.at("jack_face_geom").geometry());
    for (std::size_t k = 0; k < CustomSetting::FACE_KEY_POINT_COUNT; ++k) {
        const glm::dvec2 m = meanUv(model, k);
        EXPECT_NEAR(jack.customSetting()->faceKeyPoint(k).x, m.x, 1e-6) << k;
        EXPECT_NEAR(jack.customSetting()->faceKeyPoint(k).y, m.y, 1e-6) << k;
    }
    expectSame(Shape(model), face.faceGeometry()->part(0), "birth");
    // The key points still sit on their anchors, so the shift is zero. Any drift here would add up
    // with every further validation.
    jack.notifyCustomMatSettingValidate("faceSettingEnd");
    expectSame(Shape(model), face.faceGeometry()->part(0), "second validation");

    // The mesh on the head joint, picked as the human, with the face's own material values.
    wk::Mesh& mesh = *face.faceMesh();
    EXPECT_EQ(mesh.parent(), jack.bodyMesh());
    EXPECT_EQ(mesh.parentJoint(), 13);
    EXPECT_EQ(mesh.owner(), jack.bodyMesh()->owner());
    // The material must point at the very texture object the handler holds, so that changes to
    // that texture show on the mesh.
    EXPECT_EQ(mesh.materialSetting()->texture, face.faceTexture().get());
    EXPECT_EQ(mesh.materialSetting()->specularColor, 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(mesh.materialSetting()->specularStrength, 0.1);
    EXPECT_DOUBLE_EQ(mesh.materialSetting()->gloss, 4);
    EXPECT_EQ(face.faceTexture()->image()->width(), 256);
    EXPECT_FALSE(face.faceTexture()->hasAlpha());
}

// Each row moves one key point from where it sits: its anchors move fully, the six eye
// neighbours by half for an eye, every other vertex stays; positions follow by F.
TEST(HumanPlayerFace, MovingOneKeyPointMovesItsAnchorsOnly) {
    JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    TestJack& jack = jw.jack("Jack");
    HumanPlayerFaceHandler& face = *jack.humanPlayerFaceHandler();
    const struct Row {
        const char* name;
        std::size_t k;
        double du, dv;
    } rows[] = {{"mouth right", CustomSetting::MOUTH, 0.1, 0.0},
                {"left eye", CustomSetting::LEFT_EYE, 0.04, -0.02},
                {"right eye", CustomSetting::RIGHT_EYE, -0.03, 0.01},
                {"chin down", CustomSetting::CHIN, 0.0, 0.05},
                {"left jaw", CustomSetting::LEFT_JAW, -0.02, 0.02}};
    // The rows work on one human in turn, so their changes pile up. Each row therefore measures
    // from its own starting shape.
    for (const Row& row : rows) {
        const wk::SubGeometry& g = face.faceGeometry()->part(0);
        const Shape before(g);
        // The face height F turns a shift in uv into one in position. It is read before the
        // validation, because moving the chin can change the bounds.
        const double f = face.faceMesh()->bounds().max().y - face.faceMesh()->bounds().min().y;
        ASSERT_GT(f, 0.0);
        const glm::dvec2 at = meanUv(g, row.k);
        // The key point is an absolute place, so the row's offset is added to where the anchors
        // are now.
        jack.customSetting()->faceKeyPoint(row.k) = {at.x + row.du, at.y + row.dv};
        jack.notifyCustomMatSettingValidate("faceSettingEnd");

        std::map<int, double> weight;
        for (int i : HumanPlayerFaceHandler::anchorVertices(row.k)) weight[i] = 1.0;
        if (row.k == CustomSetting::LEFT_EYE || row.k == CustomSetting::RIGHT_EYE)
            for (int i : HumanPlayerFaceHandler::eyeNeighbourVertices()) weight[i] = 0.5;
        // Vertices missing from the map get weight 0 and must stay. For the left eye, a neighbour
        // of weight 0.5 moves by (0.02, -0.01) in uv, so its position moves by 0.02 F in x and
        // 0.01 F in y.
        for (std::size_t i = 0; i < g.vertexCount(); ++i) {
            const auto it = weight.find(static_cast<int>(i));
            const double w = it == weight.end() ? 0.0 : it->second;
            const glm::dvec2 d(row.du * w, row.dv * w);
            EXPECT_NEAR(g.uv0[i].x - before.uv0[i].x, d.x, 1e-6) << row.name << " vertex " << i;
            EXPECT_NEAR(g.uv0[i].y - before.uv0[i].y, d.y, 1e-6) << row.name << " vertex " << i;
            EXPECT_NEAR(g.uv1[i].x - before.uv1[i].x, d.x, 1e-6) << row.name << " vertex " << i;
            EXPECT_NEAR(g.uv1[i].y - before.uv1[i].y, d.y, 1e-6) << row.name << " vertex " << i;
            EXPECT_NEAR(g.positions[i].x - before.positions[i].x, d.x * f, 1e-3) << row.name << " vertex " << i;
            // The sign turns because v grows downwards while y grows upwards: the chin's dv of
            // 0.05 lowers y by 0.05 F.
            EXPECT_NEAR(g.positions[i].y - before.positions[i].y, -d.y * f, 1e-3) << row.name << " vertex " << i;
            EXPECT_EQ(g.positions[i].z, before.positions[i].z) << row.name << " vertex " << i;
        }
        // All anchors of a point move by the same amount, so their mean must land on the requested
        // place.
        const glm::dvec2 now = meanUv(g, row.k);
        EXPECT_NEAR(now.x, at.x + row.du, 1e-6) << row.name;
        EXPECT_NEAR(now.y, at.y + row.dv, 1e-6) << row.name;
    }
}

TEST(HumanPlayerFace, HumansOnOneFaceModelKeepTheirOwnShapes) {
    JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    TestJack& a = jw.jack("A");
    TestJack& b = jw.jack("B");
    // Copied before anything is shaped, so that the last comparison can reveal a change to the
    // shared model itself.
    const Shape model(modelFace(jw));
    const glm::dvec2 mouth = meanUv(a.humanPlayerFaceHandler()->faceGeometry()->part(0), CustomSetting::MOUTH);
    a.customSetting()->faceKeyPoint(CustomSetting::MOUTH) = {mouth.x + 0.1, mouth.y};
    a.notifyCustomMatSettingValidate("faceSettingEnd");
    // Shows that the morph really happened. Without it the comparisons below would also pass if
    // validation did nothing.
    EXPECT_NE(a.humanPlayerFaceHandler()->faceGeometry()->part(0).uv0[4], model.uv0[4]);
    expectSame(model, b.humanPlayerFaceHandler()->faceGeometry()->part(0), "the other human");
    expectSame(model, modelFace(jw), "the model");
    // A later birth starts from the model's face, not from A's.
    TestJack& c = jw.jack("C");
    EXPECT_NEAR(c.customSetting()->faceKeyPoint(CustomSetting::MOUTH).x, mouth.x, 1e-6);
}

// The face picture as the store hands it over: none, bytes that are no picture, a picture
// (a story file or an embedded default, the store answers alike), and a file it cannot read.
TEST(HumanPlayerFace, FillsByWhatTheStoreGives) {
    wk::Image small(8, 4, false, 0xFF336699u);
    const std::vector<std::uint8_t> png = wk::ImageCodec::encodePng(small);
    // A missing picture and an unreadable one give the same colour, but only the unreadable one is
    // reported. Bytes that do not decode give a colour of their own and no report.
    const struct Row {
        const char* name;
        std::function<void(ByteSupport&)> setUp;
        std::uint32_t colour;
        bool bReported;
    } rows[] = {
        {"no picture", [](ByteSupport&) {}, 0xD0C0B0, false},
        {"not a picture", [](ByteSupport& s) { s.saveObject(wk::Bytes(std::vector<std::uint8_t>{1, 2, 3, 4}), "Jack_f.png"); },
         0xB09080, false},
        {"a picture", [&](ByteSupport& s) { s.saveObject(wk::Bytes(png), "Jack_f.png"); }, 0x336699, false},
        {"unreadable", [](ByteSupport& s) { s.unreadable.insert("Jack_f.png"); }, 0xD0C0B0, true},
    };
    for (const Row& row : rows) {
        JackWorld jw;
        ASSERT_TRUE(jw.bLoaded);
        // Must come before the human is created, since the birth reads the picture.
        row.setUp(jw.w.game.store());
        TestJack& jack = jw.jack("Jack");
        ASSERT_TRUE(jack.bodyMesh()) << row.name;
        const HumanPlayerFaceHandler& face = *jack.humanPlayerFaceHandler();
        // The stored picture is only 8 by 4 pixels. Its colour in the far corner of the 256 pixel
        // wide texture shows that it is stretched over the whole of it, not copied into one
        // corner.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{255, 255}, std::pair{128, 64}})
            EXPECT_EQ(rgbAt(face, x, y), row.colour) << row.name << " at " << x << "," << y;
        EXPECT_EQ(overlayText(jw).find("Jack_f.png") != std::string::npos, row.bReported) << row.name << ": " << overlayText(jw);
    }
}

// The tool's calls in its order: OK writes the setting and the picture (even unpainted), Cancel
// puts the old key points back and writes neither.
TEST(HumanPlayerFace, MaterialToolOkWritesBothFilesCancelNeither) {
    for (const bool bCancel : {false, true}) {
        JackWorld jw;
        ASSERT_TRUE(jw.bLoaded);
        TestJack& jack = jw.jack("Jack");
        ByteSupport& store = jw.w.game.store();
        jack.notifyCustomMatStart();
        const std::shared_ptr<wk::Texture> texture = jack.getCustomMatTexture();
        CustomSetting* setting = jack.getCustomMatSetting();
        ASSERT_TRUE(texture && setting && setting->bSupportFaceModel);
        // A copy, not a reference, because the key point itself is overwritten below and Cancel
        // needs the former value.
        const CustomPoint old = setting->faceKeyPoint(CustomSetting::NOSE);
        jack.notifyCustomMatLayout();
        setting->faceKeyPoint(CustomSetting::NOSE) = {old.x + 0.05, old.y};
        jack.notifyCustomMatSettingValidate("faceSettingEnd");
        // Nothing has been painted, yet validating the texture must still raise its version.
        const std::uint64_t version = texture->version();
        jack.notifyCustomMatTextureValidate();
        EXPECT_GT(texture->version(), version);
        // The tool puts the point back itself and then validates. In the other order the geometry
        // would keep the moved nose, as validation reads the key points as they are at that
        // moment.
        if (bCancel) {
            setting->faceKeyPoint(CustomSetting::NOSE) = old;
            jack.notifyCustomMatTextureValidate();
            jack.notifyCustomMatSettingValidate(std::nullopt);
        }
        jack.notifyCustomMatCompleted(bCancel);
        // Having no bytes stands for a file that was not written, so both files must be empty
        // exactly when the tool was cancelled.
        EXPECT_EQ(store.bytesOf("Jack_s.dat").empty(), bCancel);
        const std::vector<std::uint8_t> picture = store.bytesOf("Jack_f.png");
        EXPECT_EQ(picture.empty(), bCancel);
        if (!bCancel) {
            const auto decoded = wk::ImageCodec::decode(picture, "Jack_f.png");
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->width(), 256);
            EXPECT_EQ(decoded->height(), 256);
            // The unpainted picture has the same colour as a face for which the store holds no
            // picture.
            EXPECT_EQ(decoded->getPixel32(10, 10) & 0xFFFFFFu, 0xD0C0B0u);
        } else {
            EXPECT_NEAR(meanUv(jack.humanPlayerFaceHandler()->faceGeometry()->part(0), CustomSetting::NOSE).x, old.x, 1e-6);
        }
    }
}

// The mouth while the banner speaks: 240 ms cycles that open the lower lip and close it, a
// finish to the cycle's end after speech stops, and a closed mouth for a silent human.
TEST(HumanPlayerFace, MouthCyclesWhileSpeakingAndStopsClosed) {
    JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    TestJack& jack = jw.jack("Jack");
    TestJack& silent = jw.jack("Silent");
    HumanPlayerFaceHandler& face = *jack.humanPlayerFaceHandler();
    const ScriptPlayerSayWordsHandler& say = *jack.humanPlayerSayWordsHandler();
    // Reads the geometry the mesh shows at the moment, while the closed position below comes from
    // the human's own face shape. Vertex 1 lies on the lower lip.
    const auto lip = [&] { return face.faceMesh()->geometry()->part(0).positions[1].y; };
    const float closed = face.faceGeometry()->part(0).positions[1].y;
    const double f = face.faceMesh()->bounds().max().y - face.faceMesh()->bounds().min().y;
    EXPECT_EQ(lip(), closed);

    // "{5}": the banner speaks for 800 ms, which ends 80 ms into the fourth cycle.
    const std::string words = "{5}Hello";
    jack.handleWords(&words);
    EXPECT_EQ(face.sayingTime(), 0);
    std::vector<double> times;
    std::vector<float> lips;
    int speakingTicks = 0;
    for (int i = 0; i < 40; ++i) {
        // Asked before the tick, so the tick in which the speech runs out is still counted: 800 ms
        // at 40 ms a tick make 20.
        if (say.bSpeaking()) ++speakingTicks;
        jack.actOnTimeTick();
        silent.actOnTimeTick();
        times.push_back(face.sayingTime());
        lips.push_back(lip());
    }
    EXPECT_EQ(speakingTicks, 20);
    // Entry i is taken after i + 1 ticks of 40 ms, so entry 19 is at 800 ms, which is three cycles
    // of 240 and 80 more. The fourth cycle ends at 960, in entry 23.
    EXPECT_DOUBLE_EQ(times[19], 800);      // the last speaking tick, 80 into a cycle
    EXPECT_DOUBLE_EQ(times[23], 960);      // four more ticks finish it
    EXPECT_DOUBLE_EQ(times.back(), 960);   // and it stays there
    // At its widest the lower lip has dropped by a twentieth of the face height.
    EXPECT_NEAR(lips[3], closed - 0.05 * f, 1e-3);  // 160 ms: wide open
    EXPECT_LT(lips[1], closed);                     // opening
    // Compared exactly: the end of a cycle must give back the closed position itself, or the lip
    // would creep from cycle to cycle.
    EXPECT_EQ(lips[5], closed);                     // 240 ms: closed again
    EXPECT_EQ(lips.back(), closed);
    // This human was ticked just as often, so time passes for the mouth only through speech.
    EXPECT_EQ(silent.humanPlayerFaceHandler()->sayingTime(), 0);

    // A new sentence starts the cycle again from the closed mouth.
    jack.handleWords(&words);
    // The time falls from 960 back to 0 with the words themselves, before any tick.
    EXPECT_EQ(face.sayingTime(), 0);
    EXPECT_EQ(lip(), closed);
}

}  // namespace
