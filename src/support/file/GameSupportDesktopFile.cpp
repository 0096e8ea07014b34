/*
 * Turns a file name into a path on disk and loads, saves, sets aside or deletes what lies there.
 * Loads and saves first run openCurrentStory, then resolve, which joins the current story path and
 * the name and reports a refusal as text in problem; a load throws that text, a save shows it and
 * returns false. When the disk has no such file, a load falls back to the embedded one. The
 * current story path is shared state, so steps that must work in the game folder itself clear it
 * for a scope with ScopedStoryPath.
 */
#include "support/file/GameSupportDesktopFile.h"

#include "platform/bytes/Amf3.h"
#include "platform/core/PlatformError.h"
#include "platform/files/PathSafety.h"
#include "platform/text/Html.h"
#include "support/file/ScopedStoryPath.h"

#include <algorithm>
#include <vector>

using wk::amf::Value;

namespace {

const char* const kWriteFailure = "Oops!\nCann't write to file:\n";

// A refused name may hold NUL, which would cut the error text short.
std::string printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\0') {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return out;
}

// Puts the path in front of the cause and carries the error id along, so rewrapping an error does
// not lose its number.
wk::PlatformError readError(const std::string& shownPath, const std::string& cause, int errorID = 0) {
    return wk::PlatformError(shownPath + GameSupportFile::READ_FAILURE + cause, errorID);
}

// Exactly one AMF3 value and nothing after it.
Value decodeOne(const std::vector<std::uint8_t>& bytes) {
    wk::amf::Amf3Reader reader(bytes.data(), bytes.size());
    Value value = reader.read();
    // A 12-byte file whose value ends after 10 bytes is refused with offset 10, although the value
    // itself could be decoded.
    if (reader.position() != bytes.size())
        throw wk::PlatformError("unexpected bytes after the value at offset " + std::to_string(reader.position()));
    return value;
}

}  // namespace

GameSupportDesktopFile::GameSupportDesktopFile(GameSupport* gameSupport, const IEmbedFileList* embedFileList,
                                               std::string gameUniqueName, wk::FsPath documentsRoot)
    : GameSupportFile(gameSupport, embedFileList) {
    // Checked before the folder is built, because every later isInside test takes gameFolder_ as
    // its base.
    if (!wk::isPlainFileName(gameUniqueName))
        throw wk::PlatformError("game unique name \"" + gameUniqueName + "\" is not a plain folder name");
    gameFolder_ = documentsRoot.resolve(DISK_DIR).resolve(gameUniqueName);
}

GameSupportDesktopFile::Resolved GameSupportDesktopFile::resolve(const std::string& path) const {
    const std::optional<std::string>& story = currentStoryPath();
    const bool inStory = story && !story->empty();

    Resolved r;
    // Built before the checks so that a refusal can still name the file: story "a" and path "b"
    // end in "/a/b", no story in "/b".
    r.shownPath = printable(gameFolder_.native() + (inStory ? "/" + *story : std::string()) + "/" + path);
    if (inStory && !wk::isPlainFileName(*story)) {
        r.problem = "the story name is not a plain folder name";
        return r;
    }
    if (!wk::isPlainFileName(path)) {
        r.problem = "the file name is not a plain file name";
        return r;
    }
    r.file = inStory ? gameFolder_.resolve(*story).resolve(path) : gameFolder_.resolve(path);
    // A link inside the game folder must not carry a file out of it.
    if (!wk::isInside(gameFolder_, r.file)) r.problem = "the file lies outside the game folder";
    return r;
}

void GameSupportDesktopFile::openCurrentStory() {
    const std::optional<std::string>& story = currentStoryPath();
    // No story and an empty story path share the key "", which stands for the game folder.
    const std::string key = story ? *story : std::string();
    // The key is entered before the work starts, so a clean-up that fails or is refused still
    // counts as done for this store.
    if (!openedStories_.insert(key).second) return;
    if (!key.empty() && !wk::isPlainFileName(key)) return;

    const wk::FsPath folder = key.empty() ? gameFolder_ : gameFolder_.resolve(key);
    if (!key.empty() && folder.isLink() && !wk::isInside(gameFolder_, folder)) {
        // With no current story, key is looked up directly in the game folder, so setAside moves
        // the story's own entry and not a file below it.
        ScopedStoryPath inGameFolder(*this, std::nullopt);
        setAside(key, printable(folder.native()) + READ_FAILURE + "the story folder is a link out of the game folder");
        return;
    }
    if (!folder.isFolder() || !wk::isInside(gameFolder_, folder)) return;
    try {
        for (const wk::FsEntry& entry : folder.list()) {
            // Folders are passed over, so cleaning the game folder leaves each story's leftovers
            // until that story is opened.
            if (!entry.isFolder && entry.name.starts_with(wk::FsPath::kTemporaryPrefix))
                folder.resolve(entry.name).removeFile();
        }
    } catch (const wk::PlatformError&) {
        // A leftover that cannot go now is tried again at the next start.
    }
}

std::optional<wk::FsStamp> GameSupportDesktopFile::stampOf(const std::string& path) const {
    const Resolved r = resolve(path);
    if (!r.problem.empty()) return std::nullopt;
    return r.file.stamp();
}

std::optional<std::string> GameSupportDesktopFile::setAside(const std::string& path, const std::string& problem) {
    const Resolved r = resolve(path);
    std::optional<std::string> kept;
    // The problem field of resolve is deliberately not tested: an entry refused for leading out of
    // the game folder has its path filled in and must still be movable. An empty path means
    // resolve stopped at the story name.
    const bool present = wk::isPlainFileName(path) && !r.file.native().empty() && r.file.exists();
    // Only an entry whose folder lies inside the game folder is moved.
    if (present && wk::isInside(gameFolder_, r.file.parent())) {
        // The first try uses the bare suffix, the second appends 2, and so on up to 100. A taken
        // name is skipped so that an earlier copy survives; a failed rename ends the search. With
        // all 100 names taken, the file stays where it is.
        for (int n = 1; n <= 100 && !kept; ++n) {
            const std::string name = path + SET_ASIDE_SUFFIX + (n > 1 ? std::to_string(n) : std::string());
            const wk::FsPath target = r.file.parent().resolve(name);
            if (target.exists()) continue;
            try {
                r.file.renameTo(target);
                kept = name;
            } catch (const wk::PlatformError&) {
                break;
            }
        }
    }
    // An empty problem asks for a silent move: the caller gets the new name and the player sees
    // nothing.
    if (problem.empty()) return kept;
    std::string message = problem;
    if (kept) {
        message += "\nIt is kept as " + *kept + ".";
    } else if (present) {
        message += "\nIt could not be moved aside.";
    }
    showMessage(wk::escapeHtml(message));
    return kept;
}

// With a buffer, the bytes go into it and the result is none even on success, so the caller must
// look at the buffer. Without one, none means that neither the disk nor the embedded list has the
// file.
std::optional<Value> GameSupportDesktopFile::loadObject(const std::string& path, wk::Bytes* buffer) {
    openCurrentStory();
    const Resolved r = resolve(path);
    if (!r.problem.empty()) throw readError(r.shownPath, r.problem);

    if (r.file.exists()) {
        try {
            if (buffer) {
                // Raw reads pass kMaxPictureBytes, 256 << 20 or 268435456 bytes, while the
                // decoding branch below passes the AMF3 input limit.
                buffer->vector() = r.file.readBytes(kMaxPictureBytes);
                buffer->setPosition(0);
                return std::nullopt;
            }
            return decodeOne(r.file.readBytes(wk::amf::Amf3Limits{}.maxInputBytes));
        } catch (const wk::PlatformError& e) {
            throw readError(r.file.native(), e.message(), e.errorID());
        }
    }

    // Reached only when the disk has no such file. A damaged one has already thrown, so the
    // embedded default never hides it.
    std::optional<wk::Bytes> embedded = getEmbedFile(path);
    if (!embedded) return std::nullopt;
    if (buffer) {
        buffer->vector() = std::move(embedded->vector());
        buffer->setPosition(0);
        return std::nullopt;
    }
    try {
        return decodeOne(embedded->vector());
    } catch (const wk::PlatformError& e) {
        throw readError("embedded file " + path, e.message(), e.errorID());
    }
}

bool GameSupportDesktopFile::saveObject(const StoredObject& object, const std::string& path) {
    openCurrentStory();
    const Resolved r = resolve(path);
    if (!r.problem.empty()) {
        showMessage(kWriteFailure + wk::escapeHtml(r.shownPath) + "\n" + wk::escapeHtml(r.problem));
        return false;
    }

    // An unreadable path list must not cost the player the file itself: report it, write on.
    try {
        registerObjectPath(object, path);
    } catch (const wk::PlatformError& e) {
        showMessage(wk::escapeHtml(e.message()));
    }

    try {
        // A file that replaces another is flushed before the rename, whatever is deferred.
        const bool flush = !bDeferFlushes_ || r.file.exists();
        if (const wk::Bytes* bytes = object.bytes()) {
            r.file.writeBytes(bytes->vector(), flush);
        } else {
            // Encoding finishes in memory before the write begins, so an encoding error leaves the
            // stored file untouched.
            std::vector<std::uint8_t> encoded;
            wk::amf::Amf3Writer(encoded).write(*object.value());
            r.file.writeBytes(encoded, flush);
        }
        // Noted only after the write succeeded, so flushDeferred is not handed a file whose write
        // failed.
        if (!flush) unflushed_.push_back(r.file);
    } catch (const wk::PlatformError& e) {
        showMessage(kWriteFailure + wk::escapeHtml(r.file.native()) + "\n" + wk::escapeHtml(e.message()));
        return false;
    }
    return true;
}

// The folder goes first and the registry entry second, so a refused name, a missing folder or a
// failed removal leaves the story listed. Each of these exits emits failDelete and returns false.
bool GameSupportDesktopFile::deleteStory(const std::string& name) {
    const std::string failed = "Fail to delete";
    if (!wk::isPlainFileName(name)) {
        failDelete.emit(failed);
        return false;
    }
    const wk::FsPath folder = gameFolder_.resolve(name);
    if (!folder.isFolder() || !wk::isInside(gameFolder_, folder)) {
        failDelete.emit(failed);
        return false;
    }
    try {
        folder.removeTree();
    } catch (const wk::PlatformError&) {
        failDelete.emit(failed);
        return false;
    }

    Value registry = loadStory_a();
    auto& stories = registry.asArray()->associative;
    // Removes each entry with this name, so a duplicate key cannot keep the deleted story in the
    // list.
    stories.erase(std::remove_if(stories.begin(), stories.end(),
                                 [&name](const wk::amf::Member& m) { return m.first == name; }),
                  stories.end());
    {
        // The registry lies beside the story folders, so the save has to resolve its path with no
        // current story set.
        ScopedStoryPath gameFolder(*this, std::nullopt);
        saveObject(registry, getStoryRegPath());
    }
    successDelete.emit("Success Deleted");
    return true;
}
