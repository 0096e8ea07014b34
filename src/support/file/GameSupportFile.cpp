#include "support/file/GameSupportFile.h"

#include "platform/files/PathSafety.h"
#include "support/file/IEmbedFileList.h"
#include "support/file/ScopedStoryPath.h"

#include <algorithm>
#include <iostream>

using wk::amf::Value;

bool GameSupportFile::isRegistryName(std::string_view path) {
    return path == getAmfPathRegPath() || path == getPicturePathRegPath() || path == getStoryRegPath();
}

GameSupportFile::GameSupportFile(GameSupport* gameSupport, const IEmbedFileList* embedFileList)
    : gameSupport_(gameSupport), embedFileList_(embedFileList) {}

GameSupportFile::~GameSupportFile() = default;

std::optional<Value> GameSupportFile::loadObject(const std::string& path) { return loadObject(path, nullptr); }

void GameSupportFile::loadObject(const std::string& path, wk::Bytes& buffer) { loadObject(path, &buffer); }

std::vector<std::string> GameSupportFile::loadAmfPath_a() { return loadPathList(getAmfPathRegPath()); }

std::vector<std::string> GameSupportFile::loadPicturePath_a() { return loadPathList(getPicturePathRegPath()); }

std::vector<std::string> GameSupportFile::loadPathList(const char* registryName) {
    const std::optional<Value> stored = loadObject(registryName);
    if (const wk::amf::Array* list = stored ? stored->asArray() : nullptr) {
        std::vector<std::string> paths;
        for (const Value& item : list->dense) {
            if (const std::string* text = item.asString()) paths.push_back(*text);
        }
        return paths;
    }
    saveObject(Value::array(), registryName);
    return {};
}

Value GameSupportFile::loadStory_a() {
    std::optional<Value> stored;
    {
        ScopedStoryPath gameFolder(*this, std::nullopt);
        stored = loadObject(getStoryRegPath());
    }
    Value registry = stored && stored->asArray() ? *stored : Value::array();
    wk::amf::Array* stories = registry.asArray();
    if (!stories->find(DEFAULT_STORY_PATH)) {
        stories->set(DEFAULT_STORY_PATH, Value::dynamicObject({{"createdAt", "_"}, {"description", ""}}));
        ScopedStoryPath gameFolder(*this, std::nullopt);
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
    if (createdAt && !createdAt->empty()) record->set("createdAt", *createdAt);
    stories->set(name, entry);

    ScopedStoryPath gameFolder(*this, std::nullopt);
    return saveObject(registry, getStoryRegPath());
}

bool GameSupportFile::deleteStory(const std::string&) { return false; }

void GameSupportFile::registerObjectPath(const StoredObject& object, const std::string& path) {
    if (isRegistryName(path)) return;
    const char* registryName = object.isBytes() ? getPicturePathRegPath() : getAmfPathRegPath();
    std::vector<std::string> paths = loadPathList(registryName);
    if (std::find(paths.begin(), paths.end(), path) != paths.end()) return;

    std::vector<Value> items;
    items.reserve(paths.size() + 1);
    for (std::string& p : paths) items.emplace_back(std::move(p));
    items.emplace_back(path);
    saveObject(Value::array(std::move(items)), registryName);
}

std::optional<wk::Bytes> GameSupportFile::getEmbedFile(const std::string& name) const {
    if (!embedFileList_) return std::nullopt;
    std::optional<wk::Bytes> file = embedFileList_->getEmbedFile(name);
    if (file) file->setPosition(0);
    return file;
}

void GameSupportFile::showMessage(const std::string& html, int ms) const {
    if (messageSink_) {
        messageSink_(html, ms);
    } else {
        std::cerr << html << '\n';
    }
}
