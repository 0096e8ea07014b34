/*
 * Exercises the in-memory AMF value: number conversion, typed access, assignment, sharing and the
 * storage behind names, texts and member lists. Simple values are checked by content, while arrays
 * and objects are also checked for identity, since copies of them refer to one shared instance.
 * Many cases use lengths on both sides of an inline limit, or make a value outlive its container,
 * because those are the points where the storage changes hands. One test goes through the writer
 * and reader to get a decoded object, whose members must behave like those of a built one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/bytes/Amf3.h"
#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/bytes/AmfValue.h"

namespace wk::amf {
namespace {

// The conversion is strict: text, booleans and null are refused even where a looser conversion
// would find a number.
TEST(AmfValue, AsIntAcceptsIntegersAndWholeDoublesOnly) {
    struct Case {
        const char* name;
        Value value;
        bool ok;
        std::int32_t expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The whole doubles sit on the edges of the int32 range: 2147483647.0 is accepted and
    // 2147483648.0, one higher, is refused. The lowest int32 is written as -2147483647 - 1 because
    // the literal 2147483648 does not fit an int.
    const Case cases[] = {
        {"integer", Value(7), true, 7},
        {"negative integer", Value(-268435456), true, -268435456},
        {"whole double", Value(2147483647.0), true, 2147483647},
        {"negative whole double", Value(-2147483648.0), true, -2147483647 - 1},
        {"fraction", Value(1.5), false, 0},
        {"beyond int32", Value(2147483648.0), false, 0},
        {"NaN", Value(nan), false, 0},
        {"infinity", Value(std::numeric_limits<double>::infinity()), false, 0},
        {"numeric text", Value("5"), false, 0},
        {"bool", Value(true), false, 0},
        {"null", Value::null(), false, 0},
        {"undefined", Value(), false, 0},
        {"array", Value::array(), false, 0},
    };
    for (const Case& c : cases) {
        // The preset -99 shows that a failed conversion leaves the output alone, as failing rows
        // expect to find it unchanged.
        std::int32_t out = -99;
        EXPECT_EQ(c.value.asInt(out), c.ok) << c.name;
        EXPECT_EQ(out, c.ok ? c.expected : -99) << c.name;
    }
}

// Unlike asInt, this conversion has no failure result; what cannot be read as a number becomes
// NaN.
TEST(AmfValue, ToNumberFollowsRuntimeConversion) {
    struct Case {
        Value value;
        double expected;  // NaN means NaN
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Blank text gives 0 and spaces around a number are ignored, but trailing letters or a hex
    // prefix without digits give NaN. The text "inf" must give NaN too, although the C function
    // strtod would read it as infinity.
    const Case cases[] = {
        {Value(), nan},
        {Value::null(), 0},
        {Value(true), 1},
        {Value(false), 0},
        {Value(12), 12},
        {Value(-0.25), -0.25},
        {Value(""), 0},
        {Value("  "), 0},
        {Value(" 42 "), 42},
        {Value("1e3"), 1000},
        {Value("0x1F"), 31},
        {Value("-Infinity"), -std::numeric_limits<double>::infinity()},
        {Value("12abc"), nan},
        {Value("inf"), nan},
        {Value("nan"), nan},
        {Value("0x"), nan},
        {Value::object("P"), nan},
    };
    for (const Case& c : cases) {
        const double n = c.value.toNumber();
        // NaN compares unequal to itself, so these rows need isnan in place of EXPECT_EQ.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(n)) << n;
        else
            EXPECT_EQ(n, c.expected);
    }
}

// A value of another shape, or of another class than the one asked for, gives a null pointer and
// no error, so callers can test and read in one step.
TEST(AmfValue, TypedAccessorsTreatOtherShapesAsMissing) {
    const Value point = Value::object("Point", {{"x", Value(1.5)}, {"y", Value(2)}});
    EXPECT_NE(point.asObject("Point"), nullptr);
    EXPECT_EQ(point.asObject("Vector3D"), nullptr);
    EXPECT_EQ(point.asArray(), nullptr);
    EXPECT_EQ(point.asString(), nullptr);
    ASSERT_NE(point.member("y"), nullptr);
    std::int32_t y = 0;
    EXPECT_TRUE(point.member("y")->asInt(y));
    EXPECT_EQ(y, 2);
    EXPECT_EQ(point.member("z"), nullptr);
    // Asking a value that is not an object for a member gives null as well, so no type check is
    // needed first.
    EXPECT_EQ(Value("text").member("x"), nullptr);

    // The name passed to asObjectVector is matched against the vector's declared element type, not
    // just against its being an object vector.
    const Value vec = Value::objectVector("Point", {point});
    EXPECT_NE(vec.asObjectVector("Point"), nullptr);
    EXPECT_EQ(vec.asObjectVector("String"), nullptr);
    EXPECT_EQ(vec.asIntVector(), nullptr);
}

TEST(AmfValue, CopiesShareComplexValues) {
    Value a = Value::array({Value(1)});
    Value b = a;
    // The element is added through b and counted through a, which gives 2 only if both refer to
    // one array.
    b.asArray()->dense.push_back(Value(2));
    EXPECT_EQ(a.asArray()->dense.size(), 2u);
    EXPECT_EQ(a.identity(), b.identity());
    // Two arrays built separately have different identities although both are empty. Text has no
    // identity at all, so it can only be compared by content.
    EXPECT_NE(Value::array().identity(), Value::array().identity());
    EXPECT_EQ(Value("x").identity(), nullptr);
}

// Every kind assigned over every kind, by copy and by move, including a value that lives inside
// the one it replaces (the array below is held by nothing else).
TEST(AmfValue, AssignmentOverEveryKindKeepsBothSidesWhole) {
    const std::string longText(40, 't');
    // Builds a fresh value on each call, so no two values in the loops below share an array. The
    // long text is there to reach the heap form as well as the inline one.
    const auto make = [&](int kind) -> Value {
        switch (kind) {
        case 0: return Value();
        case 1: return Value::null();
        case 2: return Value(true);
        case 3: return Value(-7);
        case 4: return Value(2.5);
        case 5: return Value(longText);
        default: return Value::array({Value(longText)});
        }
    };
    const auto check = [&](const Value& v, int kind) {
        // For kinds 0 to 5 the number is the enumerator's own value, so reordering Type breaks
        // this check. Kind 6 stands for the array and is mapped by name.
        EXPECT_EQ(static_cast<int>(v.type()), kind == 6 ? static_cast<int>(Type::Array) : kind);
        if (kind == 5) { EXPECT_EQ(*v.asString(), longText); }
        if (kind == 6) { EXPECT_EQ(*v.asArray()->dense.at(0).asString(), longText); }
        double d = 0;
        if (kind == 3) { EXPECT_TRUE(v.asNumber(d) && d == -7); }
        if (kind == 4) { EXPECT_TRUE(v.asNumber(d) && d == 2.5); }
    };
    // Seven kinds over seven give 49 pairs, including each kind over itself, and each pair is
    // tried by copy and by move.
    for (int to = 0; to < 7; ++to) {
        for (int from = 0; from < 7; ++from) {
            SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
            Value copied = make(to);
            const Value source = make(from);
            copied = source;
            check(copied, from);
            // The source is checked again because an assignment that shares or frees the wrong
            // storage could damage it while the copy still looks right.
            check(source, from);
            Value moved = make(to);
            moved = make(from);
            check(moved, from);
        }
    }
    Value owner = Value::array({Value::array({Value(longText)})});
    // The right side lives inside the array that owner alone keeps alive. The assignment must take
    // hold of the inner array before it lets go of the outer one, or it would read freed memory.
    owner = owner.asArray()->dense[0];  // the copy outlives the array that held it
    EXPECT_EQ(*owner.asArray()->dense.at(0).asString(), longText);
    Value mover = Value::array({Value(longText)});
    // The same hazard by move, with a text as the inner value: it has to be taken out before the
    // array around it is released.
    mover = std::move(mover.asArray()->dense[0]);
    EXPECT_EQ(*mover.asString(), longText);
    Value self = Value(longText);
    const Value& alias = self;
    // Assigning a value to itself must not release the text before it has been read.
    self = alias;
    EXPECT_EQ(*self.asString(), longText);
}

// Class names are kept inline up to a limit and shared beyond it; both forms must behave alike.
TEST(AmfValue, ClassNamesOfEveryLengthCompareAndCopy) {
    // The lengths lie just below, at and just above the inline limit, where an off-by-one in
    // choosing the form would show.
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, ClassName::kInline - 1, ClassName::kInline,
                                ClassName::kInline + 1, std::size_t{64}}) {
        SCOPED_TRACE(n);
        const std::string text(n, 'c');
        const ClassName name(text);
        ClassName copy = name;
        EXPECT_EQ(copy, name);
        EXPECT_EQ(copy, text);
        EXPECT_EQ(copy.size(), n);
        EXPECT_EQ(copy.empty(), n == 0);
        EXPECT_STREQ(copy.c_str(), text.c_str());
        // A name that only extends this one must differ, and so must one of equal length with
        // other letters. Length 0 is left out of the second check, since both names would be
        // empty.
        EXPECT_FALSE(copy == ClassName(text + "d"));
        if (n > 0) { EXPECT_FALSE(copy == ClassName(std::string(n, 'd'))); }
        copy = "short";  // a long name replaced by a short one, and back
        EXPECT_EQ(copy, "short");
        // Goes back from the short name to the tested length, so the name changes form whenever n
        // is past the limit.
        copy = name;
        EXPECT_EQ(copy.view(), text);

        Value o = Value::object(text, {{"x", Value(1)}});
        EXPECT_NE(o.asObject(text), nullptr);
        EXPECT_EQ(o.asObject(text + "d"), nullptr);
    }
}

// Texts are kept inside the value up to a limit and on the heap beyond it: values of both forms
// copied, moved and assigned over each other keep their text, ended by a zero.
TEST(AmfValue, TextsOfEveryLengthCopyMoveAndAssign) {
    const std::vector<std::size_t> sizes{0, 1, Text::kInline - 1, Text::kInline, Text::kInline + 1, 100};
    const auto text = [](std::size_t n) {
        std::string t;
        // The letters run from a to z and start again, so text that was shifted or cut short no
        // longer matches. A length of 28 ends in "ab".
        for (std::size_t i = 0; i < n; ++i) t.push_back(static_cast<char>('a' + i % 26));
        return t;
    };
    for (const std::size_t n : sizes) {
        SCOPED_TRACE(n);
        const std::string t = text(n);
        const Value v(t);
        ASSERT_NE(v.asString(), nullptr);
        EXPECT_EQ(*v.asString(), t);
        EXPECT_EQ(v.asString()->size(), n);
        // The text holds no zero byte, so strlen gives n only if the terminator sits directly
        // after the last character.
        EXPECT_EQ(std::strlen(v.asString()->c_str()), n);
        EXPECT_FALSE(*v.asString() == t + "z");
        Value copy = v;
        Value moved = std::move(copy);
        EXPECT_EQ(*moved.asString(), t);
        // Each of the six lengths is assigned over each of the six, so every change between the
        // inline and heap forms occurs in both directions.
        for (const std::size_t m : sizes) {
            Value over(text(m));
            over = v;
            EXPECT_EQ(*over.asString(), t);
            Value movedOver(text(m));
            movedOver = Value(t);
            EXPECT_EQ(*movedOver.asString(), t);
            EXPECT_EQ(std::string(*movedOver.asString()) + "!", t + "!");
        }
    }
    EXPECT_EQ(Value(" 12.5 ").toNumber(), 12.5);
}

// Members are kept in the order they were first set. Setting "b" again changes its value to 3 but
// leaves it ahead of "a", and the count stays at 2.
TEST(AmfValue, SettersReplaceOrAppendInOrder) {
    Value arr = Value::array();
    arr.asArray()->set("b", Value(1));
    arr.asArray()->set("a", Value(2));
    arr.asArray()->set("b", Value(3));
    ASSERT_EQ(arr.asArray()->associative.size(), 2u);
    EXPECT_EQ(arr.asArray()->associative[0].first, "b");
    EXPECT_EQ(arr.asArray()->find("b")->toNumber(), 3);

    Value typed = Value::object("P", {{"x", Value(1)}});
    typed.asObject()->set("x", Value(5));
    // A name that a typed object does not have yet is added to its sealed members, whereas the
    // dynamic object below puts it among the dynamic ones.
    typed.asObject()->set("y", Value(6));
    EXPECT_EQ(typed.asObject()->sealed.size(), 2u);

    Value dyn = Value::dynamicObject();
    dyn.asObject()->set("k", Value(1));
    EXPECT_EQ(dyn.asObject()->dynamicMembers.size(), 1u);
    EXPECT_TRUE(dyn.asObject()->sealed.empty());
}

// Numbers match by value whether integer or double, text by content and objects by identity. Four
// calls to set therefore leave three entries, since 3.0 replaces the value stored under 3.
TEST(AmfValue, DictionaryKeysMatchByValueOrIdentity) {
    const Value obj = Value::object("P");
    Value d = Value::dictionary();
    Dictionary& dict = *d.asDictionary();
    dict.set(Value("name"), Value(1));
    dict.set(Value(3), Value(2));
    dict.set(obj, Value(3));
    dict.set(Value(3.0), Value(4));  // the same key as integer 3
    EXPECT_EQ(dict.entries.size(), 3u);
    EXPECT_EQ(dict.find(Value(3))->toNumber(), 4);
    EXPECT_EQ(dict.find(Value("name"))->toNumber(), 1);
    EXPECT_EQ(dict.find(obj)->toNumber(), 3);
    // A second object of the same class is a different key, and the text "3" is not the number 3.
    EXPECT_EQ(dict.find(Value::object("P")), nullptr);
    EXPECT_EQ(dict.find(Value("3")), nullptr);
}

// Renders each member as name=value, for example "a=1", so a whole list can be compared in one
// check. Values that are neither text nor integers show as "?".
std::vector<std::string> names(const Members& members) {
    std::vector<std::string> out;
    for (const auto& [name, value] : members) {
        const Text* t = value.asString();
        std::int32_t n = 0;
        out.push_back(name.str() + "=" + (t ? t->str() : value.asInt(n) ? std::to_string(n) : "?"));
    }
    return out;
}

// An object's sealed members sit in the object's own block: growing past that room, erasing,
// copying and moving the list out must keep every member whole, and a list moved out must
// outlive the object that held it, built or decoded.
TEST(AmfValue, MembersInAnObjectsBlockGrowMoveAndOutliveIt) {
    const std::string longText(40, 'x');
    Value built = Value::object("", {{"a", Value(1)}, {"b", Value(longText)}});
    Members& sealed = built.asObject()->sealed;
    // The argument is a reference into the list that is about to grow, so it must be copied before
    // the old storage is given up.
    sealed.emplace_back(sealed[1]);  // past the room in the block, from one of its own members
    sealed.emplace_back(Text("c"), Value(3));
    EXPECT_EQ(names(sealed), (std::vector<std::string>{"a=1", "b=" + longText, "b=" + longText, "c=3"}));
    sealed.erase(sealed.begin() + 1);
    EXPECT_EQ(names(sealed), (std::vector<std::string>{"a=1", "b=" + longText, "c=3"}));

    Value other = Value::object("", {{"k", Value(longText)}, {"n", Value(7)}});
    const Members copied = other.asObject()->sealed;
    Members moved = std::move(other.asObject()->sealed);
    // A list that has been moved from must still accept new members.
    other.asObject()->sealed.emplace_back(Text("again"), Value(8));
    // Drops the object together with its block. A moved list that still pointed into that block
    // would now be reading freed memory.
    other = Value();
    EXPECT_EQ(names(moved), (std::vector<std::string>{"k=" + longText, "n=7"}));
    EXPECT_EQ(names(copied), names(moved));

    AmfAliasRegistry aliases;
    aliases.registerClassAlias("P");
    std::vector<std::uint8_t> bytes;
    Amf3Writer(bytes).write(Value::object("P", {{"x", Value(longText)}, {"y", Value(2)}}));
    Value decoded = Amf3Reader(bytes.data(), bytes.size(), aliases).read();
    Members taken;
    // This is move assignment onto an existing list, where the case above constructs a new one,
    // and its source is a decoded object.
    taken = std::move(decoded.asObject()->sealed);
    decoded = Value();
    EXPECT_EQ(names(taken), (std::vector<std::string>{"x=" + longText, "y=2"}));
}

// Values are shared across threads as a std::shared_ptr would be: copies made and dropped on
// several threads at once leave the count exact.
TEST(AmfValue, ReferenceCountsHoldUnderThreadsCopying) {
    const Value shared = Value::object("", {{"n", Value(1)}});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            // Four threads make two copies per round for 20000 rounds, so 160000 copies are
            // counted up and down on one object.
            for (int i = 0; i < 20000; ++i) {
                Value copy = shared;
                Value again = copy;
            }
        });
    // All threads must be joined before the count is read, since a copy still alive would make the
    // check below fail.
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(shared.soleReference());
}

}  // namespace
}  // namespace wk::amf
