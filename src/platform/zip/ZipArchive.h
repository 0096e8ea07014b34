#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct zip;

namespace wk {

// Builds a zip archive in memory, every entry deflated. Entries keep the order they were added
// in; the bytes given are held until finish().
class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A name given twice raises PlatformError. Content that is compressed already (pictures)
    // is deflated at the fastest level, which costs a fraction and loses next to nothing.
    void add(const std::string& name, std::vector<std::uint8_t> bytes, bool compressedAlready = false);
    // The whole archive; the writer is empty afterwards.
    std::vector<std::uint8_t> finish();

private:
    struct Entry {
        std::string name;
        std::vector<std::uint8_t> bytes;
        bool fast = false;
    };
    std::vector<Entry> entries_;
};

// What the central directory says of one entry.
struct ZipEntryInfo {
    std::string name;
    std::uint64_t size = 0;  // declared size once inflated
    bool encrypted = false;
    bool folder = false;
    bool link = false;
};

// Reads a zip archive held in memory. The bytes must outlive the reader. Nothing in the archive
// is trusted: a damaged directory fails the constructor, and read() checks each entry's size and
// checksum. Every failure is a PlatformError.
class ZipReader {
public:
    explicit ZipReader(std::span<const std::uint8_t> bytes);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    std::size_t entryCount() const;
    ZipEntryInfo info(std::size_t index) const;
    // The entry of exactly this name (the first of several).
    std::optional<std::size_t> indexOf(const std::string& name) const;
    // The inflated bytes; fails unless they match the declared size and checksum.
    std::vector<std::uint8_t> read(std::size_t index) const;

private:
    zip* archive_ = nullptr;
};

}  // namespace wk
