/*
 * Packs a story into a zip of its two path lists and the files they name, and turns such a zip
 * into a new story. An import first checks and decodes what it needs in memory, then picks a free
 * name, writes the files and registers the story last. A failure before the writes leaves no story
 * files behind, and a later one calls removeStoryFolder. Results go out through the signals, while
 * the detailed reasons go to the message sink.
 */
#include "support/file/GameSupportFile.h"

#include "platform/bytes/Amf3.h"
#include "platform/core/PlatformError.h"
#include "platform/files/PathSafety.h"
#include "platform/text/Format.h"
#include "platform/text/Html.h"
#include "platform/zip/ZipArchive.h"
#include "support/file/PathListNames.h"
#include "support/file/ScopedStoryPath.h"

#include <cerrno>
#include <ctime>
#include <set>

using wk::amf::Value;

namespace {

const char* const kImportDamaged = "Fail to Import,\nPlease try another file.";
// Used when the chosen file could not be read, where another try may help; failures after the read
// use kImportDamaged.
const char* const kImportUnread = "Fail to import,\nPlease try again.";

// Each value gets its own writer, so an entry can be decoded without the others.
std::vector<std::uint8_t> encodeOne(const Value& value) {
    std::vector<std::uint8_t> out;
    wk::amf::Amf3Writer(out).write(value);
    return out;
}

// A damaged archive: the reason is for the log, the player sees one message.
struct Damaged : wk::PlatformError {
    using wk::PlatformError::PlatformError;
};

Value decodeEntry(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    try {
        wk::amf::Amf3Reader reader(bytes.data(), bytes.size());
        Value value = reader.read();
        // An entry must be exactly one value: if the value ends at byte 5 of 7, the entry is
        // refused.
        if (reader.position() != bytes.size()) throw Damaged(name + ": bytes after the value");
        return value;
    } catch (const Damaged&) {
        // Damaged is itself a PlatformError, so without this handler the one below would put the
        // entry name in front a second time.
        throw;
    } catch (const wk::PlatformError& e) {
        throw Damaged(name + ": " + e.message());
    }
}

// A stored path list: null stands for an empty list; anything else must be a dense array of
// plain file names, none of them a registry.
std::vector<std::string> listNames(const Value& list, const std::string& entry) {
    // buildStoryArchive writes null for a list that the story does not have.
    if (list.isNull()) return {};
    const wk::amf::Array* array = list.asArray();
    if (!array || !array->associative.empty()) throw Damaged(entry + " is no dense array");
    std::vector<std::string> names;
    for (const Value& item : array->dense) {
        const wk::amf::Text* name = item.asString();
        if (!name) throw Damaged(entry + " holds an entry that is no text");
        // A plain name keeps the later save inside the story's folder, and refusing registry names
        // keeps a listed file from replacing a list that was just imported.
        if (!wk::isPlainFileName(*name) || GameSupportFile::isRegistryName(*name))
            throw Damaged(entry + " names \"" + *name + "\", which is no plain file name");
        names.push_back(*name);
    }
    return names;
}

}  // namespace

void GameSupportFile::requestExportStory(const std::string& storyPath) {
    std::vector<std::uint8_t> archive;
    try {
        archive = buildStoryArchive(storyPath);
    } catch (const wk::PlatformError& e) {
        failExport.emit("Fail to export,\n" + wk::escapeHtml(e.message()));
        return;
    }
    doExport(std::move(archive), storyPath);
}

std::vector<std::uint8_t> GameSupportFile::buildStoryArchive(const std::string& storyPath) {
    ScopedStoryPath story(*this, storyPath);
    wk::ZipWriter zip;
    std::set<std::string> written;
    // The first entry under a name wins. The two lists go in first, so a list that names itself
    // adds nothing, and a name in both lists is stored as an AMF object.
    auto add = [&](const std::string& name, std::vector<std::uint8_t> bytes, bool picture = false) {
        if (written.insert(name).second) zip.add(name, std::move(bytes), picture);
    };

    // Uses loadObject, not loadUsableObject, so an unreadable file stops the export with an error
    // and is not set aside.
    const std::optional<Value> amfList = loadObject(getAmfPathRegPath());
    const std::optional<Value> pictureList = loadObject(getPicturePathRegPath());
    add(getAmfPathRegPath(), encodeOne(amfList ? *amfList : Value::null()));
    add(getPicturePathRegPath(), encodeOne(pictureList ? *pictureList : Value::null()));
    for (const std::string& name : pathListNames(amfList)) {
        if (written.count(name)) continue;
        const std::optional<Value> object = loadObject(name);
        add(name, encodeOne(object ? *object : Value::null()));
    }
    for (const std::string& name : pathListNames(pictureList)) {
        if (written.count(name)) continue;
        // A new buffer for each picture: loadObject leaves the buffer alone when the file is
        // missing, so a reused one could store the previous picture's bytes under this name. A
        // missing picture becomes an empty entry.
        wk::Bytes buffer;
        loadObject(name, buffer);
        add(name, std::move(buffer.vector()), true);
    }
    return zip.finish();
}

void GameSupportFile::requestImportStory() { doImport(); }

void GameSupportFile::doExport(std::vector<std::uint8_t>, const std::string&) { cancelExport.emit(); }

void GameSupportFile::doImport() { cancelImport.emit(); }

bool GameSupportFile::storyNameTaken(const std::string& name) {
    const Value registry = loadStory_a();
    return registry.asArray()->find(name) != nullptr;
}

void GameSupportFile::removeStoryFolder(const std::string&) {}

void GameSupportFile::doImportLoad(const wk::FsPath& file, const std::string& storyName) {
    // The read may complete before the constructor returns; the handle is dropped after.
    auto finished = std::make_shared<bool>(false);
    auto read = std::make_unique<wk::AsyncFileRead>(
        file, static_cast<std::size_t>(kMaxArchiveBytes), poster_,
        [this, storyName, finished](std::vector<std::uint8_t> bytes) {
            *finished = true;
            importRead_.reset();
            importStoryArchive(bytes, storyName);
        },
        [this, finished, file](const std::string& message, int errorID) {
            *finished = true;
            importRead_.reset();
            showMessage(wk::escapeHtml(file.native() + ": " + message));
            // A file too large to be a story archive is as damaged as a broken one.
            failImport.emit(errorID == EFBIG ? kImportDamaged : kImportUnread);
        });
    // If a callback has already run, its reset of importRead_ came before this assignment, and
    // storing the handle now would keep a finished read. The flag is shared because the callbacks
    // can outlive this call.
    if (!*finished) importRead_ = std::move(read);
}

bool GameSupportFile::importStoryArchive(std::span<const std::uint8_t> archive, const std::string& fileStem) {
    struct Entry {
        std::string name;
        std::optional<Value> object;  // none for a picture
        std::vector<std::uint8_t> bytes;
    };
    Value amfList;
    Value pictureList;
    std::vector<Entry> entries;
    try {
        if (!wk::isPlainFileName(fileStem)) throw Damaged("the story name is no plain folder name");
        if (archive.size() > kMaxArchiveBytes) throw Damaged("the archive is too large");
        const wk::ZipReader zip(archive);
        const std::size_t count = zip.entryCount();
        if (count > kMaxArchiveEntries) throw Damaged("the archive has too many entries");
        // Entries are looked up by name below, so a repeated name would make it unclear which one
        // is meant.
        std::set<std::string> seen;
        for (std::size_t i = 0; i < count; ++i) {
            if (!seen.insert(zip.info(i).name).second) throw Damaged("two entries share a name");
        }

        std::uint64_t declared = 0;
        // Finds an entry and adds its declared size to a running total before the entry is
        // inflated. With the limit at 256 MiB, entries of 200 and 100 MiB fail at the second one,
        // at 300.
        auto locate = [&](const std::string& name) {
            const std::optional<std::size_t> index = zip.indexOf(name);
            if (!index) throw Damaged("the entry \"" + name + "\" is missing");
            const wk::ZipEntryInfo info = zip.info(*index);
            if (info.encrypted || info.folder || info.link)
                throw Damaged("the entry \"" + name + "\" is no plain stored file");
            declared += info.size;
            if (declared > kMaxArchiveBytes) throw Damaged("the entries are too large");
            return *index;
        };
        const std::size_t amfIndex = locate(getAmfPathRegPath());
        const std::size_t pictureIndex = locate(getPicturePathRegPath());
        amfList = decodeEntry(zip.read(amfIndex), getAmfPathRegPath());
        pictureList = decodeEntry(zip.read(pictureIndex), getPicturePathRegPath());
        std::vector<std::pair<std::string, std::size_t>> wanted;
        std::set<std::string> listed;
        for (const std::string& name : listNames(amfList, getAmfPathRegPath())) {
            if (listed.insert(name).second) wanted.emplace_back(name, locate(name));
        }
        // Marks where the pictures start in `wanted`. AMF names a, b, a and picture names b, c
        // give a, b, c with amfCount 2, so only c is a picture; b stays an AMF object, as in the
        // export.
        const std::size_t amfCount = wanted.size();
        for (const std::string& name : listNames(pictureList, getPicturePathRegPath())) {
            if (listed.insert(name).second) wanted.emplace_back(name, locate(name));
        }
        // Everything is inflated and checked before the first write.
        entries.reserve(wanted.size());
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            Entry entry{wanted[i].first, std::nullopt, zip.read(wanted[i].second)};
            if (i < amfCount) {
                entry.object = decodeEntry(entry.bytes, entry.name);
                entry.bytes.clear();
            }
            entries.push_back(std::move(entry));
        }
    } catch (const std::exception& e) {  // a PlatformError, or no memory for a huge entry
        showMessage(wk::escapeHtml(fileStem + ".zip: " + e.what()));
        failImport.emit(kImportDamaged);
        return false;
    }

    ScopedStoryPath previous(*this, currentStoryPath());
    std::string name;
    try {
        name = fileStem;
        // With "foo" and "foo_1" taken, the loop ends with "foo_2".
        for (int n = 1; storyNameTaken(name); ++n) name = fileStem + "_" + std::to_string(n);
    } catch (const wk::PlatformError& e) {
        showMessage(wk::escapeHtml(e.message()));
        failImport.emit(kImportDamaged);
        return false;
    }

    bool ok = true;
    {
        ScopedStoryPath story(*this, name);
        // Nothing of the new story is replaced, so its files need no flush one by one.
        deferFlushes();
        // The lists are saved before the files they name. Each later save registers its path,
        // finds it already known in the list read from the new story, and so does not write the
        // list again.
        ok = saveObject(amfList, getAmfPathRegPath()) && saveObject(pictureList, getPicturePathRegPath());
        for (std::size_t i = 0; ok && i < entries.size(); ++i) {
            Entry& entry = entries[i];
            // A decoded null still counts as an object here, because the optional is set; only
            // pictures leave it empty.
            if (entry.object) {
                ok = saveObject(*entry.object, entry.name);
            } else {
                ok = saveObject(wk::Bytes(std::move(entry.bytes)), entry.name);
            }
        }
        // flushDeferred comes first in the condition so that it also runs after a failed save; the
        // other order would skip it and leave the deferral open.
        ok = flushDeferred() && ok;
    }
    if (ok) {
        try {
            // Registered only after the files are written and flushed, so a failed write leaves no
            // registry entry for the story.
            ok = registerStory(name, "", wk::Format::localDate(std::time(nullptr), "yyyy-MM-dd hh:mm:ss"));
        } catch (const wk::PlatformError& e) {
            showMessage(wk::escapeHtml(e.message()));
            ok = false;
        }
    }
    if (!ok) {
        // The name was free when chosen, so this removes the new story and not an older one. It
        // also runs when only the registration failed.
        removeStoryFolder(name);
        failImport.emit(kImportDamaged);
        return false;
    }
    successImport.emit("Success Imported");
    return true;
}
