/*
 * Moves integers, floats, text, raw blocks and AMF3 values in and out of one byte vector at a
 * single position shared by reads and writes. Scalars pass through readUnsigned and writeUnsigned,
 * which apply the chosen byte order; blocks and AMF3 data ignore it. Reads check the remaining
 * length before they touch memory, while writes take their room from reserveWrite, which also
 * advances the position. The LZMA pair replaces the whole vector with the result of runLzma and
 * then sets the position anew.
 */
#include "platform/bytes/Bytes.h"

#include <lzma.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/bytes/Amf3.h"
#include "platform/core/PlatformError.h"

namespace wk {

Bytes::Bytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

Bytes::Bytes(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}

void Bytes::resize(std::size_t n) {
    bytes_.resize(n);
    position_ = std::min(position_, n);
}

// The position may lie beyond the end, where a plain subtraction would wrap to a huge unsigned
// count, so that case yields 0.
std::size_t Bytes::remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }

void Bytes::clear() {
    bytes_.clear();
    position_ = 0;
}

// Comparing n with what remains, rather than adding it to the position, keeps a huge n from
// wrapping around and passing the check.
void Bytes::need(std::size_t n) const {
    if (n > remaining())
        throw PlatformError("Bytes: cannot read " + std::to_string(n) + " bytes at position " +
                            std::to_string(position_) + " of " + std::to_string(bytes_.size()));
}

// Grows the buffer when needed and steps the position past the n bytes before the caller fills
// them. With size 4 and position 6, reserving 2 grows the buffer to 8 and leaves bytes 4 and 5
// zero. The pointer holds only until the vector next reallocates.
std::uint8_t* Bytes::reserveWrite(std::size_t n) {
    if (n > bytes_.max_size() - position_) throw PlatformError("Bytes: buffer too large");
    if (position_ + n > bytes_.size()) bytes_.resize(position_ + n);  // zero-fills a gap
    std::uint8_t* p = bytes_.data() + position_;
    position_ += n;
    return p;
}

// Builds the value byte by byte, so the host's own byte order does not matter. Bytes 01 02 with n
// = 2 give 0x0102 in big-endian order (shifts 8, 0) and 0x0201 in little-endian (shifts 0, 8). n
// must not exceed 8, the width of the result.
std::uint64_t Bytes::readUnsigned(std::size_t n) {
    need(n);
    const std::uint8_t* p = bytes_.data() + position_;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t shift = endian_ == Endian::Big ? (n - 1 - i) * 8 : i * 8;
        v |= std::uint64_t{p[i]} << shift;
    }
    position_ += n;
    return v;
}

// Mirror of readUnsigned: stores the low n bytes of v and drops any higher ones.
void Bytes::writeUnsigned(std::uint64_t v, std::size_t n) {
    std::uint8_t* p = reserveWrite(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t shift = endian_ == Endian::Big ? (n - 1 - i) * 8 : i * 8;
        p[i] = static_cast<std::uint8_t>(v >> shift);
    }
}

bool Bytes::readBool() { return readUnsigned(1) != 0; }
std::uint8_t Bytes::readU8() { return static_cast<std::uint8_t>(readUnsigned(1)); }
std::int8_t Bytes::readI8() { return static_cast<std::int8_t>(readUnsigned(1)); }
std::uint16_t Bytes::readU16() { return static_cast<std::uint16_t>(readUnsigned(2)); }
std::int16_t Bytes::readI16() { return static_cast<std::int16_t>(readUnsigned(2)); }
std::uint32_t Bytes::readU32() { return static_cast<std::uint32_t>(readUnsigned(4)); }
std::int32_t Bytes::readI32() { return static_cast<std::int32_t>(readUnsigned(4)); }
// The byte order is applied to the integer first and the bits are then reinterpreted, so floats
// follow the endian setting just as integers do.
float Bytes::readFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(readUnsigned(4))); }
double Bytes::readDouble() { return std::bit_cast<double>(readUnsigned(8)); }

void Bytes::writeBool(bool v) { writeUnsigned(v ? 1 : 0, 1); }
void Bytes::writeU8(std::uint8_t v) { writeUnsigned(v, 1); }
void Bytes::writeI8(std::int8_t v) { writeUnsigned(static_cast<std::uint8_t>(v), 1); }
void Bytes::writeU16(std::uint16_t v) { writeUnsigned(v, 2); }
void Bytes::writeI16(std::int16_t v) { writeUnsigned(static_cast<std::uint16_t>(v), 2); }
void Bytes::writeU32(std::uint32_t v) { writeUnsigned(v, 4); }
void Bytes::writeI32(std::int32_t v) { writeUnsigned(static_cast<std::uint32_t>(v), 4); }
void Bytes::writeFloat(float v) { writeUnsigned(std::bit_cast<std::uint32_t>(v), 4); }
void Bytes::writeDouble(double v) { writeUnsigned(std::bit_cast<std::uint64_t>(v), 8); }

void Bytes::writeUTFBytes(std::string_view text) {
    writeBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// length counts bytes, not characters. Nothing checks that they form valid UTF-8, and zero bytes
// are kept.
std::string Bytes::readUTFBytes(std::size_t length) {
    need(length);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    return s;
}

void Bytes::writeUTF(std::string_view text) {
    // Checked before the prefix goes out, so a refused text leaves the buffer and position as they
    // were.
    if (text.size() > 0xFFFF)
        throw PlatformError("Bytes: text of " + std::to_string(text.size()) + " bytes is too long for writeUTF");
    writeU16(static_cast<std::uint16_t>(text.size()));
    writeUTFBytes(text);
}

std::string Bytes::readUTF() {
    const std::size_t start = position_;
    const std::uint16_t length = readU16();
    if (length > remaining()) {
        // The prefix has already been consumed, so step back before failing. With 5 bytes left and
        // a prefix of 10, only 3 remain after it; need(12) then throws from the starting position.
        position_ = start;
        need(std::size_t{length} + 2);
    }
    return readUTFBytes(length);
}

void Bytes::writeBytes(const Bytes& source) {
    if (&source == this) {
        // The write may reallocate the very bytes it copies.
        const std::vector<std::uint8_t> copy = source.bytes_;
        // Bytes A B C written onto themselves at position 1 become A A B C.
        writeBytes(copy.data(), copy.size());
        return;
    }
    writeBytes(source.bytes_.data(), source.bytes_.size());
}

void Bytes::writeBytes(const std::uint8_t* data, std::size_t length) {
    // Returning here means an empty write does not zero-fill up to a position beyond the end.
    if (length == 0) return;
    std::uint8_t* p = reserveWrite(length);
    std::memmove(p, data, length);
}

Bytes Bytes::readBytes(std::size_t length) {
    need(length);
    // The new buffer starts at position 0 in big-endian order; it does not inherit this one's
    // endian setting.
    Bytes out(bytes_.data() + position_, length);
    position_ += length;
    return out;
}

void Bytes::readBytes(std::uint8_t* out, std::size_t length) {
    need(length);
    if (length > 0) std::memcpy(out, bytes_.data() + position_, length);
    position_ += length;
}

void Bytes::writeAmf(const amf::Value& value) {
    if (position_ == bytes_.size()) {
        // Appending, the common case: encode in place and take a failed encoding back out.
        const std::size_t before = bytes_.size();
        try {
            amf::Amf3Writer(bytes_).write(value);
        } catch (...) {
            bytes_.resize(before);
            throw;
        }
        position_ = bytes_.size();
        return;
    }
    // Away from the end, the encoded length must be known before bytes are overwritten. Encoding
    // aside also leaves this buffer untouched if the writer throws.
    std::vector<std::uint8_t> encoded;
    amf::Amf3Writer(encoded).write(value);
    writeBytes(encoded.data(), encoded.size());
}

amf::Value Bytes::readAmf() {
    if (remaining() == 0) throw PlatformError("AMF3: no data at position " + std::to_string(position_));
    amf::Amf3Reader reader(bytes_.data() + position_, remaining());
    amf::Value v = reader.read();
    // Advances by what the reader consumed, so the next value can follow directly. If read throws,
    // this line is not reached and the position stays put.
    position_ += reader.position();
    return v;
}

namespace {

std::string lzmaMessage(lzma_ret r) {
    switch (r) {
    case LZMA_MEM_ERROR: return "out of memory";
    case LZMA_MEMLIMIT_ERROR: return "stream needs too much memory";
    case LZMA_FORMAT_ERROR: return "not an LZMA stream";
    case LZMA_OPTIONS_ERROR: return "unsupported LZMA options";
    case LZMA_DATA_ERROR: return "corrupt LZMA data";
    case LZMA_BUF_ERROR: return "LZMA data ends too early";
    default: return "LZMA error " + std::to_string(static_cast<int>(r));
    }
}

// Runs a prepared stream over all of input. Fails when the output would pass maxOutput.
std::vector<std::uint8_t> runLzma(lzma_stream& strm, const std::vector<std::uint8_t>& input,
                                  std::size_t maxOutput, const char* what) {
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[64 * 1024];
    strm.next_in = input.data();
    strm.avail_in = input.size();
    for (;;) {
        strm.next_out = chunk;
        strm.avail_out = sizeof chunk;
        // All the input is present from the start, so LZMA_FINISH is right on the first call, and
        // liblzma expects it to be repeated until the stream ends.
        const lzma_ret r = lzma_code(&strm, LZMA_FINISH);
        const std::size_t produced = sizeof chunk - strm.avail_out;
        // Tested before the chunk is appended, so out never grows past maxOutput.
        if (out.size() + produced > maxOutput) {
            lzma_end(&strm);
            throw PlatformError(std::string(what) + ": output exceeds " + std::to_string(maxOutput >> 20) + " MiB");
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (r == LZMA_STREAM_END) break;
        // LZMA_OK means there is more to do, so the loop goes round again. Truncated input ends
        // here too: once no progress is possible, liblzma reports LZMA_BUF_ERROR.
        if (r != LZMA_OK) {
            lzma_end(&strm);
            throw PlatformError(std::string(what) + ": " + lzmaMessage(r));
        }
    }
    // A decoder can reach the end of its stream with input left over; that counts as an error
    // rather than being dropped.
    const bool trailing = strm.avail_in != 0;
    lzma_end(&strm);
    if (trailing) throw PlatformError(std::string(what) + ": data follows the end of the LZMA stream");
    return out;
}

}  // namespace

void Bytes::lzmaCompress() {
    lzma_options_lzma options;
    // lzma_lzma_preset returns true on failure.
    if (lzma_lzma_preset(&options, 6)) throw PlatformError("lzmaCompress: preset 6 unavailable");
    lzma_stream strm = LZMA_STREAM_INIT;
    const lzma_ret r = lzma_alone_encoder(&strm, &options);
    if (r != LZMA_OK) throw PlatformError("lzmaCompress: " + lzmaMessage(r));
    // runLzma reads bytes_ while building a separate vector, and the assignment happens only once
    // it has succeeded. A throw therefore leaves the original contents and position in place.
    bytes_ = runLzma(strm, bytes_, bytes_.max_size(), "lzmaCompress");
    position_ = bytes_.size();
}

void Bytes::lzmaDecompress() {
    lzma_stream strm = LZMA_STREAM_INIT;
    // Preset 6 needs about 9 MiB to decode; the cap refuses streams built to exhaust memory.
    const lzma_ret r = lzma_alone_decoder(&strm, std::uint64_t{256} << 20);
    if (r != LZMA_OK) throw PlatformError("lzmaDecompress: " + lzmaMessage(r));
    bytes_ = runLzma(strm, bytes_, kMaxLzmaOutput, "lzmaDecompress");
    position_ = 0;
}

}  // namespace wk
