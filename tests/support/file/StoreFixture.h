/*
 * Gives store tests a real desktop store whose files lie in a temporary folder and whose defaults
 * come from memory. Tests act through the store and then look at the disk directly with the path
 * and list helpers, so a result does not rest on the store reading back its own files.
 */
#pragma once

#include "platform/bytes/Amf3.h"
#include "platform/files/FsPath.h"
#include "platform/files/TemporaryFolder.h"
#include "support/file/GameSupportDesktopFile.h"
#include "support/file/IEmbedFileList.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wktest {

// Embedded defaults held in memory.
class FakeEmbedFileList : public IEmbedFileList {
public:
    std::optional<wk::Bytes> getEmbedFile(const std::string& name) const override {
        const auto it = files.find(name);
        // A miss returns before the counter, so `calls` counts only the files actually handed out.
        if (it == files.end()) return std::nullopt;
        ++calls;
        return wk::Bytes(it->second);
    }

    std::map<std::string, std::vector<std::uint8_t>> files;
    mutable int calls = 0;
};

inline std::vector<std::uint8_t> encode(const wk::amf::Value& v) {
    std::vector<std::uint8_t> out;
    wk::amf::Amf3Writer(out).write(v);
    return out;
}

inline std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

struct Message {
    std::string html;
    int ms = 0;
};

// A desktop store over a temporary documents folder, collecting the messages it shows.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        // The store gets the address of `embeds`, so that member has to outlive it.
        store = std::make_unique<GameSupportDesktopFile>(nullptr, &embeds, "wanderkite", wk::FsPath(docs.path()));
        store->setMessageSink([this](const std::string& html, int ms) { messages.push_back({html, ms}); });
    }

    std::string gameFolder() const { return docs.path() + "/qor_story/wanderkite"; }
    wk::FsPath fileIn(const std::string& story, const std::string& name) const {
        return wk::FsPath(gameFolder()).resolve(story).resolve(name);
    }
    // The texts of a stored dense array, as the store wrote it.
    std::vector<std::string> storedList(const std::string& story, const std::string& name) const {
        // Reads the raw file instead of asking the store. The file must hold an array of strings,
        // since neither is checked before it is dereferenced.
        const std::vector<std::uint8_t> raw = fileIn(story, name).readBytes();
        const wk::amf::Value v = wk::amf::Amf3Reader(raw.data(), raw.size()).read();
        std::vector<std::string> out;
        for (const wk::amf::Value& item : v.asArray()->dense) out.push_back(*item.asString());
        return out;
    }

    // Members are destroyed in reverse order, so the store goes before the defaults and the folder
    // it uses.
    TemporaryFolder docs;
    FakeEmbedFileList embeds;
    std::unique_ptr<GameSupportDesktopFile> store;
    std::vector<Message> messages;
};

}  // namespace wktest
