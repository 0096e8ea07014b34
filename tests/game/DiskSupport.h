#pragma once

#include "platform/files/FsPath.h"
#include "support/asset/GameSupportBitmapTexture.h"
#include "support/file/GameSupportDesktopFile.h"
#include "tests/game/MemorySupport.h"

#include <map>
#include <memory>
#include <string>

// The test facade over the real desktop store in a documents folder of the test's choosing:
// files, registries and set-aside copies behave as in the game; asset requests are answered
// as MemorySupport answers them. Reads and writes are counted per file name.
class DiskSupport : public MemorySupport {
public:
    // The store that counts what passes through it.
    class CountingFile : public GameSupportDesktopFile {
    public:
        using GameSupportDesktopFile::GameSupportDesktopFile;
        using GameSupportDesktopFile::loadObject;
        std::optional<wk::amf::Value> loadObject(const std::string& path, wk::Bytes* buffer) override {
            ++reads[path];
            return GameSupportDesktopFile::loadObject(path, buffer);
        }
        bool saveObject(const StoredObject& object, const std::string& path) override {
            ++writes[path];
            return GameSupportDesktopFile::saveObject(object, path);
        }
        std::map<std::string, int> reads;
        std::map<std::string, int> writes;
    };

    DiskSupport(MainGame* game, const std::string& documentsRoot) : MemorySupport(game) {
        auto file = std::make_unique<CountingFile>(this, nullptr, "wanderkite", wk::FsPath(documentsRoot));
        file->setMessageSink([this](const std::string& html, int) { messages.push_back(html); });
        file->setPoster([this](std::function<void()> task) { postCompletion(std::move(task)); });
        gameSupportFile_ = std::move(file);
    }

    // Stored pictures are decoded into the textures that show them, as in the game.
    void decodePictures() {
        gameSupportBitmapTexture_ = std::make_unique<GameSupportBitmapTexture>(this);
        gameSupportBitmapTexture_->setPoster([this](std::function<void()> task) { postCompletion(std::move(task)); });
    }

    CountingFile& file() { return static_cast<CountingFile&>(*gameSupportFile()); }

    std::optional<wk::amf::Value> loadObject(const std::string& path) override { return GameSupport::loadObject(path); }
    void loadObject(const std::string& path, wk::Bytes& buffer) override { GameSupport::loadObject(path, buffer); }
    bool saveObject(const wk::amf::Value& object, const std::string& path) override {
        return GameSupport::saveObject(object, path);
    }
    bool saveObject(const wk::Bytes& bytes, const std::string& path) override { return GameSupport::saveObject(bytes, path); }
    std::optional<std::string> getCurrentStoryPath() const override { return GameSupport::getCurrentStoryPath(); }
    void setCurrentStoryPath(std::optional<std::string> s) override { GameSupport::setCurrentStoryPath(std::move(s)); }
    std::optional<std::string> setAside(const std::string& path, const std::string& problem) override {
        return GameSupport::setAside(path, problem);
    }

    std::vector<std::string> messages;
};
