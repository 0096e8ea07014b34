// The real game on the desktop host under the offscreen driver, driven only by SDL mouse and key
// events: a built picture painted with the custom material tool, stored, and shown again after a
// restart; and the tool's answers to a picture that does not decode and to a store that cannot
// write.

#include "tests/wanderkite/host/HostedGame.h"

#include "materials/CustomMaterialManager.h"
#include "materials/GameMaterialManager.h"
#include "platform/image/ImageCodec.h"
#include "platform/scene/Texture.h"
#include "platform/ui/ListControl.h"
#include "support/file/MobSimpleFileBrowser.h"
#include "support/localimage/GameSupportLocalImage.h"
#include "utils/QORUtils.h"

#include <cstdio>
#include <sstream>

namespace {

using namespace hostedgame;

struct Pam {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint32_t argb(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return static_cast<std::uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
    }
};

// netpbm's decoding of a PNG file, with its alpha.
std::optional<Pam> pngToPam(const fs::path& png) {
    const std::string command = "pngtopam -alphapam '" + png.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::uint8_t buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.insert(out.end(), buf, buf + n);
    if (::pclose(pipe) != 0) return std::nullopt;
    const std::string text(out.begin(), out.end());
    const std::size_t end = text.find("ENDHDR\n");
    if (text.rfind("P7\n", 0) != 0 || end == std::string::npos) return std::nullopt;
    std::istringstream header(text.substr(3, end - 3));
    Pam pam;
    int depth = 0, maxval = 0;
    for (std::string key; header >> key;) {
        if (key == "WIDTH") header >> pam.width;
        else if (key == "HEIGHT") header >> pam.height;
        else if (key == "DEPTH") header >> depth;
        else if (key == "MAXVAL") header >> maxval;
        else if (key == "TUPLTYPE") header >> key;
    }
    const std::size_t bytes = static_cast<std::size_t>(pam.width) * pam.height * 4;
    if (depth != 4 || maxval != 255 || out.size() < end + 7 + bytes) return std::nullopt;
    pam.rgba.assign(out.begin() + static_cast<std::ptrdiff_t>(end + 7),
                    out.begin() + static_cast<std::ptrdiff_t>(end + 7 + bytes));
    return pam;
}

int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

struct Painter {
    explicit Painter(const std::string& root = {}) : g(root) {}

    CustomMaterialManager& tool() { return *g.level().gameMaterialManager()->customMaterialManager(); }
    CustomMaterialUI& ui() { return tool().customMaterialUI(); }
    wk::Point2D centre(const wk::QORButton& b) { return b.localToStage({b.buttonWidth() / 2, b.buttonHeight() / 2}); }
    void clickButton(const wk::QORButton& b) {
        const wk::Point2D p = centre(b);
        g.click(p.x, p.y);
    }
    // The stage point over texture pixel (x, y) of the panel.
    wk::Point2D onPanel(double x, double y) { return ui().projectionContainer.localToStage({x, y}); }
    const wk::Image& texture(BuildableGameObject& b) { return *b.getCustomMatTexture()->image(); }

    // A copy of a template built and kept with "game": the story's one built picture.
    BuildableGameObject* buildOne() {
        if (!g.waitForLevel()) return nullptr;
        g.clickWord("[image]");
        BuildableGameObject& templ = *g.registry().templates()[1];
        const glm::dvec3 at = g.onStage(templ);
        g.click(at.x, at.y);
        g.tap(SDLK_c);
        BuildableGameObject* copy = g.registry().ref_BGO_Change();
        if (!copy || copy == &templ) return nullptr;
        // Moved aside, so that it is not in front of its template when the grid shows again.
        sdlevents::key(SDL_KEYDOWN, SDLK_d);
        g.frame(12);
        sdlevents::key(SDL_KEYUP, SDLK_d);
        g.frame();
        g.clickWord("game");
        g.frame(2);
        return copy;
    }
    // "[image]", a click on the picture, "paint".
    bool openPaint(BuildableGameObject& b) {
        g.clickWord("[image]");
        const glm::dvec3 at = g.onStage(b);
        g.click(at.x, at.y);
        if (g.registry().ref_BGO_Change() != &b) return false;
        g.clickWord("paint");
        g.frame();
        return tool().isOpen() && ui().onStage();
    }
    // Picks a file of the documents folder through the browser the "Picture" button opens.
    void pick(const std::string& fileName) {
        clickButton(ui().changeImageButton);
        MobSimpleFileBrowser* browser = g.game->gameSupport()->gameSupportLocalImage()->fileBrowser();
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(browser->bOpen());
        const wk::ListControl& list = browser->fileList;
        int row = -1;
        for (int i = 0; i < list.length(); ++i)
            if (list.itemAt(i)->label == fileName || list.itemAt(i)->data == fileName) row = i;
        ASSERT_GE(row, 0) << fileName;
        const wk::Point2D p =
            list.localToStage({20, list.rowHeight() * (row - list.scrollPosition()) + list.rowHeight() / 2});
        g.click(p.x, p.y);
        clickButton(browser->okButton);
        for (int i = 0; i < 100 && !ui().changeImageButton.enabled(); ++i) {
            g.frame();
            SDL_Delay(2);
        }
    }

    EmptyGalleryGame g;
};

TEST(PaintToolOnTheHost, APaintedPictureIsRedderWithAHoleStoredAndShownAgainAfterARestart) {
    wktest::TemporaryFolder root;
    auto p = std::make_unique<Painter>(root.path());
    BuildableGameObject* built = p->buildOne();
    ASSERT_NE(built, nullptr);
    const std::string name = built->uniqueName();

    // 1. The screen shows the picture's texture on its panel.
    ASSERT_TRUE(p->openPaint(*built));
    const std::unique_ptr<wk::Image> original = p->texture(*built).clone();
    const int w = original->width(), h = original->height();
    std::unique_ptr<wk::Image> shot = p->g.host->captureFrame();
    int near = 0;
    for (int k = 1; k < 8; ++k) {
        const int x = w * k / 8, y = h * k / 8;
        const wk::Point2D at = p->onPanel(x + 0.5, y + 0.5);
        const std::uint32_t want = original->getPixel32(x, y), got = shot->getPixel(static_cast<int>(at.x), static_cast<int>(at.y));
        const double a = (want >> 24) / 255.0;
        bool close = true;
        for (const int s : {16, 8, 0})
            close = close && std::abs(static_cast<int>(((want >> s) & 255) * a) - static_cast<int>((got >> s) & 255)) <= 12;
        near += close ? 1 : 0;
    }
    EXPECT_GE(near, 6) << "the panel shows the texture";
    // The hand marker is the packed picture, one button size across.
    const wk::Image2D& hand = p->ui().iconNode(CustomMaterialUI::HAND_ICON);
    ASSERT_NE(hand.image(), nullptr);
    EXPECT_GT(hand.image()->width(), 1);

    // 2. "+R" held for one second, then a "4x" stroke across the panel's middle row.
    const wk::Point2D plusR = p->centre(p->ui().impulseButton(CustomMaterialUI::ImpulseButton::UpRed));
    sdlevents::button(SDL_MOUSEBUTTONDOWN, static_cast<int>(plusR.x), static_cast<int>(plusR.y));
    p->g.frame(25);
    sdlevents::button(SDL_MOUSEBUTTONUP, static_cast<int>(plusR.x), static_cast<int>(plusR.y));
    p->g.frame();
    const double offset = p->tool().loadImageColorTransform().redOffset;
    EXPECT_GE(offset, 23);
    EXPECT_LE(offset, 27);
    const wk::Point2D from = p->onPanel(w * 0.05, h * 0.5), to = p->onPanel(w * 0.95, h * 0.5);
    sdlevents::button(SDL_MOUSEBUTTONDOWN, static_cast<int>(from.x), static_cast<int>(from.y));
    p->g.frame();
    for (double x = from.x; x <= to.x; x += 2) sdlevents::drag(static_cast<int>(x), static_cast<int>(from.y));
    p->g.frame();
    sdlevents::button(SDL_MOUSEBUTTONUP, static_cast<int>(to.x), static_cast<int>(from.y));
    p->g.frame();
    const wk::Image& painted = p->texture(*built);
    EXPECT_EQ(painted.getPixel32(w / 2, h / 2) >> 24, 0u);
    EXPECT_EQ(red(painted.getPixel32(w / 2, h / 4)), std::min(255, red(original->getPixel32(w / 2, h / 4)) + static_cast<int>(offset)));

    // 3. OK, then "game": the picture shows redder, with the scene through the stroke.
    p->clickButton(p->ui().okButton);
    EXPECT_FALSE(p->tool().isOpen());
    p->g.clickWord("game");
    ASSERT_FALSE(p->g.registry().bBuilding());
    p->g.frame(2);
    shot = p->g.host->captureFrame();
    wk::Entity* e = built->getMainEntity();
    const wk::BoundingVolume& box = e->bounds();
    const auto stageOf = [&](double fy) {
        const glm::dvec3 local(box.centre().x, box.min().y + (box.max().y - box.min().y) * fy, box.centre().z);
        return p->g.level().camera().projectToStage(
            glm::dvec3(e->sceneTransform() * glm::dvec4(local, 1.0)),
            wk::ViewRect{p->g.level().x(), p->g.level().y(), p->g.level().viewWidth(), p->g.level().viewHeight()});
    };
    const glm::dvec3 middle = stageOf(0.5), quarter = stageOf(0.25), threeQuarters = stageOf(0.75);
    e->setVisible(false);
    p->g.frame();
    const std::unique_ptr<wk::Image> scene = p->g.host->captureFrame();
    e->setVisible(true);
    const auto px = [](const wk::Image& img, const glm::dvec3& at) {
        return img.getPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    };
    EXPECT_EQ(px(*shot, middle), px(*scene, middle)) << "the scene shows through the stroke";
    EXPECT_NE(px(*shot, quarter), px(*scene, quarter));
    // Redder than the picture's own colours there, lit as they are.
    const double texRed = red(original->getPixel32(w / 2, h / 4)) + red(original->getPixel32(w / 2, 3 * h / 4));
    EXPECT_GT(red(px(*shot, quarter)) + red(px(*shot, threeQuarters)), 0.6 * texRed + 10);

    // 4. "<name>_p.png" holds the painted texture: a hole along the stroke, red raised elsewhere.
    const fs::path file = p->g.storyFile(name + "_p.png");
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    const std::optional<Pam> pam = pngToPam(file);
    ASSERT_TRUE(pam);
    ASSERT_EQ(pam->width, w);
    ASSERT_EQ(pam->height, h);
    EXPECT_EQ(pam->argb(w / 2, h / 2) >> 24, 0u);
    EXPECT_EQ(pam->argb(w / 4, h / 2) >> 24, 0u);
    EXPECT_EQ(pam->argb(w / 2, h / 4), painted.getPixel32(w / 2, h / 4));
    EXPECT_EQ(red(pam->argb(w / 2, h / 4)), red(painted.getPixel32(w / 2, h / 4)));
    int same = 0;
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 7) same += pam->argb(x, y) == painted.getPixel32(x, y) ? 1 : 0;
    EXPECT_EQ(same, ((w + 6) / 7) * ((h + 6) / 7));
    std::unique_ptr<wk::Image> stored = painted.clone();

    // 5. After a restart the rebuilt picture shows the same texture.
    p.reset();
    p = std::make_unique<Painter>(root.path());
    ASSERT_TRUE(p->g.waitForLevel());
    auto* again = dynamic_cast<BuildableGameObject*>(p->g.registry().findByName(name));
    ASSERT_NE(again, nullptr);
    // Fully transparent pixels look alike whatever colour they keep.
    const auto looksLike = [](std::uint32_t a, std::uint32_t b) { return a == b || ((a >> 24) == 0 && (b >> 24) == 0); };
    const auto shows = [&] {
        const std::shared_ptr<wk::Texture>& t = again->diffuseTexture();
        if (!t || !t->image() || t->image()->width() != w || t->image()->height() != h) return false;
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 7)
                if (!looksLike(t->image()->getPixel32(x, y), stored->getPixel32(x, y))) return false;
        return true;
    };
    for (int i = 0; i < 100 && !shows(); ++i) p->g.frame();
    EXPECT_TRUE(shows());
}

TEST(PaintToolOnTheHost, AnUndecodablePictureChangesNothingAndAnUnwritableTextureIsReportedByName) {
    Painter p;
    BuildableGameObject* built = p.buildOne();
    ASSERT_NE(built, nullptr);
    const fs::path docs = fs::path(p.g.root) / "docs";
    { std::ofstream(docs / "broken.png", std::ios::binary) << "not a picture at all"; }
    {
        wk::Image green(8, 8, true, 0xFF00FF00u);
        const std::vector<std::uint8_t> png = wk::ImageCodec::encodePng(green);
        std::ofstream(docs / "green.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    ASSERT_TRUE(p.openPaint(*built));
    const std::unique_ptr<wk::Image> original = p.texture(*built).clone();

    // A file that does not decode: "Picture" again, enabled, the texture as it was.
    p.pick("broken.png");
    EXPECT_TRUE(p.ui().changeImageButton.enabled());
    EXPECT_EQ(p.ui().changeImageButton.label(), "Picture");
    const wk::Image& tex = p.texture(*built);
    int same = 0;
    for (int y = 0; y < tex.height(); y += 5)
        for (int x = 0; x < tex.width(); x += 5) same += tex.getPixel32(x, y) == original->getPixel32(x, y) ? 1 : 0;
    EXPECT_EQ(same, ((tex.width() + 4) / 5) * ((tex.height() + 4) / 5));

    // A picture that decodes lies at the texture's corner; the rest goes transparent.
    p.pick("green.png");
    EXPECT_EQ(p.texture(*built).getPixel32(3, 3), 0xFF00FF00u);
    EXPECT_EQ(p.texture(*built).getPixel32(20, 20) >> 24, 0u);

    // A folder where the texture goes: the store names it; the tool closes, the scene keeps the paint.
    const fs::path file = p.g.storyFile(built->uniqueName() + "_p.png");
    fs::create_directories(file / "in_the_way");
    p.clickButton(p.ui().okButton);
    p.g.frame(2);
    const std::string shown = p.g.game->gameInfoManager()->messageTextField()->text();
    EXPECT_NE(shown.find(file.string()), std::string::npos) << shown;
    EXPECT_FALSE(p.tool().isOpen());
    EXPECT_FALSE(p.ui().onStage());
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(built->getCustomMatTexture()->image()->getPixel32(3, 3), 0xFF00FF00u);
}

}  // namespace
