#include "platform/zip/ZipArchive.h"

#include "platform/core/PlatformError.h"

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace wk {

namespace {

std::string errorText(zip_error_t* error) {
    const char* s = zip_error_strerror(error);
    return s ? s : "unknown zip error";
}

std::string archiveError(zip_t* archive) { return errorText(zip_get_error(archive)); }

struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

struct FileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

ZipWriter::ZipWriter() = default;
ZipWriter::~ZipWriter() = default;

void ZipWriter::add(const std::string& name, std::vector<std::uint8_t> bytes) {
    const bool taken = std::any_of(entries_.begin(), entries_.end(), [&name](const Entry& e) { return e.name == name; });
    if (taken) throw PlatformError("zip entry \"" + name + "\" is added twice");
    entries_.push_back({name, std::move(bytes)});
}

std::vector<std::uint8_t> ZipWriter::finish() {
    std::vector<Entry> entries = std::move(entries_);
    entries_.clear();

    zip_error_t error;
    zip_error_init(&error);
    SourcePtr target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target) throw PlatformError("cannot make a zip buffer: " + errorText(&error));
    zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    if (!archive) throw PlatformError("cannot start a zip archive: " + errorText(&error));
    // The archive would free the buffer on close; it is read afterwards.
    zip_source_keep(target.get());

    auto fail = [&archive](const std::string& what) {
        const std::string message = what + ": " + archiveError(archive);
        zip_discard(archive);
        throw PlatformError(message);
    };
    for (const Entry& entry : entries) {
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (!data) fail("cannot add zip entry \"" + entry.name + "\"");
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            fail("cannot add zip entry \"" + entry.name + "\"");
        }
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) < 0)
            fail("cannot deflate zip entry \"" + entry.name + "\"");
    }
    if (zip_close(archive) < 0) fail("cannot write the zip archive");

    if (zip_source_open(target.get()) < 0) throw PlatformError("cannot read the zip buffer");
    zip_source_seek(target.get(), 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target.get());
    zip_source_seek(target.get(), 0, SEEK_SET);
    std::vector<std::uint8_t> out(size > 0 ? static_cast<std::size_t>(size) : 0);
    const zip_int64_t got = out.empty() ? 0 : zip_source_read(target.get(), out.data(), out.size());
    zip_source_close(target.get());
    if (got != static_cast<zip_int64_t>(out.size())) throw PlatformError("cannot read the zip buffer");
    return out;
}

ZipReader::ZipReader(std::span<const std::uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    SourcePtr source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
    if (!source) throw PlatformError("cannot read the archive: " + errorText(&error));
    archive_ = zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_) throw PlatformError("not a readable zip archive: " + errorText(&error));
    static_cast<void>(source.release());  // the archive owns it now
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(archive_);
}

std::size_t ZipReader::entryCount() const {
    const zip_int64_t n = zip_get_num_entries(archive_, 0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

ZipEntryInfo ZipReader::info(std::size_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &st) < 0)
        throw PlatformError("zip entry " + std::to_string(index) + ": " + archiveError(archive_));
    ZipEntryInfo info;
    if (st.valid & ZIP_STAT_NAME) info.name = st.name;
    if (st.valid & ZIP_STAT_SIZE) info.size = st.size;
    if (st.valid & ZIP_STAT_ENCRYPTION_METHOD) info.encrypted = st.encryption_method != ZIP_EM_NONE;
    info.folder = !info.name.empty() && info.name.back() == '/';

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive_, index, 0, &system, &attributes) == 0) {
        if (system == ZIP_OPSYS_UNIX) {
            const mode_t mode = attributes >> 16;
            info.link = (mode & S_IFMT) == S_IFLNK;
            info.folder = info.folder || (mode & S_IFMT) == S_IFDIR;
        } else if (system == ZIP_OPSYS_DOS) {
            info.folder = info.folder || (attributes & 0x10) != 0;
        }
    }
    return info;
}

std::optional<std::size_t> ZipReader::indexOf(const std::string& name) const {
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) return std::nullopt;
    return static_cast<std::size_t>(index);
}

std::vector<std::uint8_t> ZipReader::read(std::size_t index) const {
    const ZipEntryInfo entry = info(index);
    std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(archive_, index, 0));
    if (!file) throw PlatformError("zip entry \"" + entry.name + "\" cannot be opened: " + archiveError(archive_));
    // One byte more than declared shows an entry that inflates beyond its size.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(entry.size) + 1);
    std::size_t filled = 0;
    while (filled < out.size()) {
        const zip_int64_t got = zip_fread(file.get(), out.data() + filled, out.size() - filled);
        if (got < 0)
            throw PlatformError("zip entry \"" + entry.name + "\" is damaged: " +
                                errorText(zip_file_get_error(file.get())));
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled != entry.size)
        throw PlatformError("zip entry \"" + entry.name + "\" inflates to " + (filled > entry.size ? "more" : "fewer") +
                            " bytes than its declared " + std::to_string(entry.size));
    out.resize(filled);
    return out;
}

}  // namespace wk
