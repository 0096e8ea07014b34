#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wk {

// One entry of a folder listing.
struct FsEntry {
    std::string name;
    bool isFolder = false;
};

// A path on the local file system. Every operation is synchronous; failures raise
// PlatformError whose message carries the OS message and whose errorID is the errno.
// What tells one version of a file from another without reading it.
struct FsStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FsStamp&) const = default;
};

class FsPath {
public:
    FsPath() = default;
    explicit FsPath(std::string native);

    // Appends a relative path written with "/" separators; empty parts are skipped. No check
    // is made that the result stays below this path: callers confine it with isInside.
    FsPath resolve(std::string_view relative) const;

    bool exists() const;  // an entry of any kind; a link counts itself, wherever it points
    bool isFolder() const;
    bool isLink() const;
    // The entry's stamp (a link's target's), or none when there is nothing there.
    std::optional<FsStamp> stamp() const;
    std::string name() const;       // the last part, "" for a root
    std::string extension() const;  // the text after the last "." of name(), "" when none
    FsPath parent() const;
    const std::string& native() const { return native_; }

    // The entries of this folder, sorted by name (byte order, so case-sensitive).
    std::vector<FsEntry> list() const;

    void makeFolder() const;  // with missing parents; an existing folder is fine
    void removeFile() const;  // a file or an empty folder; missing is an error
    void removeTree() const;  // a folder with everything in it (links are removed, not followed)
    // Moves this entry (a link itself, not what it points to) to target, in one step.
    void renameTo(const FsPath& target) const;

    // The whole file. Files longer than maxBytes are refused before anything is read.
    std::vector<std::uint8_t> readBytes(std::size_t maxBytes = kDefaultMaxRead) const;

    // Replaces the file whole: missing folders are made, the bytes go to a temporary file in
    // the same folder (named kTemporaryPrefix + six characters), which is then renamed over
    // this path. On failure the old file stays. The bytes are flushed before they replace an
    // existing file; a new file replaces nothing and is left to the system's write-back.
    void writeBytes(std::span<const std::uint8_t> bytes) const { writeBytes(bytes, true); }
    // Without the flush the new file may not survive a crash until flush() is called; for many
    // new files made durable together, which costs far fewer disk commits than one by one.
    void writeBytes(std::span<const std::uint8_t> bytes, bool flush) const;
    // Writes this file's (or folder's) data and entry to the disk.
    void flush() const;
    // Flushes many files: their write-back starts together, so the flushes that follow share
    // the file system's commits instead of waiting for one each.
    static void flushAll(const std::vector<FsPath>& paths);

    bool operator==(const FsPath&) const = default;

    static constexpr std::size_t kDefaultMaxRead = std::size_t{256} << 20;
    static constexpr const char* kTemporaryPrefix = ".wk-write-";

private:
    std::string native_;
};

}  // namespace wk
