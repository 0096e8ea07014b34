/*
 * Exercises the sizes, text formats and date text that QORUtils hands out. Sizes depend on the
 * touch flag and dpi held globally in wk::Device, so each parameter case sets both, resets
 * QORUtils and then reads the sizes. The other tests look at which objects the getters share
 * between calls and at how a local time is written.
 */
#include "utils/QORUtils.h"

#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

struct DeviceCase {
    bool touch;
    double dpi;
    double btn, s, m, l, normal, erase;
};

class QORUtilsDensity : public ::testing::TestWithParam<DeviceCase> {
protected:
    // Device settings and QORUtils state outlive a test, so the mouse setting and 96 dpi go back
    // here before another test reads them.
    void TearDown() override {
        wk::Device::setTouch(false);
        wk::Device::setDpi(96);
        QORUtils::resetForTest();
    }
};

TEST_P(QORUtilsDensity, SizesFollowTheDensityOnTouchDevicesOnly) {
    const DeviceCase& c = GetParam();
    wk::Device::setTouch(c.touch);
    wk::Device::setDpi(c.dpi);
    QORUtils::resetForTest();
    EXPECT_NEAR(QORUtils::getBtnSize(), c.btn, 1e-9);
    EXPECT_NEAR(*QORUtils::getTextFormatS().size, c.s, 1e-9);
    EXPECT_NEAR(*QORUtils::getTextFormatM().size, c.m, 1e-9);
    EXPECT_NEAR(*QORUtils::getTextFormatL().size, c.l, 1e-9);
    EXPECT_NEAR(*QORUtils::getTextFormat().size, c.normal, 1e-9);
    EXPECT_NEAR(*QORUtils::getTextFormat_UL().size, c.normal, 1e-9);
    EXPECT_NEAR(QORUtils::getEraseSize(), c.erase, 1e-9);
}

// Touch expectations scale with dpi / 163: at 326 the factor is 2, so the 40 button becomes 80.
// The eraser leaves that ratio at 816, where 4 * 816 / 163 would be about 20.02 but 16 is
// expected. With touch off, 326 dpi changes nothing.
INSTANTIATE_TEST_SUITE_P(Devices, QORUtilsDensity,
                         ::testing::Values(DeviceCase{false, 326, 40, 12, 14, 28, 24, 4},
                                           DeviceCase{true, 326, 80, 24, 28, 56, 48, 8},
                                           DeviceCase{true, 816, 816 * 40 / 163.0, 816 * 12 / 163.0,
                                                      816 * 14 / 163.0, 816 * 28 / 163.0, 816 * 24 / 163.0, 16}),
                         [](const auto& info) {
                             return std::string(info.param.touch ? "touch" : "mouse") + std::to_string(int(info.param.dpi));
                         });

TEST(QORUtilsTest, FormatsAreSharedAndTheUnderlinedOneIsResetOnEveryCall) {
    QORUtils::resetForTest();
    EXPECT_EQ(&QORUtils::getTextFormatS(), &QORUtils::getTextFormatS());
    EXPECT_EQ(&QORUtils::getTextField(), &QORUtils::getTextField());
    EXPECT_FALSE(QORUtils::getTextFormatM().bold.has_value());
    EXPECT_EQ(QORUtils::getTextFormatM().underline, std::optional<bool>(false));

    // The reference reaches the shared format itself, so these edits would still show in the next
    // call if the getter did not set the fields again.
    wk::TextFormat& ul = QORUtils::getTextFormat_UL();
    ul.underline = false;
    ul.bold = true;
    EXPECT_EQ(QORUtils::getTextFormat_UL().underline, std::optional<bool>(true));
    EXPECT_FALSE(QORUtils::getTextFormat_UL().bold.has_value());
    EXPECT_EQ(QORUtils::CLICK_DURING_MAX, 360);
}

// Hours 14 and 2 must both print as 02. The -1 lets mktime work out daylight saving for the local
// zone.
TEST(QORUtilsTest, DateTimeUsesTheTwelveHourClockWithoutAMark) {
    std::tm afternoon{};
    afternoon.tm_year = 2024 - 1900;
    afternoon.tm_mon = 0;
    afternoon.tm_mday = 2;
    afternoon.tm_hour = 14;
    afternoon.tm_min = 5;
    afternoon.tm_sec = 9;
    afternoon.tm_isdst = -1;
    std::tm morning = afternoon;
    morning.tm_hour = 2;
    EXPECT_EQ(QORUtils::formatDateTime(std::mktime(&afternoon)), "2024-01-02 02:05:09");
    EXPECT_EQ(QORUtils::formatDateTime(std::mktime(&morning)), "2024-01-02 02:05:09");
}

}  // namespace
