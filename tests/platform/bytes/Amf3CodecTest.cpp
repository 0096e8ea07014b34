/*
 * Checks both directions of the AMF3 codec: values are encoded and compared with exact bytes, and
 * bytes are decoded and compared with the expected graph. The fixture's encode and decode carry
 * values across, and decode also demands that the whole input was consumed. The writer needs no
 * alias registry but the reader does, so typed classes are registered before they are read. Later
 * tests cover what a plain round trip can hide: reference indexes, shared identity, nesting
 * limits, refused values and state that a writer could carry from one write to the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes/Amf3.h"
#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/bytes/AmfTestHelpers.h"
#include "platform/core/PlatformError.h"

namespace wk::amf {
namespace {

using Bytes8 = std::vector<std::uint8_t>;

class Amf3Codec : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* alias : {"P", "Point", "GameInputScript", "GISSaySubElement", "GISOptSubElement"})
            aliases.registerClassAlias(alias);
    }

    static Bytes8 encode(const Value& v) {
        Bytes8 out;
        Amf3Writer(out).write(v);
        return out;
    }

    Value decode(const Bytes8& bytes) const {
        Amf3Reader reader(bytes.data(), bytes.size(), aliases);
        Value v = reader.read();
        EXPECT_EQ(reader.position(), bytes.size()) << "trailing bytes left unread";
        return v;
    }

    AmfAliasRegistry aliases;
};

// Gives uppercase pairs with one space between them and none at the end, so the result can be
// compared directly with the literals in the tables; byte 0x0A becomes "0A".
std::string hex(const Bytes8& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (const std::uint8_t c : b) {
        if (!s.empty()) s += ' ';
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// Integers fit 29 bits, from -2^28 to 2^28 - 1; a value outside that range is written as a double.
// -2^28 becomes C0 80 80 00, since the first byte carries 0x40 << 22 and the fourth byte uses all
// its 8 bits.
TEST_F(Amf3Codec, KnownEncodings) {
    struct Case {
        const char* name;
        Value value;
        const char* bytes;
    };
    const Value p1 = Value::object("P", {{"x", Value(1)}});
    const Value p2 = Value::object("P", {{"x", Value(2)}});
    // Lengths and references share one number whose low bit tells them apart. In 09 05 01 06 03 61
    // 06 00, 05 is (2 << 1) | 1 for two inline elements, 01 is the empty name that ends the
    // associative part, 03 is one inline character and 00 is string reference 0. In the typed
    // object case 13 means inline object, inline traits and one sealed member; 01 then reuses
    // traits 0, and the last 02 is object reference 1, because the outer array holds index 0.
    const Case cases[] = {
        {"undefined", Value(), "00"},
        {"null", Value::null(), "01"},
        {"false", Value(false), "02"},
        {"true", Value(true), "03"},
        {"integer 0", Value(0), "04 00"},
        {"integer 1", Value(1), "04 01"},
        {"integer 127", Value(127), "04 7F"},
        {"integer 128", Value(128), "04 81 00"},
        {"integer 16383", Value(16383), "04 FF 7F"},
        {"integer 16384", Value(16384), "04 81 80 00"},
        {"integer 2^28-1", Value((1 << 28) - 1), "04 BF FF FF FF"},
        {"integer -1", Value(-1), "04 FF FF FF FF"},
        {"integer -2^28", Value(-(1 << 28)), "04 C0 80 80 00"},
        {"integer 2^28 as double", Value(1 << 28), "05 41 B0 00 00 00 00 00 00"},
        {"integer 2147483647 as double", Value(2147483647), "05 41 DF FF FF FF C0 00 00"},
        {"integer -2^28-1 as double", Value(-(1 << 28) - 1), "05 C1 B0 00 00 01 00 00 00"},
        {"double 1.5", Value(1.5), "05 3F F8 00 00 00 00 00 00"},
        {"whole double stays double", Value(2.0), "05 40 00 00 00 00 00 00 00"},
        {"empty string", Value(""), "06 01"},
        {"string", Value("hi"), "06 05 68 69"},
        {"string referenced the second time", Value::array({Value("a"), Value("a")}), "09 05 01 06 03 61 06 00"},
        {"empty string never referenced", Value::array({Value(""), Value("")}), "09 05 01 06 01 06 01"},
        {"associative array", Value::array({}, {{"k", Value(1)}}), "09 01 03 6B 04 01 01"},
        {"anonymous object", Value::dynamicObject({{"x", Value(1)}}), "0A 0B 01 03 78 04 01 01"},
        {"typed objects share traits, second use is a reference",
         Value::array({p1, p2, p1}), "09 07 01 0A 13 03 50 03 78 04 01 0A 01 04 02 0A 02"},
        {"byte array", Value::byteArray({1, 2}), "0C 05 01 02"},
        {"int vector", Value::intVector({1, -1}), "0D 05 00 00 00 00 01 FF FF FF FF"},
        {"uint vector fixed", Value::uintVector({4294967295u}, true), "0E 03 01 FF FF FF FF"},
        {"double vector", Value::doubleVector({1.5}), "0F 03 00 3F F8 00 00 00 00 00 00"},
        {"object vector", Value::objectVector("P", {}), "10 01 00 03 50"},
        {"dictionary", Value::dictionary({{Value("k"), Value(1)}}), "11 03 00 06 03 6B 04 01"},
        {"weak dictionary", Value::dictionary({}, true), "11 01 01"},
    };
    for (const Case& c : cases) {
        const Bytes8 encoded = encode(c.value);
        EXPECT_EQ(hex(encoded), c.bytes) << c.name;
        const Value back = decode(encoded);
        EXPECT_TRUE(test::sameGraph(back, c.value)) << c.name;
        // An integer outside the 29-bit range returns as a double, and sameGraph accepts that
        // pair, so the type is checked apart.
        EXPECT_EQ(back.type(), encoded[0] == 0x05 ? Type::Double : c.value.type()) << c.name;
    }
}

TEST_F(Amf3Codec, ReadsIntegersOfEveryWidth) {
    struct Case {
        Bytes8 bytes;
        std::int32_t expected;
    };
    // Up to three bytes give 7 bits each and a fourth gives 8, so FF FF 7F is 2^21 - 1. When bit
    // 28 is set the value is negative: C0 80 80 00 reads as 2^28, less 2^29, which is -2^28.
    const Case cases[] = {
        {{0x04, 0x00}, 0},
        {{0x04, 0x7F}, 127},
        {{0x04, 0x81, 0x00}, 128},
        {{0x04, 0xFF, 0x7F}, 16383},
        {{0x04, 0x81, 0x80, 0x00}, 16384},
        {{0x04, 0xFF, 0xFF, 0x7F}, (1 << 21) - 1},
        {{0x04, 0xBF, 0xFF, 0xFF, 0xFF}, (1 << 28) - 1},
        {{0x04, 0xC0, 0x80, 0x80, 0x00}, -(1 << 28)},
        {{0x04, 0xFF, 0xFF, 0xFF, 0xFF}, -1},
        // A non-minimal U29 still reads as its value.
        {{0x04, 0x80, 0x01}, 1},
    };
    for (const Case& c : cases) {
        const Value v = decode(c.bytes);
        ASSERT_EQ(v.type(), Type::Integer);
        std::int32_t i = 0;
        v.asInt(i);
        EXPECT_EQ(i, c.expected);

        // The same as both members of a typed object: the first is followed by more data, the
        // last ends the input, so both ways of reading a member are taken.
        Bytes8 object{0x0A, 0x23, 0x03, 'P', 0x03, 'a', 0x03, 'b'};
        object.insert(object.end(), c.bytes.begin(), c.bytes.end());
        object.insert(object.end(), c.bytes.begin(), c.bytes.end());
        const Value o = decode(object);
        ASSERT_NE(o.asObject("P"), nullptr) << hex(object);
        for (const char* name : {"a", "b"}) {
            std::int32_t m = 0;
            ASSERT_NE(o.member(name), nullptr);
            EXPECT_TRUE(o.member(name)->asInt(m) && m == c.expected) << name << " of " << hex(object);
        }
    }
}

TEST_F(Amf3Codec, RoundTripsEveryShape) {
    // Copies of a Value refer to the same object, so wherever this one is repeated within a case
    // the writer must emit a reference rather than a second body.
    const Value shared = Value::object("Point", {{"x", Value(0.5)}, {"y", Value(-3)}});
    std::string longText(300, 'w');
    struct Case {
        const char* name;
        Value value;
    };
    const Case cases[] = {
        {"long string", Value(longText)},
        {"utf-8 string", Value("\xC3\xA9t\xC3\xA9 \xE2\x9C\x93")},
        {"nan", Value(std::numeric_limits<double>::quiet_NaN())},
        {"negative zero", Value(-0.0)},
        {"mixed array",
         Value::array({Value(), Value::null(), Value(true), Value(5), Value(2.5), Value("s")},
                      {{"createdAt", Value(1.7e12)}, {"description", Value("d")}})},
        {"store registry shape",
         Value::array({}, {{"stories/a", Value::dynamicObject({{"createdAt", Value(1.0)}, {"description", Value("x")}})},
                           {"stories/b", Value::dynamicObject({{"createdAt", Value(2.0)}, {"description", Value("y")}})}})},
        {"typed object with sealed and dynamic members",
         [] {
             Value v = Value::object("P", {{"x", Value(1)}, {"y", Value("two")}});
             v.asObject()->dynamic = true;
             v.asObject()->dynamicMembers = {{"extra", Value(true)}};
             return v;
         }()},
        {"custom setting shape",
         Value::object("CustomSetting",
                       {{"bSupportHoldModel", Value(false)},
                        {"bSupportAlpha", Value(true)},
                        {"bSupportFaceModel", Value(false)},
                        {"holdPoint", Value::object("Point", {{"x", Value(0)}, {"y", Value(0)}})},
                        {"faceKeyPoint_v", Value::objectVector("Point", std::vector<Value>(11, shared), true)}})},
        {"shared object in two places", Value::array({shared, Value::array({shared}), shared})},
        {"empty containers",
         Value::array({Value::array(), Value::dynamicObject(), Value::byteArray(), Value::intVector(),
                       Value::uintVector(), Value::doubleVector(), Value::objectVector(""), Value::dictionary()})},
        {"vectors", Value::array({Value::intVector({-2147483647 - 1, 0, 2147483647}, true),
                                  Value::uintVector({0, 4294967295u}),
                                  Value::doubleVector({-1e300, 0.1}, true),
                                  Value::objectVector("String", {Value("a"), Value("b")})})},
        {"nested vectors", Value::objectVector("Vector.<GISOptSubElement>",
                                               {Value::objectVector("GISOptSubElement", {})})},
        {"dictionary with any keys",
         Value::dictionary({{Value(1), Value("int")},
                            {Value(2.5), Value("double")},
                            {Value(true), Value("bool")},
                            {shared, Value("object")},
                            {Value::null(), Value::array()}})},
        {"byte array", Value::byteArray({0, 255, 10, 13})},
        {"shared containers of every kind",
         [] {
             const Value items[] = {Value::byteArray({1}), Value::intVector({1}), Value::uintVector({2}),
                                    Value::doubleVector({3}), Value::objectVector("P", {}),
                                    Value::dictionary({{Value("k"), Value(1)}}), Value::array({Value(1)})};
             std::vector<Value> twice;
             // Each container appears twice in a row, so its second occurrence must come back as a
             // reference of that container's own kind.
             for (const Value& v : items) twice.insert(twice.end(), {v, v});
             return Value::array(twice);
         }()},
        {"input script", test::sampleInputScript(3, 4, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value.asObject("CustomSetting")) aliases.registerClassAlias("CustomSetting");
        const Bytes8 once = encode(c.value);
        const Value back = decode(once);
        EXPECT_TRUE(test::sameGraph(back, c.value));
        EXPECT_EQ(encode(back), once) << "a decoded value encodes to the same bytes";
    }
}

TEST_F(Amf3Codec, PreservesReferenceIdentity) {
    const Value point = Value::object("Point", {{"x", Value(1)}, {"y", Value(2)}});
    const Value list = Value::array({point, point});
    // Write order gives the outer array index 0, the list 1 and the point 2; each later occurrence
    // must resolve to those.
    Value back = decode(encode(Value::array({list, list, point})));
    const Array& outer = *back.asArray();
    EXPECT_EQ(outer.dense[0].identity(), outer.dense[1].identity());
    EXPECT_EQ(outer.dense[0].asArray()->dense[0].identity(), outer.dense[2].identity());
    EXPECT_NE(outer.dense[0].identity(), outer.dense[2].identity());
    // Mutating through one path shows through the other, as in the original graph.
    back.asArray()->dense[2].asObject()->set("x", Value(9));
    EXPECT_EQ(back.asArray()->dense[0].asArray()->dense[1].member("x")->toNumber(), 9);
}

TEST_F(Amf3Codec, ValuesHeldOnceStillTakeAReferenceIndex) {
    // The inner arrays are held only by their parents, the point twice: the point's reference
    // must count the values written inline before it.
    Value point = Value::object("Point", {{"x", Value(1)}, {"y", Value(2)}});
    Value graph = Value::array({Value::array({Value(1)}), point, Value::array({point}), point});
    // Dropping the local handle leaves the graph as the point's only holder.
    point = Value();
    const Bytes8 bytes = encode(graph);
    // The outer array takes index 0, the first inner array 1 and the point 2, so the reference is
    // 2 << 1 = 04. The last five hex characters are the last two bytes.
    EXPECT_EQ(hex(bytes).substr(hex(bytes).size() - 5), "0A 04") << "the last point refers to index 2";
    const Value back = decode(bytes);
    EXPECT_TRUE(test::sameGraph(graph, back));
    const Array& outer = *back.asArray();
    EXPECT_EQ(outer.dense[1].identity(), outer.dense[3].identity());
    EXPECT_EQ(outer.dense[2].asArray()->dense[0].identity(), outer.dense[1].identity());
}

TEST_F(Amf3Codec, WriterRefusesWhatCannotBeReadBack) {
    Value cyclic = Value::array();
    cyclic.asArray()->dense.push_back(cyclic);
    EXPECT_THROW(encode(cyclic), PlatformError);
    cyclic.asArray()->dense.clear();  // break the cycle so the test does not leak

    Value deep = Value::array();
    // The starting array plus 64 wrappers makes 65 levels; taking off the outer one leaves exactly
    // the 64 allowed.
    for (int i = 0; i < 64; ++i) deep = Value::array({deep});
    EXPECT_THROW(encode(deep), PlatformError) << "65 levels";
    EXPECT_NO_THROW(encode(deep.asArray()->dense[0])) << "64 levels";

    // Objects take a path of their own: held once, and shared.
    Value deepObject = Value::object("");
    for (int i = 0; i < 64; ++i) deepObject = Value::object("", {{"a", deepObject}});
    EXPECT_THROW(encode(deepObject), PlatformError) << "65 objects";
    // This second handle makes the 64-object chain shared, held here and by its parent. Clearing
    // deepObject below leaves it held once, so the same limit is tested for both ways of holding
    // it.
    const Value sixtyFour = deepObject.asObject()->sealed[0].second;
    EXPECT_NO_THROW(encode(sixtyFour)) << "64 objects, the outer one shared";
    deepObject = Value();
    EXPECT_NO_THROW(encode(sixtyFour)) << "64 objects";

    Value cyclicObject = Value::object("", {{"a", Value()}});
    cyclicObject.asObject()->sealed[0].second = cyclicObject;
    EXPECT_THROW(encode(cyclicObject), PlatformError);
    cyclicObject.asObject()->sealed[0].second = Value();

    // An empty name marks the end of the associative part, so an empty key would cut it short for
    // a reader.
    EXPECT_THROW(encode(Value::array({}, {{"", Value(1)}})), PlatformError);
    // An object not marked dynamic has no place in the stream for dynamic members, so they are
    // refused rather than dropped.
    Value sealedWithDynamic = Value::object("P");
    sealedWithDynamic.asObject()->dynamicMembers = {{"k", Value(1)}};
    EXPECT_THROW(encode(sealedWithDynamic), PlatformError);
}

TEST_F(Amf3Codec, FreshTablesForEachValue) {
    Bytes8 buf;
    Amf3Writer writer(buf);
    // Both writes give the full text: 0B is (5 << 1) | 1 for five inline characters. A reference
    // in the second would point to a table that a reader starting there doesn't have.
    writer.write(Value("again"));
    writer.write(Value("again"));
    EXPECT_EQ(hex(buf), "06 0B 61 67 61 69 6E 06 0B 61 67 61 69 6E");

    Amf3Reader reader(buf.data(), buf.size(), aliases);
    EXPECT_EQ(*reader.read().asString(), "again");
    const std::size_t first = reader.position();
    Amf3Reader second(buf.data() + first, buf.size() - first, aliases);
    EXPECT_EQ(*second.read().asString(), "again");
}

// The writer's buffer and tables outlive each write on a thread: nothing of a large or a failed
// write may show in the next, a writer made while another is alive works on its own, and a failed
// write leaves what the output held before.
TEST_F(Amf3Codec, KeptBufferAndTablesStartEachWriteClean) {
    const Value large = test::sampleInputScript(2, 300, 40);
    const Bytes8 largeBytes = encode(large);

    Value loop = Value::array();
    // The loop runs through an inner array that holds a text first, so the cycle closes only after
    // "again" in the graph. The later write of the same text must still spell it out.
    loop.asArray()->dense.push_back(Value::array({Value("again"), loop}));
    // 0xAA stands for output that was there before; writes must append after it, and the failed
    // one must not remove it.
    Bytes8 out{0xAA};
    {
        Amf3Writer outer(out);
        outer.write(large);
        Bytes8 inner;
        // This writer is made and used while outer is alive; its second "again" is reference 0
        // within its own document, whatever outer has written.
        Amf3Writer(inner).write(Value::array({Value("again"), Value("again")}));
        EXPECT_EQ(hex(inner), "09 05 01 06 0B 61 67 61 69 6E 06 00");
        EXPECT_THROW(outer.write(loop), PlatformError);
        loop.asArray()->dense.clear();  // let the loop go
        outer.write(Value("again"));
    }
    Bytes8 expected{0xAA};
    expected.insert(expected.end(), largeBytes.begin(), largeBytes.end());
    for (std::uint8_t b : {0x06, 0x0B, 0x61, 0x67, 0x61, 0x69, 0x6E}) expected.push_back(b);
    EXPECT_EQ(out, expected);

    EXPECT_EQ(hex(encode(Value::array({Value("again"), Value("again")}))), "09 05 01 06 0B 61 67 61 69 6E 06 00");
    EXPECT_EQ(encode(large), largeBytes);
    EXPECT_TRUE(test::sameGraph(decode(largeBytes), large));
}

// Many distinct texts, most of them met again, with shared beginnings and every length up to 40:
// each repeat must become a reference to the right text, and the bytes must survive a decode and
// a second encode unchanged.
TEST_F(Amf3Codec, ManyTextsAndClassNamesRoundTripByteExact) {
    // Nine characters longer than kInline, so names on the far side of that limit are covered as
    // well as short ones.
    const std::string longAlias(ClassName::kInline + 9, 'L');
    aliases.registerClassAlias(longAlias);
    std::vector<Value> items;
    for (int i = 0; i < 3000; ++i) {
        // Up to 40 leading letters and then a number: i = 45 gives "aaaa45".
        const std::string text = std::string(static_cast<std::size_t>(i % 41), 'a') + std::to_string(i % 700);
        items.push_back(Value(text));
        // The member name is the text pushed just before, so it can be written as a string
        // reference. Even multiples of 5 use the long alias and odd ones use Point.
        if (i % 5 == 0) items.push_back(Value::object(i % 2 ? "Point" : longAlias, {{text, Value(i)}}));
    }
    const Value doc = Value::array(std::move(items));
    const Bytes8 bytes = encode(doc);
    const Value back = decode(bytes);
    EXPECT_TRUE(test::sameGraph(doc, back));
    EXPECT_EQ(encode(back), bytes);
    // Item 0 is the text of i = 0 and item 1 is its object, which has the long alias because 0 is
    // even.
    const Object* o = back.asArray()->dense[1].asObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->alias, longAlias);
}

}  // namespace
}  // namespace wk::amf
