/*
 * Saves a custom setting through the test store, loads it and compares the values, then repeats
 * the trip with a record that has lost a key point.
 */
#include "materials/CustomSetting.h"
#include "support/file/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using CustomSettingFileTest = wktest::StoreTest;

TEST_F(CustomSettingFileTest, ASettingFileReadsBackThroughTheStore) {
    // The aliases are registered before the first save, since the record and its points are stored
    // as typed objects.
    CustomSetting::registerAliases();
    CustomSetting s;
    s.bSupportHoldModel = true;
    s.holdPoint() = {0.5, 1.0};
    s.faceKeyPoint(CustomSetting::MOUTH) = {0.4375, 0.8125};
    ASSERT_TRUE(store->saveObject(s.toAmf(), "ob3_s.dat"));
    EXPECT_TRUE(fileIn("default", "ob3_s.dat").exists());

    const std::optional<wk::amf::Value> stored = store->loadObject("ob3_s.dat");
    ASSERT_TRUE(stored);
    auto back = CustomSetting::fromAmf(*stored);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->bSupportHoldModel);
    EXPECT_EQ(back->holdPoint().y, 1.0);
    EXPECT_EQ(back->faceKeyPoint(CustomSetting::MOUTH).x, 0.4375);
    EXPECT_EQ(back->faceKeyPoint(CustomSetting::MOUTH).y, 0.8125);

    // A damaged file with ten key points reads as no record at all.
    wk::amf::Value damaged = s.toAmf();
    damaged.asObject()->member("faceKeyPoint_v")->asObjectVector()->items.pop_back();
    ASSERT_TRUE(store->saveObject(damaged, "ob4_s.dat"));
    // The store still loads the damaged record as a well-formed value. It is fromAmf that counts
    // the points and answers null.
    const std::optional<wk::amf::Value> broken = store->loadObject("ob4_s.dat");
    ASSERT_TRUE(broken);
    EXPECT_EQ(CustomSetting::fromAmf(*broken), nullptr);
}

}  // namespace
