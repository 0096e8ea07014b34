/*
 * Checks how buildable pictures are built from script lines, cloned, repainted, deleted and
 * rebuilt on a new visit, watching three places that must agree: the live objects, the level's
 * build script and the story's files. Textures tie them together: the shared element counts the
 * holders of a path, a copy names its source's path in its line, and an accepted repaint moves the
 * copy to a path of its own. Many tests build ob7 with poster(), which lets decoding finish before
 * pixels are compared. After revisit() the objects belong to a new level, so they have to be
 * looked up again by name.
 */
#include "tests/build/BuildTestSupport.h"

#include "materials/CustomSetting.h"
#include "obj/base/BGOKeywordHandler.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "script/GameBuildScriptLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Colours are ARGB with a top byte of FF, so they are opaque and come back from a PNG round trip
// exactly; the tests can compare pixels for equality.
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

// ob7 has its own red picture and a stored setting with the hold point (0.25, 0.75).
const std::string kPoster = "PlanePicture_SamplePPic2;ob7;Poster;;1;2;3;0;0;0;102.4;102.4;1;0;0;0;";

// The world has already run its level to the first render when SetUp starts, so the files stored
// there reach objects built afterwards, not the ones the level made at its start.
struct Buildables : ::testing::Test {
    BuildWorld w;

    // Both files must be in the store before poster() builds ob7, because the build looks them up
    // by the names derived from "ob7".
    void SetUp() override {
        w.store().putBytes("default", "ob7_p.png", pngOf(kRed));
        CustomSetting setting;
        setting.bSupportHoldModel = true;
        setting.holdPoint() = {0.25, 0.75};
        w.store().put("default", "ob7_s.dat", setting.toAmf());
    }
    // Builds a line and keeps it in the level's script, as the rebuild does.
    BuildableGameObject* poster() {
        // Building does not add the line to the script, so it is pushed here; otherwise the line
        // counts after cloning and deleting would be one short.
        w.lines().push_back(kPoster);
        BuildableGameObject* o = w.build(kPoster);
        w.frames(2);  // the picture is decoded on the main queue
        return o;
    }
    // The number of objects holding the texture registered under path; it reads 0 once the last
    // holder is gone.
    int count(const std::string& path) { return w.shared().getTextureCount(path); }
    static std::uint32_t pixel(const std::shared_ptr<wk::Texture>& t) { return t->image()->getPixel32(1, 1); }
    static std::string field(const std::string& line, int i) { return GameBuildScript::getField(line, i); }
};

TEST_F(Buildables, TheFirstCloneOfATemplateSharesItsEmbeddedImageUnderAGeneratedName) {
    BuildableGameObject& t = w.templ(0);
    ASSERT_NE(t.diffuseTexture(), nullptr);
    EXPECT_EQ(pixel(t.diffuseTexture()), kBlue) << "the embedded image was decoded into the template's texture";
    EXPECT_EQ(count("t_samplepic1.png"), 1);
    // A copy is placed one unit further along each axis, so (5, 6, 7) must turn up as 6;7;8 in the
    // line below.
    t.bgoEntity()->setPosition({5, 6, 7});

    BuildableGameObject* c = t.clone();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->uniqueName(), "ob0");
    EXPECT_EQ(c->nickName(), "ob0");
    EXPECT_TRUE(c->bBuilt());
    ASSERT_EQ(w.lines().size(), 1u);
    const std::string& line = w.lines()[0];
    // Counting fields from 0: 1 is the unique name, 2 the nickname, 3 the path of a shared texture
    // and 4 to 6 the position. The nickname falls back to the unique name.
    EXPECT_EQ(line, "PlanePicture_SamplePPic1;ob0;ob0;t_samplepic1.png;6;7;8;0;0;0;51.2;102.4;1;0;0;0;");
    EXPECT_EQ(c->getBuildScriptWords(), line);
    EXPECT_EQ(c->diffuseTexture(), t.diffuseTexture()) << "shared, not copied";
    EXPECT_EQ(c->bgoMaterialSetting()->texture, t.diffuseTexture().get());
    // One holder is the template, the other its copy.
    EXPECT_EQ(count("t_samplepic1.png"), 2);
    EXPECT_EQ(c->bgoEntity()->parent(), static_cast<wk::SceneNode*>(&w.level().scene()));
    EXPECT_EQ(t.bgoEntity()->parent(), nullptr) << "the template goes back out of the scene";

    // No setting belongs to the image name, so the copy made a default one and stored it at once.
    const wk::amf::Value* stored = w.store().value("default", "ob0_s.dat");
    ASSERT_NE(stored, nullptr);
    auto record = CustomSetting::fromAmf(*stored);
    ASSERT_NE(record, nullptr);
    // The default hold point is the middle of the bottom edge: x runs from the left and y from the
    // top, both from 0 to 1.
    EXPECT_EQ(record->holdPoint().x, 0.5);
    EXPECT_EQ(record->holdPoint().y, 1.0);
    EXPECT_FALSE(w.store().has("default", "ob0_p.png")) << "a shared texture writes no picture";
}

TEST_F(Buildables, ClonesOfAnOwnTextureAndOfACloneShareTheFirstObjectsTexture) {
    BuildableGameObject* a = poster();
    ASSERT_NE(a, nullptr);
    // An empty path means the object owns its texture; a copy carries the path of the object it
    // shares with.
    EXPECT_EQ(a->clonedTexturePath(), "");
    EXPECT_EQ(pixel(a->diffuseTexture()), kRed);
    EXPECT_EQ(count("ob7_p.png"), 1);

    BuildableGameObject* b = a->clone();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->clonedTexturePath(), "ob7_p.png");
    EXPECT_EQ(b->diffuseTexture(), a->diffuseTexture());
    // Field 4 is x: the source stands at 1, so the copy stands at 2.
    EXPECT_EQ(field(b->getBuildScriptWords(), 4), "2");
    // The copy starts from an unstored copy of the source's setting.
    EXPECT_NE(b->bgoCustomSetting(), a->bgoCustomSetting());
    EXPECT_EQ(b->bgoCustomSetting()->holdPoint().x, 0.25);
    // The copied setting stays in memory until a repaint is accepted, unlike the default one a
    // template's copy gets.
    EXPECT_FALSE(w.store().has("default", "ob0_s.dat"));

    BuildableGameObject* c = b->clone();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clonedTexturePath(), "ob7_p.png") << "a copy of a copy shares the first object's texture";
    EXPECT_EQ(c->diffuseTexture(), a->diffuseTexture());
    EXPECT_EQ(count("ob7_p.png"), 3);
    // Field 5 is y, and the offset adds up along the chain: 2 for the source, 3 for its copy, 4
    // for the copy of the copy.
    EXPECT_EQ(field(c->getBuildScriptWords(), 5), "4");
    ASSERT_EQ(w.lines().size(), 3u);
    EXPECT_EQ(GameBuildScript::getUniqueName(w.lines()[2]), c->uniqueName());
}

TEST_F(Buildables, AcceptingARepaintOfACloneGivesItItsOwnTexture) {
    BuildableGameObject* a = poster();
    BuildableGameObject* b = a->clone();
    ASSERT_NE(b, nullptr);
    const std::shared_ptr<wk::Texture> shared = a->diffuseTexture();

    // Asking a sharing object for its paint texture is what makes the private copy. The object
    // shows it at once through its material, but the shared path and the counts change only on
    // accepting.
    std::shared_ptr<wk::Texture> painted = b->getCustomMatTexture();
    ASSERT_NE(painted, nullptr);
    EXPECT_NE(painted, shared) << "a shared texture is never painted";
    EXPECT_EQ(b->customTexture(), painted);
    EXPECT_EQ(b->bgoMaterialSetting()->texture, painted.get());
    EXPECT_EQ(pixel(painted), kRed) << "the private copy starts with the shared pixels";
    painted->image()->fillRect(painted->image()->rect(), kGreen);
    // Drawing into the image does not by itself announce the change; the notification has to raise
    // the texture's version.
    const std::uint64_t version = painted->version();
    b->notifyCustomMatTextureValidate();
    EXPECT_GT(painted->version(), version);
    EXPECT_EQ(pixel(shared), kRed);

    // The argument says whether the repaint was cancelled: false accepts it. Accepting registers
    // the painted texture under the copy's own path, clears the shared path and stores both
    // picture and setting.
    b->notifyCustomMatCompleted(false);
    EXPECT_EQ(b->customTexture(), nullptr);
    EXPECT_EQ(b->clonedTexturePath(), "");
    EXPECT_EQ(field(b->getBuildScriptWords(), 3), "");
    EXPECT_EQ(w.shared().findTextureByPath("ob0_p.png"), painted);
    EXPECT_EQ(count("ob0_p.png"), 1);
    // The copy has let go of its share, so the count falls from 2 to the source alone.
    EXPECT_EQ(count("ob7_p.png"), 1);
    auto picture = w.storedPicture("ob0_p.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixel32(0, 0), kGreen);
    EXPECT_NE(w.store().value("default", "ob0_s.dat"), nullptr);

    // A later repaint paints the own texture in place.
    EXPECT_EQ(b->getCustomMatTexture(), painted);
    b->notifyCustomMatCompleted(true);
    EXPECT_EQ(b->diffuseTexture(), painted);
}

// Cancelling has to undo everything the paint request did: the material points at the shared
// texture again, the private copy is dropped and neither file is written.
TEST_F(Buildables, CancellingARepaintOfACloneLeavesItSharing) {
    BuildableGameObject* a = poster();
    BuildableGameObject* b = a->clone();
    ASSERT_NE(b, nullptr);
    std::shared_ptr<wk::Texture> painted = b->getCustomMatTexture();
    painted->image()->fillRect(painted->image()->rect(), kGreen);
    b->notifyCustomMatTextureValidate();
    // No marker is the form a cancel sends, telling the object to apply its setting as a whole.
    b->notifyCustomMatSettingValidate(std::nullopt);
    b->notifyCustomMatCompleted(true);

    EXPECT_EQ(b->diffuseTexture(), a->diffuseTexture());
    EXPECT_EQ(b->bgoMaterialSetting()->texture, a->diffuseTexture().get());
    EXPECT_EQ(b->customTexture(), nullptr);
    EXPECT_EQ(b->clonedTexturePath(), "ob7_p.png");
    // The copy kept its share during the repaint, so the count is still source plus copy, not 3.
    EXPECT_EQ(count("ob7_p.png"), 2);
    EXPECT_EQ(w.shared().findTextureByPath("ob0_p.png"), nullptr);
    EXPECT_FALSE(w.store().has("default", "ob0_p.png"));
    EXPECT_FALSE(w.store().has("default", "ob0_s.dat"));
}

TEST_F(Buildables, AnOwnTextureIsPaintedInPlaceAndAcceptingStoresIt) {
    BuildableGameObject* a = poster();
    std::shared_ptr<wk::Texture> own = a->diffuseTexture();
    EXPECT_EQ(a->getCustomMatTexture(), own);
    own->image()->fillRect(own->image()->rect(), kGreen);
    // The hold point is edited directly in the live setting; accepting is what writes it to the
    // store together with the picture.
    a->bgoCustomSetting()->holdPoint() = {0.5, 0.5};
    a->notifyCustomMatCompleted(false);
    EXPECT_EQ(count("ob7_p.png"), 1) << "the count does not grow";
    EXPECT_EQ(w.storedPicture("ob7_p.png")->getPixel32(2, 2), kGreen);
    EXPECT_EQ(CustomSetting::fromAmf(*w.store().value("default", "ob7_s.dat"))->holdPoint().y, 0.5);
}

TEST_F(Buildables, DeletingTheSourceKeepsTheSharedTextureForItsCopies) {
    BuildableGameObject* a = poster();
    BuildableGameObject* b = a->clone();
    ASSERT_NE(b, nullptr);
    // This reference keeps the texture alive through both deletions, so the comparisons stay valid
    // and the null result at the end speaks for the lookup, not for the texture's lifetime.
    const std::shared_ptr<wk::Texture> shared = a->diffuseTexture();
    ASSERT_EQ(w.lines().size(), 2u);

    // Deleting removes the object's line and one hold on the texture. The entry under ob7's path
    // must outlast ob7 while a copy still uses it.
    w.registry().deathThenUnRegister(a);
    EXPECT_EQ(w.shared().findTextureByPath("ob7_p.png"), shared);
    EXPECT_EQ(count("ob7_p.png"), 1);
    EXPECT_EQ(b->diffuseTexture(), shared);
    ASSERT_EQ(w.lines().size(), 1u);
    EXPECT_EQ(GameBuildScript::getUniqueName(w.lines()[0]), "ob0");
    EXPECT_TRUE(w.store().has("default", "ob7_p.png")) << "the files stay in the story";
    EXPECT_TRUE(w.store().has("default", "ob7_s.dat"));

    w.registry().deathThenUnRegister(b);
    EXPECT_EQ(count("ob7_p.png"), 0);
    EXPECT_EQ(w.shared().findTextureByPath("ob7_p.png"), nullptr);
    EXPECT_TRUE(w.lines().empty());
}

TEST_F(Buildables, ACopyWhoseSourceIsGoneShowsTheSourcesPictureThenGrey) {
    BuildableGameObject* a = poster();
    ASSERT_NE(a->clone(), nullptr);
    w.registry().deathThenUnRegister(a);

    // The script now holds just the copy's line, which still names ob7_p.png although no ob7 will
    // be built. The rebuild has to load that file for the copy itself.
    w.revisit();
    BuildableGameObject* b = w.find("ob0");
    ASSERT_NE(b, nullptr);
    w.frames(2);
    EXPECT_EQ(b->clonedTexturePath(), "ob7_p.png") << "the source's picture is still in the story";
    EXPECT_EQ(pixel(b->diffuseTexture()), kRed);
    EXPECT_EQ(count("ob7_p.png"), 1);
    EXPECT_FALSE(w.store().has("default", "ob0_p.png"));

    // Without that picture the copy gets a grey texture of its own, stored at once.
    w.store().files.erase("default/ob7_p.png");
    w.revisit();
    b = w.find("ob0");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->clonedTexturePath(), "");
    EXPECT_EQ(pixel(b->diffuseTexture()), BuildableGameObject::GREY_FILL);
    EXPECT_EQ(count("ob0_p.png"), 1);
    auto grey = w.storedPicture("ob0_p.png");
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->getPixel32(0, 0), BuildableGameObject::GREY_FILL);
    // This visit is rebuilt from the script saved with the grey copy in it, so an empty field 3
    // shows that the switch to an own texture reached the saved line.
    w.revisit();
    EXPECT_EQ(field(w.lines().at(0), 3), "") << "the line was written back with its own texture";
}

TEST_F(Buildables, GreyPicturesShareNoPaintAndReadBackAsDecodingShowsThem) {
    // Field 3 is empty and no picture is stored under these names, so each object gets a grey
    // texture of its own.
    const auto line = [](const std::string& name) {
        return "PlanePicture_SamplePPic2;" + name + ";" + name + ";;0;0;0;0;0;0;1;1;1;0;0;0;";
    };
    for (const char* name : {"ob8", "ob9", "oba"}) {
        w.lines().push_back(line(name));
        ASSERT_NE(w.build(line(name)), nullptr);
    }
    const auto at = [this](const char* name) { return pixel(w.find(name)->diffuseTexture()); };

    // Painting one new grey picture in place leaves the others grey.
    BuildableGameObject* painted = w.find("ob8");
    std::shared_ptr<wk::Texture> own = painted->getCustomMatTexture();
    EXPECT_EQ(own, painted->diffuseTexture()) << "its own texture, painted in place";
    own->image()->fillRect(own->image()->rect(), kGreen);
    painted->notifyCustomMatCompleted(false);
    EXPECT_EQ(at("ob8"), kGreen);
    EXPECT_EQ(at("ob9"), BuildableGameObject::GREY_FILL);
    // The files are checked as well as the textures: accepting must store the painted picture
    // without touching its grey neighbour's.
    EXPECT_EQ(w.storedPicture("ob8_p.png")->getPixel32(2, 2), kGreen);
    EXPECT_EQ(w.storedPicture("ob9_p.png")->getPixel32(2, 2), BuildableGameObject::GREY_FILL);

    // Next visit: the stored grey pictures show what decoding their file into a texture draws.
    w.revisit();
    w.frames(2);
    const auto& bytes = std::get<std::vector<std::uint8_t>>(w.store().files.at("default/ob9_p.png"));
    const wk::Image& shown = *w.find("ob9")->diffuseTexture()->image();
    // A blank texture of the same size and transparency is filled by the real loader, giving the
    // result the quicker grey path has to match pixel for pixel.
    auto decoded = std::shared_ptr<wk::Texture>(
        wk::Texture::fromBitmap(std::make_shared<wk::Image>(shown.width(), shown.height(), shown.transparent(), 0u), true));
    w.game.gameSupport()->gameSupportBitmapTexture()->loadBitmapTexture(wk::Bytes(bytes), decoded, "ob9_p.png");
    // The loader finishes on the main queue, so the pixels are ready only after the stage has
    // stepped.
    w.frames(2);
    // The comparison below reads as many pixels from the decoded image as the shown one has, so a
    // different size must stop the test first.
    ASSERT_EQ(decoded->image()->width() * decoded->image()->height(), shown.width() * shown.height());
    EXPECT_TRUE(std::equal(shown.pixels(), shown.pixels() + shown.width() * shown.height(), decoded->image()->pixels()));
    EXPECT_EQ(at("ob8"), kGreen);

    // Painting one of them after the visit leaves the other as it was.
    std::shared_ptr<wk::Texture> second = w.find("ob9")->getCustomMatTexture();
    second->image()->fillRect(second->image()->rect(), kRed);
    w.find("ob9")->notifyCustomMatCompleted(false);
    EXPECT_EQ(at("ob9"), kRed);
    // The reference still means the image ob9 displayed before it was painted. It must not have
    // turned red, which shows that painting gave ob9 separate pixels and left oba's alone.
    EXPECT_EQ(w.find("oba")->diffuseTexture()->image()->getPixel32(1, 1), shown.getPixel32(1, 1));
    EXPECT_NE(shown.getPixel32(1, 1), kRed);
    EXPECT_EQ(w.storedPicture("oba_p.png")->getPixel32(2, 2), BuildableGameObject::GREY_FILL);
}

TEST_F(Buildables, PicturesOfOneStoredFileShareItsPixelsAcrossVisitsAndPaintingOneLeavesTheOther) {
    const auto line = [](const std::string& name) {
        return "PlanePicture_SamplePPic2;" + name + ";" + name + ";;0;0;0;0;0;0;1;1;1;0;0;0;";
    };
    // Two names, but identical bytes: that is enough for the objects to share one decoded image.
    w.store().putBytes("default", "ob8_p.png", pngOf(kGreen));
    w.store().putBytes("default", "ob9_p.png", pngOf(kGreen));
    for (const char* name : {"ob8", "ob9"}) {
        w.lines().push_back(line(name));
        ASSERT_NE(w.build(line(name)), nullptr);
    }
    w.frames(2);
    const auto texture = [this](const char* name) { return w.find(name)->diffuseTexture(); };
    EXPECT_EQ(pixel(texture("ob8")), kGreen);
    // It is the image behind the textures that is compared, since each object keeps its own path
    // and can be painted separately.
    EXPECT_EQ(texture("ob9")->sharedImage(), texture("ob8")->sharedImage()) << "one file, drawn once";

    // The next visit shows the file from its first render on, without decoding it again.
    w.revisit();
    EXPECT_EQ(pixel(texture("ob8")), kGreen);
    EXPECT_EQ(texture("ob9")->sharedImage(), texture("ob8")->sharedImage());

    // Painting one repaints only that one, in this visit and the next.
    std::shared_ptr<wk::Texture> own = w.find("ob8")->getCustomMatTexture();
    own->image()->fillRect(own->image()->rect(), kBlue);
    w.find("ob8")->notifyCustomMatCompleted(false);
    EXPECT_EQ(pixel(texture("ob8")), kBlue);
    EXPECT_EQ(pixel(texture("ob9")), kGreen);
    w.revisit();
    w.frames(2);
    EXPECT_EQ(pixel(texture("ob8")), kBlue);
    EXPECT_EQ(pixel(texture("ob9")), kGreen);
}

TEST_F(Buildables, LinesBuildAndReadBackExactly) {
    // The long fraction is the double next above 0.3. Writing fewer digits would read back as
    // another number, so the line would drift each time it is saved.
    const std::string line =
        "PlanePicture_SamplePPic3;ob3;Sign;;10;-2.5;0.30000000000000004;0;90;0;102.4;51.2;1;255;-255;0;";
    BuildableGameObject* o = w.build(line);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->bgoMaterialSetting()->colorTransform.redOffset, 255);
    EXPECT_EQ(o->bgoMaterialSetting()->colorTransform.greenOffset, -255);
    EXPECT_EQ(o->bgoMaterialSetting()->colorTransform.redMultiplier, 1);
    EXPECT_EQ(o->bgoEntity()->rotation(), glm::dvec3(0, 90, 0));
    EXPECT_EQ(o->getBuildScriptWords(), line);

    // Covers the odd fields: the empty nickname becomes the unique name, the empty y becomes NaN
    // and is written out as such, and 1e-7 keeps its exponent form.
    const std::string nan = "PlanePicture_SamplePPic3;ob4;;;NaN;;1e-7;0;0;0;1;1;1;0;0;0;";
    BuildableGameObject* n = w.build(nan);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(std::isnan(n->bgoEntity()->position().x));
    EXPECT_TRUE(std::isnan(n->bgoEntity()->position().y)) << "an empty field reads as NaN";
    EXPECT_EQ(n->nickName(), "ob4");
    EXPECT_EQ(n->getBuildScriptWords(), "PlanePicture_SamplePPic3;ob4;ob4;;NaN;NaN;1e-7;0;0;0;1;1;1;0;0;0;");

    // Names that are no plain file names are not built, and nothing is written for them.
    for (const char* bad : {"PlanePicture_SamplePPic3;../ob5;;;0;0;0;0;0;0;1;1;1;0;0;0;",
                            "PlanePicture_SamplePPic3;ob6;;../ob3_p.png;0;0;0;0;0;0;1;1;1;0;0;0;"}) {
        EXPECT_EQ(w.build(bad), nullptr) << bad;
    }
    EXPECT_EQ(w.find("ob6"), nullptr);
    for (const auto& [key, value] : w.store().files) EXPECT_EQ(key.find(".."), std::string::npos) << key;
}

TEST_F(Buildables, AHeldObjectIsWrittenAndClonedInSceneCoordinates) {
    BuildableGameObject* a = poster();
    wk::Entity hand;
    w.level().scene().attach(hand);
    hand.setPosition({100, 0, 0});
    hand.setRotation({0, 90, 0});
    // Attaching with true keeps the object where it is in the scene, so its local position is no
    // longer (1, 2, 3). Writing the local values would move the object on the next visit.
    hand.attach(*a->bgoEntity(), true, -1, wk::ParentMode::PositionRotation);
    const glm::dvec3 local = a->bgoEntity()->position();

    const std::string line = a->getBuildScriptWords();
    const double expected[3] = {1, 2, 3};
    // The position passes through the hand's rotation and back, which leaves rounding errors,
    // hence a tolerance instead of equality.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(GameBuildScriptLine::parseNumber(field(line, 4 + i)), expected[i], 1e-9) << i;

    BuildableGameObject* b = a->clone();
    ASSERT_NE(b, nullptr);
    // Cloning starts from the scene position too: (1, 2, 3) gives a copy at (2, 3, 4), whatever
    // the hand's place and turn.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b->bgoEntity()->position()[i], expected[i] + 1, 1e-9) << i;
    EXPECT_EQ(a->bgoEntity()->parent(), &hand) << "the source goes back into the hand";
    EXPECT_EQ(a->bgoEntity()->parentMode(), wk::ParentMode::PositionRotation);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a->bgoEntity()->position()[i], local[i], 1e-9);
    // The hand is a local that ends before the world does, so the object returns to the scene
    // first instead of staying attached to it.
    w.level().scene().attach(*a->bgoEntity(), true);
}

TEST_F(Buildables, FreeWordsLetGoOfTheObjectWhereItIs) {
    BuildableGameObject* a = poster();
    SpiritPlayer* spirit = w.registry().getSpiritPlayer();
    ASSERT_NE(spirit, nullptr);
    // The spirit player refers to the object it controls by name, and freeing the object has to
    // clear that name as well as the attachment.
    spirit->setRef_ControlFGOName("ob7");
    wk::Entity hand;
    w.level().scene().attach(hand);
    hand.setPosition({0, 50, 0});
    hand.attach(*a->bgoEntity(), true);
    // Read after attaching, so the final comparison measures the release alone.
    const glm::dvec3 before = a->bgoEntity()->scenePosition();

    const std::string other = "[fly] up";
    // Other words and a null pointer both return false and leave the object in the hand; true
    // means the words were taken.
    EXPECT_FALSE(a->bgoKeywordHandler()->handleKeyword(&other));
    EXPECT_FALSE(a->bgoKeywordHandler()->handleKeyword(nullptr));
    EXPECT_EQ(a->bgoEntity()->parent(), &hand);
    // The marker is found inside a longer phrase; it need not be the whole text.
    const std::string free = "please [free]";
    EXPECT_TRUE(a->bgoKeywordHandler()->handleKeyword(&free));
    spirit->SpiritPlayer::notifyTimeTickEnd();  // roles change at the tick end
    EXPECT_EQ(spirit->ref_ControlFGOName(), "");
    EXPECT_EQ(a->bgoEntity()->parent(), static_cast<wk::SceneNode*>(&w.level().scene()));
    EXPECT_EQ(a->bgoEntity()->scenePosition(), before);
}

// The setting name comes from cutting the last six characters, the length of "_p.png", and adding
// "_s.dat". The cut does not check what it removes: "t_samplepic1.png" loses "c1.png" and leaves
// "t_samplepi". Names shorter than six characters, such as the empty one, leave nothing before the
// suffix.
TEST(BuildablePaths, SettingNamesOfTextureNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"ob3_p.png", "ob3_s.dat"},
        {"t_samplepic1.png", "t_samplepi_s.dat"},  // no setting is stored under it
        {"_p.png", "_s.dat"},
        {"", "_s.dat"},
    };
    for (const auto& [texture, setting] : cases) EXPECT_EQ(BuildableGameObject::getCSPByCTP(texture), setting) << texture;
    EXPECT_EQ(BuildableGameObject::getCustomTexturePath("ob3"), "ob3_p.png");
    EXPECT_EQ(BuildableGameObject::getCustomSettingPath("ob3"), "ob3_s.dat");
}

}  // namespace

namespace {

// The quad's corners in the mesh's own frame: top-left, top-right, bottom-right, bottom-left.
std::vector<glm::vec3> corners(BuildableGameObject& o) {
    // An object without a mesh or geometry gives an empty list, which fails a comparison with four
    // corners.
    auto* mesh = dynamic_cast<wk::Mesh*>(o.bgoEntity());
    if (!mesh || !mesh->geometry()) return {};
    return mesh->geometry()->part(0).positions;
}

// Both pictures get the same stored setting, so any difference between their quads comes from the
// class named in the line.
TEST(PictureHoldPoint, HoldablePicturesHangFromTheirHoldPoint) {
    BuildWorld w;
    CustomSetting setting;
    setting.bSupportHoldModel = true;
    setting.holdPoint() = {0.25, 0.75};
    w.store().put("default", "ob1_s.dat", setting.toAmf());
    w.store().put("default", "ob2_s.dat", setting.toAmf());
    BuildableGameObject* held = w.build("HoldablePlanePicture_SamplePPic1;ob1;;;0;0;0;0;0;0;1;1;1;0;0;0;");
    BuildableGameObject* plain = w.build("PlanePicture_SamplePPic1;ob2;;;0;0;0;0;0;0;1;1;1;0;0;0;");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(plain, nullptr);
    // The hold point becomes the origin of a 1 by 1 quad. For (0.25, 0.75) the left edge is at
    // -0.25, the right at 1 - 0.25 = 0.75, the top at 0.75 and the bottom at 0.75 - 1 = -0.25.
    EXPECT_EQ(corners(*held), (std::vector<glm::vec3>{{-0.25f, 0.75f, 0}, {0.75f, 0.75f, 0}, {0.75f, -0.25f, 0}, {-0.25f, -0.25f, 0}}));
    EXPECT_EQ(corners(*plain), (std::vector<glm::vec3>{{-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}}))
        << "without the hold marker the picture stands on its bottom centre";

    // Changing the setting moves nothing yet; the quad is rebuilt on a notification, and the
    // marker decides whether it applies to the hold point.
    held->bgoCustomSetting()->holdPoint() = {0.5, 0.5};
    held->notifyCustomMatSettingValidate(std::string("faceSettingEnd"));
    EXPECT_EQ(corners(*held)[0], glm::vec3(-0.25f, 0.75f, 0)) << "face markers do not move the quad";
    held->notifyCustomMatSettingValidate(std::string("holdSettingEnd"));
    EXPECT_EQ(corners(*held)[0], glm::vec3(-0.5f, 0.5f, 0));
    held->bgoCustomSetting()->holdPoint() = {0.5, 1.0};
    held->notifyCustomMatSettingValidate(std::nullopt);
    // With (0.5, 1.0) the bottom right corner lies at (1 - 0.5, 1 - 1), so the origin is back on
    // the bottom edge.
    EXPECT_EQ(corners(*held)[2], glm::vec3(0.5f, 0, 0)) << "a cancel re-anchors at the restored point";
}

}  // namespace
