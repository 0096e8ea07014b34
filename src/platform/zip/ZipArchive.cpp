/*
 * Writes and reads zip archives in memory through libzip. The writer collects entries, deflates
 * them on a few threads, and then gives libzip the finished streams through a callback source, so
 * closing the archive copies data instead of compressing it. The reader opens the caller's bytes
 * in place and looks entries up by index. Most of the care goes into ownership: libzip takes over
 * a source only when the call receiving it succeeds, so failure paths release what is still held
 * here.
 */
#include "platform/zip/ZipArchive.h"

#include "platform/core/PlatformError.h"

#include <zip.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace wk {

namespace {

std::string errorText(zip_error_t* error) {
    // The pointer belongs to the error object, so the text is copied into a string before that
    // object can go away.
    const char* s = zip_error_strerror(error);
    return s ? s : "unknown zip error";
}

std::string archiveError(zip_t* archive) { return errorText(zip_get_error(archive)); }

// zip_source_free() gives up one reference; the source itself goes with the last one.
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

void ZipWriter::add(const std::string& name, std::vector<std::uint8_t> bytes, bool compressedAlready) {
    // The check comes before the entry is stored, so a refused name leaves the writer as it was.
    const bool taken = std::any_of(entries_.begin(), entries_.end(), [&name](const Entry& e) { return e.name == name; });
    if (taken) throw PlatformError("zip entry \"" + name + "\" is added twice");
    entries_.push_back({name, std::move(bytes), compressedAlready});
}

namespace {

// One entry deflated ahead of the archive (raw deflate, as zip stores it).
struct Deflated {
    std::vector<std::uint8_t> data;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    // Empty on success. Workers report failure here because an exception leaving a thread function
    // would end the program.
    std::string error;
};

Deflated deflateEntry(const std::vector<std::uint8_t>& bytes, bool fast) {
    Deflated out;
    out.size = bytes.size();
    // The checksum covers the bytes before compression, as zip requires.
    out.crc = static_cast<std::uint32_t>(
        ::crc32_z(::crc32_z(0, nullptr, 0), bytes.data(), bytes.size()));
    z_stream z{};
    // A negative window size asks for raw deflate with a 32 KB window and no zlib header or
    // trailer; zip keeps the size and checksum in its own records.
    if (deflateInit2(&z, fast ? 1 : Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        out.error = "cannot start deflate";
        return out;
    }
    // deflateBound() gives room for the worst case, so one call with Z_FINISH can complete the
    // stream. The buffer is then cut to the length written.
    out.data.resize(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data.data();
    z.avail_out = static_cast<uInt>(out.data.size());
    const int rc = deflate(&z, Z_FINISH);
    out.data.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) out.error = "deflate did not finish";
    return out;
}

// A source that hands libzip an entry deflated already, so it is written as it is.
struct DeflatedSource {
    // Not owned. libzip reads through it during zip_close(), so the deflated entries must live
    // until then.
    const Deflated* entry;
    std::size_t position = 0;
    zip_error_t error;
};

// libzip drives this with commands: it asks for the stat, opens, reads until 0 comes back, closes,
// and finally frees. Opening rewinds the position, so the entry can be read again.
zip_int64_t deflatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* s = static_cast<DeflatedSource*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN: s->position = 0; return 0;
        case ZIP_SOURCE_READ: {
            // At the end of the data n is 0, which libzip takes as the end of the source.
            const std::size_t n = std::min<std::size_t>(length, s->entry->data.size() - s->position);
            std::memcpy(data, s->entry->data.data() + s->position, n);
            s->position += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            // Naming deflate as the method, along with both sizes and the checksum, tells libzip
            // that the bytes are compressed already.
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                        ZIP_STAT_ENCRYPTION_METHOD;
            st->size = s->entry->size;
            st->comp_size = s->entry->data.size();
            st->comp_method = ZIP_CM_DEFLATE;
            st->encryption_method = ZIP_EM_NONE;
            st->crc = s->entry->crc;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, length);
        // The state is deleted here, when libzip lets go of the source; nobody else may delete it
        // once the source exists.
        case ZIP_SOURCE_FREE:
            zip_error_fini(&s->error);
            delete s;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// Deflates every entry on a few workers; the archive itself is then only copied together.
std::vector<Deflated> deflateAll(const std::vector<std::vector<std::uint8_t>*>& bytes, const std::vector<bool>& fast) {
    // The results are sized before the threads start and each index is handed out once, so workers
    // write to separate elements without a lock.
    std::vector<Deflated> out(bytes.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < bytes.size(); i = next++) out[i] = deflateEntry(*bytes[i], fast[i]);
    };
    // At most 4 workers, no more than the cores, and one for every four entries: 6 entries give 1
    // worker, 40 entries on 8 cores give 4. hardware_concurrency() may return 0, hence the lower
    // bound.
    const std::size_t workers = std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()),
                                                       std::max<std::size_t>(1, bytes.size() / 4)});
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread is a worker too.
    for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    // The workers use locals of this function by reference, so they must end before it returns.
    for (std::thread& t : threads) t.join();
    return out;
}

}  // namespace

std::vector<std::uint8_t> ZipWriter::finish() {
    // Taking the entries out first leaves the writer empty even when something below throws.
    std::vector<Entry> entries = std::move(entries_);
    entries_.clear();
    // libzip writes nothing at all for no entries; an empty archive is its end record alone.
    if (entries.empty()) {
        std::vector<std::uint8_t> end(22, 0);
        end[0] = 0x50;
        end[1] = 0x4b;
        end[2] = 0x05;
        end[3] = 0x06;
        return end;
    }
    std::vector<std::vector<std::uint8_t>*> bytes;
    std::vector<bool> fast;
    for (Entry& e : entries) {
        // These pointers lead into entries, which must not grow or shrink while they are in use.
        bytes.push_back(&e.bytes);
        fast.push_back(e.fast);
    }
    const std::vector<Deflated> deflated = deflateAll(bytes, fast);
    // Failures are raised here, back on the calling thread; with several, the first in entry order
    // is reported.
    for (std::size_t i = 0; i < deflated.size(); ++i) {
        if (!deflated[i].error.empty())
            throw PlatformError("cannot deflate zip entry \"" + entries[i].name + "\": " + deflated[i].error);
    }

    zip_error_t error;
    zip_error_init(&error);
    SourcePtr target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target) throw PlatformError("cannot make a zip buffer: " + errorText(&error));
    // Until this succeeds target holds the sole reference, and a throw frees the buffer through
    // it.
    zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    if (!archive) throw PlatformError("cannot start a zip archive: " + errorText(&error));
    // The archive would free the buffer on close; it is read afterwards.
    zip_source_keep(target.get());

    auto fail = [&archive](const std::string& what) {
        // The message is read before zip_discard(), which destroys the archive and its error with
        // it.
        const std::string message = what + ": " + archiveError(archive);
        zip_discard(archive);
        throw PlatformError(message);
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* state = new DeflatedSource{&deflated[i], 0, {}};
        zip_error_init(&state->error);
        zip_source_t* data = zip_source_function(archive, deflatedSource, state);
        // Without a source libzip has not taken the state, so it is deleted by hand. Once the
        // source exists, freeing that deletes the state through ZIP_SOURCE_FREE.
        if (!data) {
            zip_error_fini(&state->error);
            delete state;
            fail("cannot add zip entry \"" + entries[i].name + "\"");
        }
        if (zip_file_add(archive, entries[i].name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(data);
            fail("cannot add zip entry \"" + entries[i].name + "\"");
        }
    }
    // The entries are read and written here, not when they are added. A failed close leaves the
    // archive open, so fail() can still take its error and discard it.
    if (zip_close(archive) < 0) fail("cannot write the zip archive");

    if (zip_source_open(target.get()) < 0) throw PlatformError("cannot read the zip buffer");
    // The length is found by seeking to the end and asking for the position, then going back to
    // read from the start.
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
    // libzip takes no bytes for an empty archive; an empty file is none.
    if (bytes.empty()) throw PlatformError("not a zip archive: the file is empty");
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes; it reads them where they are for as long as the
    // archive is open.
    SourcePtr source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
    if (!source) throw PlatformError("cannot read the archive: " + errorText(&error));
    archive_ = zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // The source still belongs to the smart pointer here, so throwing releases it.
    if (!archive_) throw PlatformError("not a readable zip archive: " + errorText(&error));
    static_cast<void>(source.release());  // the archive owns it now
}

ZipReader::~ZipReader() {
    // Discarding closes the archive without writing anything back.
    if (archive_) zip_discard(archive_);
}

std::size_t ZipReader::entryCount() const {
    const zip_int64_t n = zip_get_num_entries(archive_, 0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

ZipEntryInfo ZipReader::info(std::size_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    // Raw names come back as the bytes stored in the archive, without conversion. indexOf()
    // compares in the same way, so a name from here can be looked up there.
    if (zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &st) < 0)
        throw PlatformError("zip entry " + std::to_string(index) + ": " + archiveError(archive_));
    ZipEntryInfo info;
    // libzip flags which fields it filled in; the others keep their defaults.
    if (st.valid & ZIP_STAT_NAME) info.name = st.name;
    if (st.valid & ZIP_STAT_SIZE) info.size = st.size;
    if (st.valid & ZIP_STAT_ENCRYPTION_METHOD) info.encrypted = st.encryption_method != ZIP_EM_NONE;
    info.folder = !info.name.empty() && info.name.back() == '/';

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive_, index, 0, &system, &attributes) == 0) {
        if (system == ZIP_OPSYS_UNIX) {
            // Unix archives keep the file mode in the upper 16 bits. 0xA1FF0000 gives 0xA1FF,
            // whose type bits 0xA000 mean a symbolic link.
            const mode_t mode = attributes >> 16;
            info.link = (mode & S_IFMT) == S_IFLNK;
            info.folder = info.folder || (mode & S_IFMT) == S_IFDIR;
        } else if (system == ZIP_OPSYS_DOS) {
            // 0x10 is the DOS directory attribute; it marks folders whose names lack the trailing
            // slash.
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
    // zip_fread() may return fewer bytes than asked for, so reading goes on until the end or a
    // full buffer. With 5 bytes declared the buffer holds 6: reaching 6 means too many, stopping
    // at 3 too few.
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
    // Drops the spare byte.
    out.resize(filled);
    return out;
}

}  // namespace wk
