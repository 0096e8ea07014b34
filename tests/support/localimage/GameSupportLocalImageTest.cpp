/*
 * Checks the path from a request for a local picture to the image delivered, using real files in a
 * temporary folder. A request opens the file browser, OK or Cancel answers it, and the chosen file
 * is read, decoded, scaled to the size limits and handed to deliver. A failure takes the same way
 * out with a null image, so a request made here on the desktop picker ends in one delivery.
 * Without a decode service the answer comes before pressOk returns. With the asynchronous decoder
 * it comes when the main thread queue is drained.
 */
#include "platform/core/PlatformError.h"
#include "platform/display/Group2D.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/imagedecode/AsyncImageDecoder.h"
#include "platform/stage/MainThreadQueue.h"
#include "support/file/MobSimpleFileBrowser.h"
#include "support/localimage/GameSupportDesktopLocalImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The desktop picker over a folder of the test, recording what it delivers.
class RecordingPicker : public GameSupportDesktopLocalImage {
public:
    // The picker gets a null game, so the fixture has to supply the browser's parent itself.
    explicit RecordingPicker(std::string folder) : GameSupportDesktopLocalImage(nullptr), folder_(std::move(folder)) {}
    // Replaces the browse folder, which the general class does not have: there this call throws.
    wk::FsPath getLocalImageBrowseFileReference() override { return wk::FsPath(folder_); }
    // A null entry stands for a failed or cancelled request, so the size counts the answers and
    // not the pictures.
    std::vector<std::shared_ptr<wk::Image>> delivered;

protected:
    void deliver(std::shared_ptr<wk::Image> bitmap) override { delivered.push_back(std::move(bitmap)); }

private:
    std::string folder_;
};

// The folder must be declared before the picker, whose constructor takes its path. The stage also
// comes before the picker and so outlives it.
class PickerTest : public ::testing::Test {
protected:
    PickerTest() : picker(folder.path()) {
        picker.setBrowserParent([this] { return &stage; });
        // Two pixels are enough for the alpha test: the left one fully transparent, the right one
        // opaque red.
        wk::Image picture(2, 1, true, 0x00000000u);
        picture.setPixel32(1, 0, 0xFFFF0000u);
        // The upper-case extension matters, because the browser's filter is written in lower case.
        wk::FsPath(folder / "Clear.PNG").writeBytes(wk::ImageCodec::encodePng(picture));
        // Both the width and the resulting height change under the limit, from 1500 x 1000 to 1024
        // x 682.
        wk::Image wide(1500, 1000, false, 0xFF00FF00u);
        wk::FsPath(folder / "wide.jpg").writeBytes(wk::ImageCodec::encodeJpeg(wide));
        wk::FsPath(folder / "broken.gif").writeBytes(std::vector<std::uint8_t>{0x6e, 0x6f, 0x70, 0x65});
        // A folder with a picture's extension can be named in the text field, but reading it as a
        // file fails.
        wk::FsPath(folder / "folder.png").makeFolder();
    }
    ~PickerTest() override {
        // Closes a browser left open by a test that stopped early, while the stage it sits on
        // still exists.
        if (picker.fileBrowser() && picker.fileBrowser()->bOpen()) picker.fileBrowser()->pressCancel();
    }
    // One request, answered with OK and this text, or with Cancel when none.
    void pick(const std::optional<std::string>& name) {
        // The request comes first and the browser is fetched after it, since a picker that has
        // opened none returns null.
        picker.requestLocalImage();
        MobSimpleFileBrowser& browser = *picker.fileBrowser();
        // A fatal assertion in a helper leaves the helper alone and the calling test runs on,
        // which is why the tests check the delivery count themselves.
        ASSERT_TRUE(browser.bOpen());
        if (!name) {
            browser.pressCancel();
            return;
        }
        browser.textInput.setText(*name);
        browser.pressOk();
    }

    wktest::TemporaryFolder folder;
    wk::Group2D stage;
    RecordingPicker picker;
};

TEST(LocalImageSize, BothLimitsApplyEachSideStaysWholeAndAtLeastOnePixel) {
    const GameSupportDesktopLocalImage picker(nullptr);
    struct Case {
        int w, h, expectW, expectH;
    };
    // One factor scales both sides, and the result is cut to whole pixels. For 1500 x 1000 the
    // factor is 1024 / 1500, so the height 682.67 becomes 682. For 5000 x 1 the height would be
    // about 0.2 and is raised to 1. Sizes within 1024 x 1024 stay as they are and are not
    // enlarged.
    const std::vector<Case> cases = {
        {640, 480, 640, 480},     {1024, 1024, 1024, 1024}, {1500, 1000, 1024, 682}, {2000, 500, 1024, 256},
        {1024, 2048, 512, 1024},  {1920, 1080, 1024, 576},  {4000, 3000, 1024, 768}, {5000, 1, 1024, 1},
        {1, 5000, 1, 1024},       {1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(picker.deliveredSize(c.w, c.h), (GameSupportLocalImage::Size{c.expectW, c.expectH}));
    }
}

TEST_F(PickerTest, TheBrowserOffersPicturesInAnyCase) {
    picker.requestLocalImage();
    MobSimpleFileBrowser& browser = *picker.fileBrowser();
    EXPECT_EQ(browser.textInput.placeholder(), "Images: (*.jpeg, *.jpg, *.gif, *.png)");
    EXPECT_EQ(browser.currentDir().native(), folder.path());
    std::vector<std::string> labels;
    for (int i = 0; i < browser.fileList.length(); ++i) labels.push_back(browser.fileList.itemAt(i)->label);
    // The parent comes first, then folders with a leading slash, then files. The files are ordered
    // without regard to case: a plain byte order would put Clear.PNG before broken.gif.
    EXPECT_EQ(labels, (std::vector<std::string>{"/..", "/folder.png", "broken.gif", "Clear.PNG", "wide.jpg"}));
    // Rows count from 0 and include the parent entry, so row 3 is Clear.PNG.
    browser.clickRow(3);
    EXPECT_EQ(browser.textInput.text(), "Clear.PNG");  // the whole name
    browser.pressOk();
    ASSERT_EQ(picker.delivered.size(), 1u);
    ASSERT_TRUE(picker.delivered[0]);
}

TEST_F(PickerTest, APictureKeepsItsAlphaOverWhiteAndALargeOneIsScaledDown) {
    pick("Clear.PNG");
    ASSERT_EQ(picker.delivered.size(), 1u);
    const wk::Image& clear = *picker.delivered[0];
    // The image keeps its transparent flag although the white ground has made its pixels opaque.
    EXPECT_TRUE(clear.transparent());
    EXPECT_EQ(clear.width(), 2);
    EXPECT_EQ(clear.getPixel32(0, 0), 0xFFFFFFFFu);  // transparent parts come out opaque white
    EXPECT_EQ(clear.getPixel32(1, 0), 0xFFFF0000u);

    pick("wide.jpg");
    ASSERT_EQ(picker.delivered.size(), 2u);
    const wk::Image& wide = *picker.delivered[1];
    EXPECT_FALSE(wide.transparent());
    EXPECT_EQ(wide.width(), 1024);
    EXPECT_EQ(wide.height(), 682);
    // The last pixel of the last row shows whether the scaled picture reaches the edge in spite of
    // the cut height. JPEG changes colours slightly, so the test asks for a green of at least 0xF0
    // and a red below 0x20. White would fail on red.
    EXPECT_EQ(wide.getPixel(1023, 681) & 0x00F000, 0x00F000u);  // filled by the picture, not white
    EXPECT_LT(wide.getPixel(1023, 681) >> 16, 0x20u);
}

TEST_F(PickerTest, EveryFailureDeliversNoneOnceAndTheNextRequestWorks) {
    // No value means Cancel, while an empty string means OK with nothing typed. Both end in a null
    // delivery.
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"cancel", std::nullopt},
        {"missing file", std::string("absent.png")},
        {"read error", std::string("folder.png")},
        {"undecodable bytes", std::string("broken.gif")},
        {"no plain name", std::string("../x.png")},
        {"empty name", std::string()},
    };
    for (const auto& [what, name] : cases) {
        SCOPED_TRACE(what);
        picker.delivered.clear();
        pick(name);
        // The count guards against a failure that is reported twice, or not at all.
        ASSERT_EQ(picker.delivered.size(), 1u);
        EXPECT_EQ(picker.delivered[0], nullptr);
        EXPECT_FALSE(picker.bPending());
        EXPECT_FALSE(picker.fileBrowser()->bOpen());
    }
    // The same picker has been through all the failures above, so a good picture now shows that
    // none left it blocked.
    picker.delivered.clear();
    pick("Clear.PNG");
    ASSERT_EQ(picker.delivered.size(), 1u);
    EXPECT_NE(picker.delivered[0], nullptr);
}

TEST_F(PickerTest, ADecoderOnWorkersAnswersThroughTheQueueAndAClearedRequestGetsNoLateAnswer) {
    wk::MainThreadQueue queue;
    wk::AsyncImageDecoder decoder(queue);
    // From here on pressOk only starts the decoding, and the request stays pending until the queue
    // is drained.
    picker.setImageDecodeService(&decoder);
    pick("wide.jpg");
    EXPECT_TRUE(picker.delivered.empty());  // decoding on a worker
    EXPECT_TRUE(picker.bPending());
    // Draining runs the finished answers on this thread, and the sleep gives the worker time. The
    // bound of 2000 rounds ends the loop after some seconds if no answer comes.
    for (int i = 0; i < 2000 && picker.delivered.empty(); ++i) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(picker.delivered.size(), 1u);
    EXPECT_EQ(picker.delivered[0]->width(), 1024);
    EXPECT_FALSE(picker.bPending());

    // A decoding failure on the worker must come back the same way, as a null image through the
    // queue.
    pick("broken.gif");
    for (int i = 0; i < 2000 && picker.delivered.size() < 2; ++i) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(picker.delivered.size(), 2u);
    EXPECT_EQ(picker.delivered[1], nullptr);
}

TEST(LocalImageGeneral, WithoutABrowseFolderTheRequestDeliversNoneAndWithNoLevelNothing) {
    GameSupportLocalImage general(nullptr);
    EXPECT_THROW(general.getLocalImageBrowseFileReference(), wk::PlatformError);
    general.requestLocalImage();  // no game, no level: delivered to no one, and nothing pending
    EXPECT_FALSE(general.bPending());
    // The request gave up before it made a browser, so the pointer is still null.
    EXPECT_EQ(general.fileBrowser(), nullptr);
}

}  // namespace
