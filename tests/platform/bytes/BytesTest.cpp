/*
 * Exercises a growable byte buffer whose reads and writes share one position, which is why most
 * tests rewind between writing and reading. Beyond plain numbers and text it covers AMF values and
 * LZMA compression of the whole buffer. A rule runs through the failure cases: an operation that
 * throws leaves the position, and the contents where they are checked, as they were. The buffer
 * can then still be used after the error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/PlatformError.h"

namespace wk {
namespace {

TEST(Bytes, NumbersInBothByteOrders) {
    for (const Endian endian : {Endian::Big, Endian::Little}) {
        Bytes b;
        b.setEndian(endian);
        b.writeU8(0xAB);
        b.writeI8(-2);
        b.writeU16(0x1234);
        b.writeI16(-2);
        b.writeU32(0x89ABCDEF);
        b.writeI32(-5);
        b.writeFloat(1.5f);
        b.writeDouble(-0.1);
        b.writeBool(true);
        EXPECT_EQ(b.size(), 1u + 1 + 2 + 2 + 4 + 4 + 4 + 8 + 1);
        // Index 2 is the first byte of the u16, after two single bytes, and index 6 is the first
        // byte of the u32, after two 16-bit values. They show the stored order, which a round trip
        // alone would not reveal.
        if (endian == Endian::Big) {
            EXPECT_EQ(b.vector()[2], 0x12);
            EXPECT_EQ(b.vector()[6], 0x89);
        } else {
            EXPECT_EQ(b.vector()[2], 0x34);
            EXPECT_EQ(b.vector()[6], 0xEF);
        }
        // Writing leaves the position at the end, so it has to go back before anything can be
        // read.
        b.setPosition(0);
        EXPECT_EQ(b.readU8(), 0xAB);
        EXPECT_EQ(b.readI8(), -2);
        EXPECT_EQ(b.readU16(), 0x1234);
        EXPECT_EQ(b.readI16(), -2);
        EXPECT_EQ(b.readU32(), 0x89ABCDEFu);
        EXPECT_EQ(b.readI32(), -5);
        EXPECT_EQ(b.readFloat(), 1.5f);
        EXPECT_EQ(b.readDouble(), -0.1);
        EXPECT_TRUE(b.readBool());
        EXPECT_EQ(b.remaining(), 0u);
    }
}

TEST(Bytes, DefaultsToBigEndian) {
    Bytes b;
    EXPECT_EQ(b.endian(), Endian::Big);
    b.writeDouble(1.0);
    // In IEEE 754, 1.0 is 3F F0 followed by six zero bytes, highest byte first.
    EXPECT_EQ(b.vector(), (std::vector<std::uint8_t>{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
}

TEST(Bytes, ReadsPastTheEndFailAndKeepThePosition) {
    Bytes b(std::vector<std::uint8_t>{1, 2, 3});
    // Two bytes remain from here, too few for any of the four reads that follow. The u16 read
    // afterwards gives 0x0203 only if none of them moved the position.
    b.setPosition(1);
    EXPECT_THROW(b.readU32(), PlatformError);
    EXPECT_THROW(b.readDouble(), PlatformError);
    EXPECT_THROW(b.readUTFBytes(3), PlatformError);
    EXPECT_THROW(b.readBytes(3), PlatformError);
    EXPECT_EQ(b.position(), 1u);
    EXPECT_EQ(b.readU16(), 0x0203);
    EXPECT_THROW(b.readU8(), PlatformError);

    // A u16 length that claims more text than there is.
    Bytes t;
    t.writeU16(10);
    t.writeUTFBytes("abc");
    t.setPosition(0);
    // The length itself can be read, but only 3 of the 10 claimed bytes exist. The position must
    // return to 0, before the length, and not stay at 2.
    EXPECT_THROW(t.readUTF(), PlatformError);
    EXPECT_EQ(t.position(), 0u);

    // A position beyond the end reads nothing.
    b.setPosition(10);
    // The remainder stops at 0; an unsigned 3 - 10 would wrap to a huge count and let the read
    // through.
    EXPECT_EQ(b.remaining(), 0u);
    EXPECT_THROW(b.readU8(), PlatformError);
}

TEST(Bytes, WritesOverwriteExtendAndZeroFill) {
    Bytes b;
    b.writeUTFBytes("abcdef");
    // Writing inside the buffer replaces bytes without inserting: two bytes at position 2 move it
    // to 4 and the size stays 6.
    b.setPosition(2);
    b.writeUTFBytes("XY");
    EXPECT_EQ(b.size(), 6u);
    EXPECT_EQ(b.position(), 4u);
    // The position may lie past the end. Writing at 8 in a buffer of 6 fills indexes 6 and 7 with
    // zeros and makes the size 9.
    b.setPosition(8);
    b.writeU8(7);
    EXPECT_EQ(b.vector(), (std::vector<std::uint8_t>{'a', 'b', 'X', 'Y', 'e', 'f', 0, 0, 7}));

    // Shrinking pulls the position back from 9 to the new end.
    b.resize(3);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(b.position(), 3u);
    b.setPosition(0);
    EXPECT_EQ(b.readUTFBytes(3), "abX");
    b.clear();
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.position(), 0u);
}

TEST(Bytes, TextAndRanges) {
    Bytes b;
    // The accented letter takes two bytes in UTF-8, so the length prefix counts 6 bytes for five
    // characters.
    b.writeUTF("h\xC3\xA9llo");
    b.writeUTF("");
    b.writeUTFBytes("tail");
    EXPECT_EQ(b.vector()[0], 0);
    EXPECT_EQ(b.vector()[1], 6);
    b.setPosition(0);
    EXPECT_EQ(b.readUTF(), "h\xC3\xA9llo");
    EXPECT_EQ(b.readUTF(), "");
    EXPECT_EQ(b.readUTFBytes(4), "tail");
    // The prefix has 16 bits, so 65535 bytes is the longest text that fits and one more is
    // refused.
    EXPECT_THROW(b.writeUTF(std::string(65536, 'x')), PlatformError);
    EXPECT_NO_THROW(b.writeUTF(std::string(65535, 'x')));

    Bytes self(std::vector<std::uint8_t>{1, 2});
    self.setPosition(2);
    // Growing the buffer can move its storage, so the bytes to append must not be read through a
    // pointer taken before the growth.
    self.writeBytes(self);  // appending a buffer to itself
    EXPECT_EQ(self.vector(), (std::vector<std::uint8_t>{1, 2, 1, 2}));
    self.setPosition(1);
    // The part is a buffer of its own that starts at position 0. The source moves on to 3, where
    // the raw read below finds the last 2.
    const Bytes part = self.readBytes(2);
    EXPECT_EQ(part.vector(), (std::vector<std::uint8_t>{2, 1}));
    EXPECT_EQ(part.position(), 0u);
    std::uint8_t raw[1] = {};
    self.readBytes(raw, 1);
    EXPECT_EQ(raw[0], 2);
}

TEST(Bytes, SeveralAmfValuesInARow) {
    // Neither readAmf nor writeAmf takes a registry argument, so the alias goes into the shared
    // one.
    amf::AmfAliasRegistry::global().registerClassAlias("Point");
    Bytes b;
    b.writeAmf(amf::Value::array({amf::Value("a.dat"), amf::Value("b.dat")}));
    b.writeAmf(amf::Value(0));
    b.writeAmf(amf::Value::object("Point", {{"x", amf::Value(1)}, {"y", amf::Value(2)}}));
    b.writeI32(3);
    b.writeUTFBytes("raw");
    b.setPosition(0);
    // Each read has to stop exactly at the end of its value, or the next value and the raw data
    // behind them would be misread.
    const amf::Value list = b.readAmf();
    ASSERT_NE(list.asArray(), nullptr);
    EXPECT_EQ(*list.asArray()->dense[1].asString(), "b.dat");
    std::int32_t zero = -1;
    EXPECT_TRUE(b.readAmf().asInt(zero));
    EXPECT_EQ(zero, 0);
    EXPECT_NE(b.readAmf().asObject("Point"), nullptr);
    EXPECT_EQ(b.readI32(), 3);
    EXPECT_EQ(b.readUTFBytes(3), "raw");
    EXPECT_THROW(b.readAmf(), PlatformError);

    // A value that cannot be written leaves the buffer as it was, appended to or written into.
    amf::Value cyclic = amf::Value::array();
    // The array now contains itself, which the writer refuses.
    cyclic.asArray()->dense.push_back(cyclic);
    Bytes out;
    out.writeU8(7);
    // The cycle comes after an element that can be written, so a writer that stores bytes as it
    // goes has to take them back.
    EXPECT_THROW(out.writeAmf(amf::Value::array({amf::Value(1), cyclic})), PlatformError);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.position(), 1u);
    out.setPosition(0);
    EXPECT_THROW(out.writeAmf(cyclic), PlatformError);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.position(), 0u);
    // Breaks the cycle once it is no longer needed. An array that holds a counted reference to
    // itself would never be freed.
    cyclic.asArray()->dense.clear();

    // A failed read leaves the position alone.
    Bytes bad(std::vector<std::uint8_t>{0x09, 0x05, 0x01, 0x04});
    EXPECT_THROW(bad.readAmf(), PlatformError);
    EXPECT_EQ(bad.position(), 0u);
}

// Out of every 97 bytes the first 60 follow a short repeating pattern and the other 37 are random,
// so the data shrinks but is not trivial. The fixed seed gives the same bytes on each run.
std::vector<std::uint8_t> sampleData(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i % 97 < 60 ? i % 13 : rng());
    return v;
}

TEST(Bytes, LzmaRoundTrip) {
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{100000}}) {
        const std::vector<std::uint8_t> original = sampleData(n);
        Bytes b(original);
        b.lzmaCompress();
        // Compressing leaves the position at the end of the packed data, while decompressing
        // leaves it at the start, ready for reading.
        EXPECT_EQ(b.position(), b.size());
        ASSERT_GE(b.size(), 13u) << "the .lzma header";
        // The properties byte is (pb * 5 + lp) * 9 + lc, here (2 * 5 + 0) * 9 + 3 = 93, which is
        // 0x5D.
        EXPECT_EQ(b.vector()[0], 0x5D) << "lc=3 lp=0 pb=2";
        // Only the large sample has to shrink, as the 13-byte header alone is longer than the
        // empty and one-byte inputs.
        if (n == 100000) {
            EXPECT_LT(b.size(), n);
        }
        b.lzmaDecompress();
        EXPECT_EQ(b.position(), 0u);
        EXPECT_EQ(b.vector(), original);
    }
}

TEST(Bytes, LzmaRejectsBadStreamsAndKeepsTheBuffer) {
    Bytes good(sampleData(50000));
    good.lzmaCompress();
    const std::vector<std::uint8_t> packed = good.vector();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> corrupt = packed;
    // The changes begin past the 13-byte header, so the header stays valid and the error has to
    // come from the data.
    for (std::size_t i = 40; i < corrupt.size(); i += 50) corrupt[i] ^= 0x5A;
    std::vector<std::uint8_t> badHeader = packed;
    // The largest valid properties byte is 224, so 0xFF is refused from the header alone.
    badHeader[0] = 0xFF;
    std::vector<std::uint8_t> trailing = packed;
    trailing.push_back(0);
    const Case cases[] = {
        {"empty", {}},
        {"not lzma", {'h', 'e', 'l', 'l', 'o'}},
        {"bad properties", badHeader},
        {"corrupt data", corrupt},
        {"truncated", std::vector<std::uint8_t>(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2))},
        {"trailing data", trailing},
    };
    for (const Case& c : cases) {
        Bytes b(c.bytes);
        // A position inside the buffer, 1 for the five bytes of "hello", tells a kept position
        // from one reset to the start or the end.
        b.setPosition(c.bytes.size() / 3);
        EXPECT_THROW(b.lzmaDecompress(), PlatformError) << c.name;
        EXPECT_EQ(b.vector(), c.bytes) << c.name;
        EXPECT_EQ(b.position(), c.bytes.size() / 3) << c.name;
    }
}

TEST(Bytes, LzmaOutputIsCappedAt64MiB) {
    // Zeros pack into very little, so the limit has to act on the size of the output and not of
    // the input. Exactly the cap is accepted and one byte more is refused.
    Bytes atCap(std::vector<std::uint8_t>(Bytes::kMaxLzmaOutput, 0));
    atCap.lzmaCompress();
    EXPECT_NO_THROW(atCap.lzmaDecompress());
    EXPECT_EQ(atCap.size(), Bytes::kMaxLzmaOutput);

    Bytes over(std::vector<std::uint8_t>(Bytes::kMaxLzmaOutput + 1, 0));
    over.lzmaCompress();
    const std::size_t packed = over.size();
    // The message has to be inspected, so the exception is caught by hand, and FAIL covers the
    // case where nothing is thrown.
    try {
        over.lzmaDecompress();
        FAIL() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("64 MiB"), std::string::npos) << e.what();
    }
    // After the refusal the buffer still has its packed size.
    EXPECT_EQ(over.size(), packed);
}

}  // namespace
}  // namespace wk
