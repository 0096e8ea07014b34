#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/AmfValue.h"

namespace wk {

enum class Endian { Big, Little };

// The game's byte buffer: a growable array with one read/write position. Writes at the
// position overwrite and extend; a position beyond the end zero-fills on the next write.
// Reads past the end raise PlatformError and leave the position where it was.
class Bytes {
public:
    Bytes() = default;
    explicit Bytes(std::vector<std::uint8_t> bytes);
    Bytes(const std::uint8_t* data, std::size_t size);

    std::size_t size() const { return bytes_.size(); }
    void resize(std::size_t n);  // truncates or zero-extends; the position stays inside
    std::size_t position() const { return position_; }
    void setPosition(std::size_t position) { position_ = position; }
    std::size_t remaining() const;
    void clear();  // empty, position 0

    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* data() { return bytes_.data(); }
    const std::vector<std::uint8_t>& vector() const { return bytes_; }
    std::vector<std::uint8_t>& vector() { return bytes_; }

    Endian endian() const { return endian_; }
    void setEndian(Endian endian) { endian_ = endian; }

    bool readBool();
    std::uint8_t readU8();
    std::int8_t readI8();
    std::uint16_t readU16();
    std::int16_t readI16();
    std::uint32_t readU32();
    std::int32_t readI32();
    float readFloat();
    double readDouble();

    void writeBool(bool v);
    void writeU8(std::uint8_t v);
    void writeI8(std::int8_t v);
    void writeU16(std::uint16_t v);
    void writeI16(std::int16_t v);
    void writeU32(std::uint32_t v);
    void writeI32(std::int32_t v);
    void writeFloat(float v);
    void writeDouble(double v);

    // UTF-8 text: raw bytes, or with a big/little-endian u16 length first (at most 65535 bytes).
    void writeUTFBytes(std::string_view text);
    std::string readUTFBytes(std::size_t length);
    void writeUTF(std::string_view text);
    std::string readUTF();

    void writeBytes(const Bytes& source);  // all of source, whatever its position
    void writeBytes(const std::uint8_t* data, std::size_t length);
    Bytes readBytes(std::size_t length);
    void readBytes(std::uint8_t* out, std::size_t length);

    // One AMF3 value per call, with fresh reference tables; several may follow each other.
    void writeAmf(const amf::Value& value);
    amf::Value readAmf();

    // The whole buffer in place, as a ".lzma" (lzma_alone) stream at preset 6. Compression
    // leaves the position at the end, decompression at 0. Decompression refuses output beyond
    // 64 MiB and corrupt or truncated streams; on failure the buffer is unchanged.
    void lzmaCompress();
    void lzmaDecompress();

    static constexpr std::size_t kMaxLzmaOutput = std::size_t{64} << 20;

private:
    void need(std::size_t n) const;
    std::uint8_t* reserveWrite(std::size_t n);
    std::uint64_t readUnsigned(std::size_t n);
    void writeUnsigned(std::uint64_t v, std::size_t n);

    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    Endian endian_ = Endian::Big;
};

}  // namespace wk
