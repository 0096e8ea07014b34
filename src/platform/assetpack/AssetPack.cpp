/*
 * Opens an asset pack, checks its whole index up front, and later serves entry bytes by name.
 * AssetPack::open walks the index once through IndexReader, filling a list of names in file order
 * and a map from name to offset and size. Lookups then go through find, and read fetches the data
 * from the descriptor that the pack keeps open until its destructor. Because open has checked each
 * range against the file size, read uses offsets without checking them again.
 */
#include "platform/assetpack/AssetPack.h"

#include "platform/assetpack/AssetPackFormat.h"
#include "platform/core/PlatformError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wk {

namespace {

// Reads exactly size bytes at offset; false on a short read.
bool readAt(int fd, std::uint64_t offset, void* out, std::size_t size) {
    auto* dst = static_cast<unsigned char*>(out);
    while (size > 0) {
        // pread takes its own offset and leaves the descriptor's position alone, so reads through
        // one descriptor do not disturb each other.
        const ssize_t n = ::pread(fd, dst, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // Zero means end of file, which counts as failure here because bytes are still wanted.
        if (n <= 0) return false;
        dst += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::uint64_t littleEndian(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    // Starts at the last, most significant byte: 02 01 gives 0x01, then 0x0102.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Sequential reader over the index, failing with the pack's name on truncation.
class IndexReader {
public:
    IndexReader(int fd, std::uint64_t fileSize, const std::string& path)
        : fd_(fd), fileSize_(fileSize), path_(path) {}

    void bytes(void* out, std::size_t size) {
        // The size check comes first, so running past the end is reported without touching the
        // file. A size of zero passes and reads nothing.
        if (offset_ + size > fileSize_ || !readAt(fd_, offset_, out, size)) {
            throw PlatformError("asset pack \"" + path_ + "\" is truncated in its index");
        }
        offset_ += size;
    }
    std::uint64_t number(int size) {
        // Holds the widest integer in the format, so size must not exceed 8.
        unsigned char buf[8];
        bytes(buf, static_cast<std::size_t>(size));
        return littleEndian(buf, size);
    }
    std::uint64_t offset() const { return offset_; }

private:
    int fd_;
    std::uint64_t fileSize_;
    const std::string& path_;
    std::uint64_t offset_ = 0;
};

}  // namespace

std::unique_ptr<AssetPack> AssetPack::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw PlatformError("cannot open asset pack \"" + path + "\": " + std::strerror(err), err);
    }
    // From here the pack owns fd, so the throws below close it through the destructor.
    std::unique_ptr<AssetPack> pack(new AssetPack(path, fd));

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        throw PlatformError("cannot stat asset pack \"" + path + "\": " + std::strerror(err), err);
    }
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);

    IndexReader in(fd, fileSize, path);
    char magic[assetpack_format::kMagic.size()];
    in.bytes(magic, sizeof magic);
    if (std::string_view(magic, sizeof magic) != assetpack_format::kMagic) {
        throw PlatformError("\"" + path + "\" is not an asset pack (bad magic)");
    }
    const auto count = in.number(4);
    // Checked before the reserve calls, so a damaged count cannot demand a huge allocation.
    if (count > assetpack_format::kMaxEntries) {
        throw PlatformError("asset pack \"" + path + "\" claims too many entries");
    }
    pack->names_.reserve(count);
    pack->entries_.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto nameLength = static_cast<std::size_t>(in.number(2));
        std::string name(nameLength, '\0');
        in.bytes(name.data(), nameLength);
        Entry entry;
        entry.offset = in.number(8);
        entry.size = in.number(8);
        // Runs after the full entry is read; the two-byte length allows up to 65535, but longer
        // names than the format permits are refused here.
        if (!assetpack_format::isValidName(name)) {
            throw PlatformError("asset pack \"" + path + "\" holds an invalid entry name");
        }
        // Written as a subtraction because offset + size could wrap around. In a 100-byte file,
        // offset 90 with size 20 fails since 20 > 10.
        if (entry.offset > fileSize || entry.size > fileSize - entry.offset) {
            throw PlatformError("asset pack \"" + path + "\": entry \"" + name + "\" lies outside the file");
        }
        // The map gets a copy of the name, which leaves the original free to be moved into names_
        // below.
        if (!pack->entries_.emplace(name, entry).second) {
            throw PlatformError("asset pack \"" + path + "\" holds \"" + name + "\" twice");
        }
        pack->names_.push_back(std::move(name));
    }
    return pack;
}

AssetPack::AssetPack(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

AssetPack::~AssetPack() {
    if (fd_ >= 0) ::close(fd_);
}

const AssetPack::Entry* AssetPack::find(std::string_view name) const {
    const auto it = entries_.find(std::string(name));
    return it == entries_.end() ? nullptr : &it->second;
}

bool AssetPack::contains(std::string_view name) const { return find(name) != nullptr; }

std::optional<std::uint64_t> AssetPack::sizeOf(std::string_view name) const {
    const Entry* entry = find(name);
    if (!entry) return std::nullopt;
    return entry->size;
}

std::optional<std::vector<std::uint8_t>> AssetPack::read(std::string_view name) const {
    const Entry* entry = find(name);
    if (!entry) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry->size));
    // An empty entry yields an empty vector, not nullopt, and needs no read.
    if (!bytes.empty() && !readAt(fd_, entry->offset, bytes.data(), bytes.size())) {
        throw PlatformError("cannot read \"" + std::string(name) + "\" from asset pack \"" + path_ + "\"");
    }
    return bytes;
}

}  // namespace wk
