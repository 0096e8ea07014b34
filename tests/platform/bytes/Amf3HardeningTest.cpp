/*
 * Feeds the AMF3 reader input that is malformed, cut short, nested too deeply, over a limit or
 * randomly damaged, and requires a PlatformError wherever no value can be read. The helper failure
 * turns a decode into a text, either the error message or an empty string, so tests can compare
 * messages instead of catching exceptions. Some inputs are spelled out byte by byte; others come
 * from encode and are then cut, changed or read under tighter limits. The helper catches only
 * PlatformError, so another exception fails the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/bytes/Amf3.h"
#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/bytes/AmfTestHelpers.h"
#include "platform/core/PlatformError.h"

namespace wk::amf {
namespace {

using Bytes8 = std::vector<std::uint8_t>;

class Amf3Hardening : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* alias : {"P", "GameInputScript", "GISSaySubElement", "GISOptSubElement"})
            aliases.registerClassAlias(alias);
    }

    Value decode(const Bytes8& b, Amf3Limits limits = {}) const {
        return Amf3Reader(b.data(), b.size(), aliases, limits).read();
    }

    // The message of the PlatformError that decoding raises, or "" when it decodes.
    std::string failure(const Bytes8& b, Amf3Limits limits = {}) const {
        try {
            decode(b, limits);
        } catch (const PlatformError& e) {
            return e.what();
        }
        // An empty result means success, so a table case that wrongly decodes also fails its
        // search for a message part.
        return "";
    }

    static Bytes8 encode(const Value& v) {
        Bytes8 out;
        Amf3Writer(out).write(v);
        return out;
    }

    AmfAliasRegistry aliases;
};

TEST_F(Amf3Hardening, MalformedInputRaisesAClearError) {
    struct Case {
        const char* name;
        Bytes8 bytes;
        const char* message;  // a part of the error text
    };
    // A clear low bit makes a reference, so 06 02 asks for string 1. The string header 81 01 is
    // 129, or 64 bytes, with only one present. In the case of the member named twice, 02 is string
    // 1, the earlier x, because the class name took index 0. FF FF FF F3 asks for 33554431 sealed
    // members. In the enclosing value cases, index 0 is the container still being read.
    const Case cases[] = {
        {"empty input", {}, "ends too early"},
        {"unknown marker", {0x12}, "unknown type marker 18"},
        {"date", {0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, "unsupported date"},
        {"xml", {0x0B, 0x01}, "unsupported XML"},
        {"string reference into empty table", {0x06, 0x02}, "string reference 1 out of range"},
        {"object reference into empty table", {0x09, 0x00}, "object reference 0 out of range"},
        {"traits reference into empty table", {0x0A, 0x01}, "traits reference 0 out of range"},
        {"array that refers to itself", {0x09, 0x03, 0x01, 0x09, 0x00}, "enclosing value"},
        {"object member that refers to its object", {0x0A, 0x13, 0x01, 0x03, 'a', 0x0A, 0x00}, "enclosing value"},
        {"object member with a traits reference out of range", {0x0A, 0x13, 0x01, 0x03, 'a', 0x0A, 0x05},
         "traits reference 1 out of range"},
        {"object member cut after its marker", {0x0A, 0x13, 0x01, 0x03, 'a', 0x0A}, "ends too early"},
        {"unknown alias", {0x0A, 0x03, 0x07, 'E', 'v', 'l'}, "unknown class alias \"Evl\""},
        {"externalizable", {0x0A, 0x07, 0x03, 'P'}, "externalizable"},
        {"empty member name", {0x0A, 0x13, 0x03, 'P', 0x01, 0x04, 0x01}, "empty member name"},
        {"member named twice", {0x0A, 0x23, 0x03, 'P', 0x03, 'x', 0x02, 0x04, 0x01, 0x04, 0x02}, "twice"},
        {"huge string", {0x06, 0xFF, 0xFF, 0xFF, 0xFF}, "exceeds the limit"},
        {"string longer than data", {0x06, 0x81, 0x01, 'a'}, "ends too early"},
        {"huge array", {0x09, 0xBF, 0xFF, 0xFF, 0xFF, 0x01}, "elements"},
        {"array longer than data", {0x09, 0x0B, 0x01, 0x01}, "longer than the data"},
        {"huge byte array", {0x0C, 0xBF, 0xFF, 0xFF, 0xFF}, "ends too early"},
        {"int vector longer than data", {0x0D, 0x81, 0x80, 0x01, 0x00, 0, 0, 0, 1}, "longer than the data"},
        {"double vector longer than data", {0x0F, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}, "longer than the data"},
        {"object vector longer than data", {0x10, 0x0B, 0x00, 0x01, 0x01}, "longer than the data"},
        {"huge dictionary", {0x11, 0xBF, 0xFF, 0xFF, 0xFF, 0x00}, "elements"},
        {"huge sealed member count", {0x0A, 0xFF, 0xFF, 0xFF, 0xF3, 0x03, 'P'}, "elements"},
    };
    for (const Case& c : cases) {
        const std::string message = failure(c.bytes);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": \"" << message << "\"";
        EXPECT_NE(message.find("(at byte "), std::string::npos) << c.name;
    }
}

TEST_F(Amf3Hardening, TruncationAtEveryOffsetFails) {
    Value doc = test::sampleInputScript(2, 3, 2);
    doc.asDictionary()->set(Value("extras"),
                            Value::array({Value::byteArray({1, 2, 3}), Value::intVector({1, 2}),
                                          Value::uintVector({3}), Value::doubleVector({0.5}), Value(1e100)},
                                         {{"k", Value("v")}}));
    const Bytes8 full = encode(doc);
    ASSERT_TRUE(test::sameGraph(decode(full), doc));
    // n stops one short of the full size, so every cut lacks at least the last byte and can't be
    // the whole value. A count that can't fit in the bytes left gives the second accepted message.
    for (std::size_t n = 0; n < full.size(); ++n) {
        const Bytes8 cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        const std::string message = failure(cut);
        EXPECT_TRUE(message.find("ends too early") != std::string::npos ||
                    message.find("longer than the data") != std::string::npos)
            << "cut at " << n << ": \"" << message << "\"";
    }
}

TEST_F(Amf3Hardening, DepthLimitIs64) {
    auto nested = [](int levels) {
        Bytes8 b;
        // Each step opens an inline array of one element with an empty associative part, and its
        // element is the next array.
        for (int i = 0; i < levels; ++i) b.insert(b.end(), {0x09, 0x03, 0x01});
        b.push_back(0x01);  // innermost element: null
        return b;
    };
    EXPECT_EQ(failure(nested(64)), "");
    EXPECT_NE(failure(nested(65)).find("nested deeper than 64"), std::string::npos);
    // The error must come on the way down, at level 65, long before the end of this input.
    EXPECT_NE(failure(nested(100000)).find("nested deeper than 64"), std::string::npos);

    // Objects, each the sole member of the one before: one set of traits, then references to it.
    auto nestedObjects = [](int levels) {
        Bytes8 b{0x0A, 0x13, 0x01, 0x03, 'a'};
        // 0A 01 is a new object using traits 0, so its one value is again member a. Counting
        // starts at 1 because the first object is already in b.
        for (int i = 1; i < levels; ++i) b.insert(b.end(), {0x0A, 0x01});
        b.push_back(0x01);
        return b;
    };
    EXPECT_EQ(failure(nestedObjects(64)), "");
    EXPECT_NE(failure(nestedObjects(65)).find("nested deeper than 64"), std::string::npos);
}

TEST_F(Amf3Hardening, CountAndSizeLimits) {
    Amf3Limits limits;
    // Dense and associative entries count together: 2 + 2 reaches the limit of 4 and is accepted,
    // and a fifth is refused.
    limits.maxElements = 4;
    EXPECT_EQ(failure(encode(Value::array({Value(1), Value(2)}, {{"a", Value(3)}, {"b", Value(4)}})), limits), "");
    EXPECT_NE(failure(encode(Value::array({Value(1), Value(2)}, {{"a", Value(3)}, {"b", Value(4)}, {"c", Value(5)}})),
                      limits).find("element limit"),
              std::string::npos);
    // Counts add up over the whole document.
    EXPECT_NE(failure(encode(Value::array({Value::intVector({1, 2}), Value::intVector({3})})), limits)
                  .find("element limit"),
              std::string::npos);

    // A long string referenced many times cannot multiply into a huge allocation.
    limits = {};
    limits.maxTotalStringBytes = 1000;
    const Value text(std::string(100, 'x'));
    // The text is written once and then referenced, yet each use counts: 9 x 100 = 900 passes and
    // 11 x 100 = 1100 is over 1000.
    EXPECT_EQ(failure(encode(Value::array(std::vector<Value>(9, text))), limits), "");
    EXPECT_NE(failure(encode(Value::array(std::vector<Value>(11, text))), limits).find("total size"),
              std::string::npos);
    // Nor can a long member name shared through one traits entry.
    std::vector<Value> objects;
    // Twenty objects with a 100-byte name count 2000 bytes, though the name itself is in the data
    // once.
    for (int i = 0; i < 20; ++i) objects.push_back(Value::object("P", {{std::string(100, 'm'), Value(i)}}));
    EXPECT_NE(failure(encode(Value::array(objects)), limits).find("total size"), std::string::npos);

    limits = {};
    limits.maxStringBytes = 10;
    EXPECT_NE(failure(encode(Value(std::string(11, 'x'))), limits).find("exceeds the limit"), std::string::npos);

    limits = {};
    limits.maxInputBytes = 8;
    // Twenty characters encode to 22 bytes: the marker, one length byte and the text.
    EXPECT_NE(failure(encode(Value(std::string(20, 'x'))), limits).find("larger than 8 bytes"), std::string::npos);
}

TEST_F(Amf3Hardening, TypedObjectsNeedARegisteredAlias) {
    // Encoding needs no alias, so the same bytes can be tried before and after registration.
    const Bytes8 bytes = encode(Value::object("Later", {{"x", Value(1)}}));
    EXPECT_NE(failure(bytes).find("unknown class alias \"Later\""), std::string::npos);
    aliases.registerClassAlias("Later");
    aliases.registerClassAlias("Later");  // again: no effect
    EXPECT_EQ(failure(bytes), "");
    // Anonymous objects and vector type names need no alias.
    EXPECT_EQ(failure(encode(Value::objectVector("Unregistered", {Value::dynamicObject()}))), "");
}

TEST_F(Amf3Hardening, RandomMutationsOnlyRaisePlatformError) {
    Value doc = test::sampleInputScript(3, 3, 2);
    doc.asDictionary()->set(Value("misc"), Value::array({Value::byteArray({9, 8}), Value::uintVector({1}),
                                                         Value::doubleVector({2.0}), Value::intVector({-4})},
                                                        {{"k", Value::dynamicObject({{"a", Value(1.5)}})}}));
    const Bytes8 valid = encode(doc);
    // A fixed seed repeats the same mutations on each run, so a reported round can be reproduced.
    std::mt19937 rng(20240101);
    std::uniform_int_distribution<std::size_t> offset(0, valid.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> edits(1, 6);
    std::uniform_int_distribution<int> kind(0, 3);
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes8 b = valid;
        for (int e = edits(rng); e > 0; --e) {
            // Earlier edits change the length, so the offset is brought back into the current
            // range.
            const std::size_t at = offset(rng) % b.size();
            switch (kind(rng)) {
            case 0: b[at] = static_cast<std::uint8_t>(byte(rng)); break;
            case 1: b[at] ^= static_cast<std::uint8_t>(1u << (byte(rng) & 7)); break;
            case 2: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(byte(rng))); break;
            default: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
            }
            // Keeps the modulus above from being zero on the next edit, and leaves the decoder at
            // least one byte.
            if (b.empty()) b.push_back(0);
        }
        try {
            const Value v = decode(b);
            ++decoded;
            encode(v);  // whatever decodes must encode again
        } catch (const PlatformError&) {
        } catch (const std::exception& e) {
            FAIL() << "round " << round << " raised " << e.what();
        }
    }
    // Guards against a reader that refuses everything, which would otherwise get through the loop
    // without a failure.
    EXPECT_GT(decoded, 0);  // some mutations touch only data
}

}  // namespace
}  // namespace wk::amf
