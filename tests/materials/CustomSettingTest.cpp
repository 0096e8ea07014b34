/*
 * Checks the custom setting record in memory and as AMF3 data. The helpers fill a record with
 * telling values, compare two records field by field and send a value through the writer and
 * reader. The tests build on them to show that copies share no points, that copying into a record
 * keeps its point objects, and that a stored value of the wrong shape is refused as a whole.
 */
#include "materials/CustomSetting.h"
#include "platform/bytes/Amf3.h"
#include "platform/bytes/AmfAliasRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void fill(CustomSetting& s, double base) {
    s.bSupportHoldModel = true;
    s.bSupportAlpha = false;
    s.bSupportFaceModel = true;
    s.holdPoint() = {base, base + 0.5};
    for (std::size_t i = 0; i < CustomSetting::FACE_KEY_POINT_COUNT; ++i)
        s.faceKeyPoint(i) = {base + 0.01 * static_cast<double>(i), 1.0 - 0.02 * static_cast<double>(i)};
}

// Values are compared exactly, with no tolerance, because copying and storing must not round them.
// The index is printed when a key point differs.
void expectSameValues(const CustomSetting& a, const CustomSetting& b) {
    EXPECT_EQ(a.bSupportHoldModel, b.bSupportHoldModel);
    EXPECT_EQ(a.bSupportAlpha, b.bSupportAlpha);
    EXPECT_EQ(a.bSupportFaceModel, b.bSupportFaceModel);
    EXPECT_EQ(a.holdPoint().x, b.holdPoint().x);
    EXPECT_EQ(a.holdPoint().y, b.holdPoint().y);
    for (std::size_t i = 0; i < CustomSetting::FACE_KEY_POINT_COUNT; ++i) {
        EXPECT_EQ(a.faceKeyPoint(i).x, b.faceKeyPoint(i).x) << i;
        EXPECT_EQ(a.faceKeyPoint(i).y, b.faceKeyPoint(i).y) << i;
    }
}

// The value read back is built from the bytes alone and shares nothing with the one written.
wk::amf::Value roundTrip(const wk::amf::Value& v) {
    std::vector<std::uint8_t> bytes;
    wk::amf::Amf3Writer(bytes).write(v);
    return wk::amf::Amf3Reader(bytes.data(), bytes.size()).read();
}

TEST(CustomSettingTest, NewRecordHasTheDefaultsAndElevenDistinctPoints) {
    CustomSetting s;
    EXPECT_FALSE(s.bSupportHoldModel);
    EXPECT_TRUE(s.bSupportAlpha);
    EXPECT_FALSE(s.bSupportFaceModel);
    EXPECT_EQ(s.holdPoint().x, 0.0);
    EXPECT_EQ(s.holdPoint().y, 0.0);
    for (std::size_t i = 0; i < CustomSetting::FACE_KEY_POINT_COUNT; ++i) {
        EXPECT_EQ(s.faceKeyPoint(i).x, 0.0);
        // Comparing the addresses of each pair shows that no two indices lead to the same point,
        // which equal default values would hide.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(&s.faceKeyPoint(i), &s.faceKeyPoint(j));
        EXPECT_NE(&s.faceKeyPoint(i), &s.holdPoint());
    }
    // Valid indices run from 0 to 10, so 11 is the first one refused.
    EXPECT_THROW(s.faceKeyPoint(11), std::out_of_range);
}

TEST(CustomSettingTest, CloneCopiesValuesIntoPointsOfItsOwn) {
    CustomSetting source;
    fill(source, 0.25);
    auto copy = source.clone();
    expectSameValues(source, *copy);
    // The copy is changed after cloning. If it shared its points with the source, the source's
    // values would change too.
    copy->holdPoint().x = 0.9;
    copy->faceKeyPoint(CustomSetting::CHIN).y = 0.1;
    EXPECT_EQ(source.holdPoint().x, 0.25);
    EXPECT_EQ(source.faceKeyPoint(CustomSetting::CHIN).y, 1.0 - 0.2);
}

TEST(CustomSettingTest, CopyFromKeepsThePointIdentities) {
    CustomSetting target;
    // These pointers are taken before the copy and must stay good after it, so copyFrom has to
    // write into the existing points and not replace them.
    const CustomPoint* hold = &target.holdPoint();
    const CustomPoint* nose = &target.faceKeyPoint(CustomSetting::NOSE);
    CustomSetting backup;
    fill(backup, 0.125);
    target.copyFrom(backup);
    expectSameValues(target, backup);
    EXPECT_EQ(&target.holdPoint(), hold);
    EXPECT_EQ(&target.faceKeyPoint(CustomSetting::NOSE), nose);
    // The old pointer shows the new value, 0.125 + 0.01 * 2 for key point 2.
    EXPECT_EQ(nose->x, 0.125 + 0.02);
}

TEST(CustomSettingTest, Amf3RoundTripKeepsEveryValue) {
    CustomSetting::registerAliases();
    CustomSetting s;
    fill(s, 0.1);
    s.holdPoint() = {0.5, 1.0};  // whole values may travel as integers
    const wk::amf::Value stored = roundTrip(s.toAmf());

    const wk::amf::Object* o = stored.asObject("CustomSetting");
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->sealed.size(), 5u);
    const char* names[] = {"bSupportHoldModel", "bSupportAlpha", "bSupportFaceModel", "holdPoint", "faceKeyPoint_v"};
    // The order of the sealed members is part of the stored form and is checked along with their
    // names.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(o->sealed[i].first, names[i]);
    ASSERT_NE(o->member("faceKeyPoint_v")->asObjectVector("Point"), nullptr);
    EXPECT_NE(o->member("holdPoint")->asObject("Point"), nullptr);

    auto back = CustomSetting::fromAmf(stored);
    ASSERT_NE(back, nullptr);
    expectSameValues(s, *back);
}

TEST(CustomSettingTest, OtherShapesReadAsMissing) {
    CustomSetting::registerAliases();
    CustomSetting s;
    // Makes an otherwise valid record with n key points, either cut short or filled up with copies
    // of the first point.
    auto withKeyPoints = [&s](std::size_t n) {
        wk::amf::Value v = s.toAmf();
        auto& items = v.asObject()->member("faceKeyPoint_v")->asObjectVector()->items;
        items.resize(n, items.empty() ? wk::amf::Value::object("Point", {{"x", 0.0}, {"y", 0.0}}) : items[0]);
        return v;
    };
    // Swaps one member of a valid record for another value, so that nothing else can be the reason
    // for a refusal.
    auto withMember = [&s](const char* name, wk::amf::Value value) {
        wk::amf::Value v = s.toAmf();
        *v.asObject()->member(name) = std::move(value);
        return v;
    };
    struct Case {
        const char* name;
        wk::amf::Value value;
    };
    // Kinds are checked strictly. The integer 1 does not pass for a flag, and an object with x and
    // y but without the "Point" alias does not pass for a point.
    const Case cases[] = {
        {"integer", wk::amf::Value(std::int32_t{3})},
        {"null", wk::amf::Value::null()},
        {"other alias", wk::amf::Value::object("GameBuildScript", {})},
        {"ten key points", withKeyPoints(10)},
        {"twelve key points", withKeyPoints(12)},
        {"no key points", withKeyPoints(0)},
        {"flag of another kind", withMember("bSupportAlpha", wk::amf::Value(std::int32_t{1}))},
        {"hold point not a Point", withMember("holdPoint", wk::amf::Value::dynamicObject({{"x", 0.0}, {"y", 0.0}}))},
        {"key points not a vector", withMember("faceKeyPoint_v", wk::amf::Value::array())},
    };
    for (const Case& c : cases) EXPECT_EQ(CustomSetting::fromAmf(c.value), nullptr) << c.name;
    // The same helper with the right count is accepted, so the refusals above come from the count
    // and not from the way the record was made.
    EXPECT_NE(CustomSetting::fromAmf(withKeyPoints(11)), nullptr);
}

}  // namespace
