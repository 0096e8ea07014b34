/*
 * Turns the store's raw file reads into results that callers can use: a file that cannot be read
 * or has the wrong shape is set aside and then counts as missing. It also keeps two path lists in
 * memory for one story at a time and a story registry that is read anew from the game folder. A
 * saved path marks its list as dirty, and a posted flush writes it later under the story it
 * belongs to. The file access itself goes through the virtual loadObject and saveObject.
 */
#include "support/file/GameSupportFile.h"

#include "platform/core/PlatformError.h"
#include "platform/files/PathSafety.h"
#include "platform/text/Html.h"
#include "support/file/IEmbedFileList.h"
#include "support/file/ScopedStoryPath.h"

#include <algorithm>
#include <iostream>

using wk::amf::Value;

// The match is exact and case-sensitive. registerObjectPath relies on it to keep the lists from
// listing themselves.
bool GameSupportFile::isRegistryName(std::string_view path) {
    return path == getAmfPathRegPath() || path == getPicturePathRegPath() || path == getStoryRegPath();
}

GameSupportFile::GameSupportFile(GameSupport* gameSupport, const IEmbedFileList* embedFileList)
    : gameSupport_(gameSupport), embedFileList_(embedFileList) {}

// The derived store is already destroyed here and saveObject is pure virtual in this class, so
// unwritten names cannot be flushed at this point; flushPathRegistries has to run earlier.
GameSupportFile::~GameSupportFile() = default;

std::optional<Value> GameSupportFile::loadObject(const std::string& path) { return loadObject(path, nullptr); }

void GameSupportFile::loadObject(const std::string& path, wk::Bytes& buffer) { loadObject(path, &buffer); }

namespace {

std::string describeShape(const Value& v) {
    using wk::amf::Type;
    // There is no default case, so a compiler can warn when a new Type lacks a text.
    switch (v.type()) {
        case Type::Undefined: return "undefined";
        case Type::Null: return "null";
        case Type::Bool: return "a boolean";
        case Type::Integer: return "a whole number";
        case Type::Double: return "a number";
        case Type::String: return "a text";
        case Type::Array: return "a list";
        case Type::Object: {
            const std::string_view alias = v.asObject()->alias;
            return alias.empty() ? "an object" : "an object of class " + std::string(alias);
        }
        case Type::ByteArray: return "a byte array";
        case Type::IntVector:
        case Type::UintVector:
        case Type::DoubleVector: return "a number vector";
        case Type::ObjectVector: return "an object vector";
        case Type::Dictionary: return "a dictionary";
    }
    return "an unknown value";
}

// A path list is a dense array of texts.
bool isPathList(const Value& v) {
    const wk::amf::Array* list = v.asArray();
    if (!list || !list->associative.empty()) return false;
    // An empty list passes. pathRegistry dereferences asString() on each item without a check, so
    // this test must keep refusing items that are no text.
    return std::all_of(list->dense.begin(), list->dense.end(), [](const Value& item) { return item.asString(); });
}

// The story registry maps story names to records; it has no dense part.
bool isStoryRegistry(const Value& v) {
    const wk::amf::Array* stories = v.asArray();
    return stories && stories->dense.empty();
}

}  // namespace

// A refusal comes in two forms: `fits` returns false and the shape is described, as in "it holds a
// dictionary, not what this file keeps", or it raises and its own message becomes the cause.
std::optional<std::string> GameSupportFile::misfit(const Value& value, const Fits& fits) {
    if (!fits) return std::nullopt;
    try {
        if (fits(value)) return std::nullopt;
        return "it holds " + describeShape(value) + ", not what this file keeps";
    } catch (const wk::PlatformError& e) {
        return e.message();
    }
}

std::optional<Value> GameSupportFile::readUsable(const Fits& fits, const std::function<std::optional<Value>()>& load,
                                                 const std::function<void(const std::string&)>& setAside,
                                                 const std::function<std::string(const std::string&)>& misfitText) {
    std::optional<Value> value;
    try {
        value = load();
    } catch (const wk::PlatformError& e) {
        // The load error goes on unchanged because loadObject's message already names the file; a
        // misfit's cause does not, so misfitText adds that below.
        setAside(e.message());
        return std::nullopt;
    }
    if (value) {
        if (const std::optional<std::string> cause = misfit(*value, fits)) {
            setAside(misfitText(*cause));
            return std::nullopt;
        }
    }
    return value;
}

std::optional<Value> GameSupportFile::loadUsableObject(const std::string& path, const Fits& fits) {
    return readUsable(
        fits, [&] { return loadObject(path); }, [&](const std::string& problem) { setAside(path, problem); },
        [&](const std::string& cause) { return readFailure(path, cause); });
}

bool GameSupportFile::loadUsableObject(const std::string& path, wk::Bytes& buffer) {
    try {
        loadObject(path, buffer);
        return true;
    } catch (const wk::PlatformError& e) {
        // A failed read may leave part of the file behind, so both content and position are reset.
        buffer.vector().clear();
        buffer.setPosition(0);
        setAside(path, e.message());
        return false;
    }
}

std::optional<std::string> GameSupportFile::setAside(const std::string&, const std::string& problem) {
    // The sink takes HTML, so a "<" in a path or cause has to be escaped. This base version moves
    // no file and so returns no name.
    if (!problem.empty()) showMessage(wk::escapeHtml(problem));
    return std::nullopt;
}

std::string GameSupportFile::readFailure(const std::string& path, const std::string& cause) const {
    return shownPath(path) + READ_FAILURE + cause;
}

// The names are copied out, so a later reload of the list does not change what the caller holds.
std::vector<std::string> GameSupportFile::loadAmfPath_a() { return pathRegistry(getAmfPathRegPath()).names; }

std::vector<std::string> GameSupportFile::loadPicturePath_a() { return pathRegistry(getPicturePathRegPath()).names; }

GameSupportFile::PathRegistry& GameSupportFile::pathRegistry(const char* registryName) {
    PathRegistry& registry = std::string_view(registryName) == getPicturePathRegPath() ? picturePaths_ : amfPaths_;
    // Unwritten names exist only in memory. This test comes before the stamp is compared, since a
    // reload after an outside change would drop them.
    if (registry.loaded && registry.story == currentStoryPath_ && registry.dirty) return registry;
    // Taken before the file is read: if the file changes during the read, the older stamp no
    // longer matches and the next call reads again.
    const std::optional<wk::FsStamp> stamp = stampOf(registryName);
    // Two absent stamps are equal as well, so a store that cannot tell stamps keeps using the list
    // in memory.
    if (registry.loaded && registry.story == currentStoryPath_ && registry.stamp == stamp) return registry;

    // Another story: what the old one added is written before its list is dropped.
    if (registry.dirty) {
        ScopedStoryPath itsStory(*this, registry.story);
        writePathRegistry(registry, registryName);
    }
    registry = PathRegistry();
    registry.story = currentStoryPath_;
    if (const std::optional<Value> stored = loadUsableObject(registryName, isPathList)) {
        for (const Value& item : stored->asArray()->dense) {
            const std::string& name = *item.asString();
            // `known` drops duplicates while `names` keeps the order of first appearance: a, b, a
            // becomes a, b.
            if (registry.known.insert(name).second) registry.names.push_back(name);
        }
        registry.stamp = stamp;
    } else {
        writePathRegistry(registry, registryName);
    }
    registry.loaded = true;
    return registry;
}

void GameSupportFile::writePathRegistry(PathRegistry& registry, const char* registryName) {
    std::vector<Value> items;
    items.reserve(registry.names.size());
    for (const std::string& name : registry.names) items.emplace_back(name);
    registry.dirty = false;
    saveObject(Value::array(std::move(items)), registryName);
    // The stamp is taken again after the write, or the store's own save would look like an outside
    // change and force a reload.
    registry.stamp = stampOf(registryName);
}

void GameSupportFile::flushPathRegistries() {
    // Cleared first, so that a name added from here on can post another flush.
    flushPosted_ = false;
    for (auto [registry, name] : {std::pair{&amfPaths_, getAmfPathRegPath()}, std::pair{&picturePaths_, getPicturePathRegPath()}}) {
        if (!registry->dirty) continue;
        // The current story may have changed since the names were added, so each list is written
        // under its own story.
        ScopedStoryPath itsStory(*this, registry->story);
        writePathRegistry(*registry, name);
    }
}

Value GameSupportFile::loadStory_a() {
    ScopedStoryPath gameFolder(*this, std::nullopt);
    std::optional<Value> stored = loadUsableObject(getStoryRegPath(), isStoryRegistry);
    Value registry = stored ? *stored : Value::array();
    // Never null here: isStoryRegistry accepts only arrays, and the fallback is an empty one.
    wk::amf::Array* stories = registry.asArray();
    if (!stories->find(DEFAULT_STORY_PATH)) {
        stories->set(DEFAULT_STORY_PATH, Value::dynamicObject({{"createdAt", "_"}, {"description", ""}}));
        saveObject(registry, getStoryRegPath());
    }
    return registry;
}

bool GameSupportFile::registerStory(const std::string& name, const std::string& description,
                                    const std::optional<std::string>& createdAt) {
    if (!wk::isPlainFileName(name)) return false;

    Value registry = loadStory_a();
    wk::amf::Array* stories = registry.asArray();
    const Value* existing = stories->find(name);
    // Copying a Value shares the object, so the entry is changed where it sits.
    Value entry = existing && existing->asObject() ? *existing : Value::dynamicObject();
    wk::amf::Object* record = entry.asObject();
    record->set("description", description);
    // An update without a date keeps the old one: only the description of an entry with createdAt
    // "_" changes.
    if (createdAt && !createdAt->empty()) record->set("createdAt", *createdAt);
    stories->set(name, entry);

    ScopedStoryPath gameFolder(*this, std::nullopt);
    return saveObject(registry, getStoryRegPath());
}

bool GameSupportFile::deleteStory(const std::string&) { return false; }

void GameSupportFile::registerObjectPath(const StoredObject& object, const std::string& path) {
    // Saving a list also registers its path; without this return, writing a list would lead back
    // into this method.
    if (isRegistryName(path)) return;
    const char* registryName = object.isBytes() ? getPicturePathRegPath() : getAmfPathRegPath();
    PathRegistry& registry = pathRegistry(registryName);
    if (!registry.known.insert(path).second) return;
    registry.names.push_back(path);
    if (!poster_) {
        writePathRegistry(registry, registryName);
        return;
    }
    registry.dirty = true;
    if (flushPosted_) return;
    // Set before posting: a poster that runs the callback at once lets the flush clear the flag,
    // and setting it afterwards would block later flushes. One posted flush serves both lists.
    flushPosted_ = true;
    poster_([this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) flushPathRegistries();
    });
}

std::optional<wk::Bytes> GameSupportFile::getEmbedFile(const std::string& name) const {
    if (!embedFileList_) return std::nullopt;
    std::optional<wk::Bytes> file = embedFileList_->getEmbedFile(name);
    if (file) file->setPosition(0);
    return file;
}

void GameSupportFile::reportProblem(const std::string& text) const { showMessage(wk::escapeHtml(text)); }

void GameSupportFile::showMessage(const std::string& html, int ms) const {
    if (messageSink_) {
        messageSink_(html, ms);
    } else {
        std::cerr << html << '\n';
    }
}
