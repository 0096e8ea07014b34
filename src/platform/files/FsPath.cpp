/*
 * Wraps POSIX calls and std::filesystem behind a path value that holds only its text, so each
 * operation looks at the disk afresh. Operations that act on files throw a PlatformError with the
 * system's error code, while the queries answer false or none instead. Writing is the most
 * order-dependent part: fill a temporary file, set its mode, flush if needed, close, then rename.
 * Small guard objects close descriptors and delete leftovers when a step throws.
 */
#include "platform/files/FsPath.h"

#include "platform/core/PlatformError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace wk {

namespace fs = std::filesystem;

namespace {

// The code comes in as an argument, so errno is read before the string work here can change it.
[[noreturn]] void failErrno(const char* what, int err) {
    throw PlatformError(std::string(what) + ": " + std::strerror(err), err);
}

[[noreturn]] void failCode(const char* what, const std::error_code& ec) {
    throw PlatformError(std::string(what) + ": " + ec.message(), ec.value());
}

// Closes the descriptor on every exit path.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }

    int get() const { return fd_; }
    // Closes now, so that a failing close (a lost delayed write) can be reported.
    int close() {
        const int rc = ::close(fd_);
        // Cleared even when the close fails, so the destructor does not close a number that may
        // already belong to another file.
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// Removes the temporary file unless the rename has consumed it.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    const std::string& path() const { return path_; }
    // An empty path tells the destructor that there is nothing to unlink.
    void release() { path_.clear(); }

private:
    std::string path_;
};

// A write may take fewer bytes than asked, so the loop advances by what was accepted: if 4096 of
// 10000 go out, 5904 remain. An interrupted call is simply repeated.
void writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            failErrno("cannot write", errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

FsPath::FsPath(std::string native) : native_(std::move(native)) {}

// Only non-empty parts are added, so "/x" with "a//b/" gives "/x/a/b", and a leading slash does
// not restart at the root. Parts such as ".." are appended as they stand.
FsPath FsPath::resolve(std::string_view relative) const {
    std::string out = native_;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        if (end > start) {
            if (out.empty() || out.back() != '/') out += '/';
            out.append(relative.substr(start, end - start));
        }
        start = end + 1;
    }
    return FsPath(std::move(out));
}

bool FsPath::exists() const {
    std::error_code ec;
    // An error leaves the status unknown, which counts as not existing.
    return fs::exists(fs::symlink_status(native_, ec));
}

bool FsPath::isFolder() const {
    std::error_code ec;
    // Follows links, so a link to a folder is a folder too.
    return fs::is_directory(fs::status(native_, ec));
}

bool FsPath::isLink() const {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(native_, ec));
}

std::optional<FsStamp> FsPath::stamp() const {
    struct stat st {};
    // Any failure gives none, including a folder on the way that may not be searched.
    if (::stat(native_.c_str(), &st) != 0) return std::nullopt;
    FsStamp s;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and the remainder join into one count: 2 s and 5 ns give 2000000005.
    s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return s;
}

void FsPath::renameTo(const FsPath& target) const {
    if (::rename(native_.c_str(), target.native_.c_str()) != 0) failErrno("cannot rename", errno);
}

// Trailing slashes are ignored, so "a/b/" gives "b".
std::string FsPath::name() const {
    std::string_view s = native_;
    while (s.size() > 1 && s.back() == '/') s.remove_suffix(1);
    if (s == "/") return {};
    const std::size_t slash = s.rfind('/');
    return std::string(slash == std::string_view::npos ? s : s.substr(slash + 1));
}

std::string FsPath::extension() const {
    // Working on the name alone keeps dots in folder names out of it. A leading dot counts, so
    // ".profile" gives "profile".
    const std::string n = name();
    const std::size_t dot = n.rfind('.');
    return dot == std::string::npos ? std::string() : n.substr(dot + 1);
}

// Works on the text alone, without looking at the disk. A bare name such as "a" has the empty path
// as parent, which writeBytes() takes as the current folder.
FsPath FsPath::parent() const {
    fs::path p = fs::path(native_).lexically_normal();
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();  // "a/b/" names "a/b"
    return FsPath(p.parent_path().string());
}

std::vector<FsEntry> FsPath::list() const {
    std::error_code ec;
    fs::directory_iterator it(native_, ec);
    if (ec) failCode("cannot list folder", ec);
    std::vector<FsEntry> entries;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) failCode("cannot list folder", ec);
        std::error_code statEc;
        // An entry whose type cannot be read is listed as not being a folder, so one bad entry
        // does not fail the listing.
        entries.push_back({it->path().filename().string(), it->is_directory(statEc)});
    }
    // A failed increment turns the iterator into the end one and leaves the loop, so its error is
    // picked up here.
    if (ec) failCode("cannot list folder", ec);
    std::sort(entries.begin(), entries.end(),
              [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
    return entries;
}

void FsPath::makeFolder() const {
    std::error_code ec;
    fs::create_directories(native_, ec);
    if (ec) failCode("cannot make folder", ec);
    // Looks at the result as well as the error code, so something else standing at the path is
    // reported as ENOTDIR.
    if (!isFolder()) failErrno("cannot make folder", ENOTDIR);
}

void FsPath::removeFile() const {
    std::error_code ec;
    if (!fs::remove(native_, ec)) {
        if (ec) failCode("cannot remove", ec);
        // Removing a missing entry returns false without an error code, so ENOENT is supplied
        // here.
        failErrno("cannot remove", ENOENT);
    }
}

void FsPath::removeTree() const {
    std::error_code ec;
    const std::uintmax_t count = fs::remove_all(native_, ec);
    if (ec) failCode("cannot remove folder", ec);
    // A count of zero means that nothing was there to remove.
    if (count == 0) failErrno("cannot remove folder", ENOENT);
}

std::vector<std::uint8_t> FsPath::readBytes(std::size_t maxBytes) const {
    FileDescriptor fd(::open(native_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) failErrno("cannot open for reading", errno);

    struct stat st {};
    // Asks the open descriptor, not the path, so the checks apply to the very file being read.
    if (::fstat(fd.get(), &st) != 0) failErrno("cannot read", errno);
    // Opening a folder read-only succeeds, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) failErrno("cannot read", EISDIR);
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        throw PlatformError("file is larger than " + std::to_string(maxBytes) + " bytes", EFBIG);

    // The reported size is only a first guess, and reading goes on until the end of the file. A
    // file that reports 0 but has content starts with a 4096-byte buffer, which then doubles up to
    // the cap.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    for (;;) {
        // The file may grow while it is read; keep to the cap whatever it does.
        if (filled == bytes.size()) {
            if (bytes.size() >= maxBytes) {
                // With the buffer at the cap, one more byte tells a file of exactly maxBytes,
                // which is accepted, from a longer one.
                std::uint8_t probe = 0;
                const ssize_t extra = ::read(fd.get(), &probe, 1);
                if (extra > 0)
                    throw PlatformError("file is larger than " + std::to_string(maxBytes) + " bytes", EFBIG);
                break;
            }
            bytes.resize(std::min(maxBytes, std::max<std::size_t>(bytes.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            failErrno("cannot read", errno);
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    // Cuts off the unused tail left by growth or by a file that shrank meanwhile.
    bytes.resize(filled);
    return bytes;
}

void FsPath::writeBytes(std::span<const std::uint8_t> bytes, bool flush) const {
    const FsPath folder = parent();
    if (!folder.native().empty()) folder.makeFolder();

    // The temporary file shares the target's folder because a rename cannot cross file systems.
    std::string pattern = (folder.native().empty() ? std::string(".") : folder.native()) + "/" + kTemporaryPrefix + "XXXXXX";
    // Replaces the X characters in pattern with the chosen name, so the guard below must be built
    // after this call.
    const int rawFd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (rawFd < 0) failErrno("cannot create temporary file", errno);
    FileDescriptor fd(rawFd);
    TemporaryFile temporary(pattern);

    // Keep the permissions of the file being replaced; new files get the usual 0644.
    struct stat old {};
    const bool replacing = ::stat(native_.c_str(), &old) == 0;
    const mode_t mode = replacing && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0644;
    // mkostemp() creates the file for its owner only, so the mode is set before the file appears
    // under its final name.
    if (::fchmod(fd.get(), mode) != 0) failErrno("cannot write", errno);

    writeAll(fd.get(), bytes.data(), bytes.size());
    // The bytes reach the disk before they replace a file, so a crash leaves the old file or
    // the new one. A new file replaces nothing: it waits for the system's own write-back
    // (a level start makes thousands, and a flush each would take minutes).
    if (flush && replacing && ::fsync(fd.get()) != 0) failErrno("cannot write", errno);
    // Closed before the rename, so that a write error reported only now still leaves the old file
    // in place.
    if (fd.close() != 0) failErrno("cannot write", errno);

    if (::rename(temporary.path().c_str(), native_.c_str()) != 0) failErrno("cannot replace file", errno);
    // After the rename the temporary name is no longer ours, so the destructor must not unlink it.
    temporary.release();
}

// Works in three passes: start write-back for each file, wait for the data, then fsync each. The
// range calls only speed things up, so their results are ignored and fsync() decides success. All
// descriptors stay open together, so the list must fit the process's limit. The first failure
// throws and leaves the remaining files without their fsync.
void FsPath::flushAll(const std::vector<FsPath>& paths) {
    // FileDescriptor can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<FileDescriptor>> open;
    open.reserve(paths.size());
    for (const FsPath& p : paths) {
        open.push_back(std::make_unique<FileDescriptor>(::open(p.native().c_str(), O_RDONLY | O_CLOEXEC)));
        if (open.back()->get() < 0) failErrno("cannot open for flushing", errno);
        ::sync_file_range(open.back()->get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    // With every file's data on the disk, the first flush commits what all of them changed.
    for (const auto& fd : open)
        ::sync_file_range(fd->get(), 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    for (const auto& fd : open) {
        if (::fsync(fd->get()) != 0) failErrno("cannot flush", errno);
    }
}

void FsPath::flush() const {
    // Read-only access is enough for fsync(), and it lets folders be opened too.
    FileDescriptor fd(::open(native_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) failErrno("cannot open for flushing", errno);
    if (::fsync(fd.get()) != 0) failErrno("cannot flush", errno);
}

}  // namespace wk
