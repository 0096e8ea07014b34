/*
 * Serves values and raw bytes from one map whose keys join the current story and the path, so
 * changing the story changes which entries loads and saves reach. Tests look into the same map
 * with value, put, putBytes and has, which take the story as an argument and ignore the current
 * one. Counters and flags are public, to be read or set between steps.
 */
#pragma once

#include "platform/bytes/Bytes.h"
#include "support/core/GameSupport.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

// A support facade over an in-memory story store, for tests of the game shell: files are keyed
// by story and name, and every call is counted.
class MemorySupport : public GameSupport {
public:
    explicit MemorySupport(MainGame* game) : GameSupport(game) {}

    // A missing entry and one that holds raw bytes both give nullopt. This overload adds to loads;
    // the one that fills a buffer does not.
    std::optional<wk::amf::Value> loadObject(const std::string& path) override {
        ++loads;
        auto it = files.find(key(path));
        if (it == files.end()) return std::nullopt;
        if (const auto* v = std::get_if<wk::amf::Value>(&it->second)) return *v;
        return std::nullopt;
    }
    // If the entry is missing or holds a value instead of bytes, the buffer keeps whatever it held
    // before.
    void loadObject(const std::string& path, wk::Bytes& buffer) override {
        auto it = files.find(key(path));
        if (it == files.end()) return;
        if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&it->second)) {
            buffer.clear();
            buffer.writeBytes(b->data(), b->size());
            // Rewound so that the caller reads from the first byte.
            buffer.setPosition(0);
        }
    }
    bool saveObject(const wk::amf::Value& object, const std::string& path) override {
        files[key(path)] = object;
        return true;
    }
    bool saveObject(const wk::Bytes& bytes, const std::string& path) override {
        files[key(path)] = std::vector<std::uint8_t>(bytes.data(), bytes.data() + bytes.size());
        return true;
    }
    std::optional<std::string> getCurrentStoryPath() const override { return story; }
    void setCurrentStoryPath(std::optional<std::string> s) override {
        story = std::move(s);
        // Counts calls, not real changes: setting the same story again adds one as well.
        ++storyChanges;
    }
    wk::amf::Value loadStory_a() override {
        std::vector<std::pair<std::string, wk::amf::Value>> entries;
        for (const auto& name : registered)
            entries.emplace_back(name, wk::amf::Value::dynamicObject({{"createdAt", "_"}, {"description", ""}}));
        return wk::amf::Value::array({}, entries);
    }
    void registerStory(const std::string& name, const std::string&, const std::string&) override {
        // The other two arguments are dropped, which is why loadStory_a lists fixed details. A
        // name registered twice is stored twice.
        registered.push_back(name);
    }
    void executeAssetRequest() override;
    // Moves the entry to name + ".bad" and keeps the message, as the file store does.
    std::optional<std::string> setAside(const std::string& path, const std::string& problem) override {
        // Recorded before the lookup, so the message is kept even when there is no entry to move.
        setAsideMessages.push_back(problem);
        auto it = files.find(key(path));
        if (it == files.end()) return std::nullopt;
        // Inserting into a std::map leaves other iterators valid, so the entry can be moved from
        // here and erased afterwards. An older ".bad" entry is overwritten.
        files[key(path + ".bad")] = std::move(it->second);
        files.erase(key(path));
        return path + ".bad";
    }

    // The value stored under name in story s ("" for the game folder itself).
    const wk::amf::Value* value(const std::string& s, const std::string& name) const {
        auto it = files.find(s + "/" + name);
        // The pointer leads into the map itself, so it must not be used after the entry is erased
        // or replaced by bytes.
        return it == files.end() ? nullptr : std::get_if<wk::amf::Value>(&it->second);
    }
    void put(const std::string& s, const std::string& name, wk::amf::Value v) { files[s + "/" + name] = std::move(v); }
    void putBytes(const std::string& s, const std::string& name, std::vector<std::uint8_t> b) {
        files[s + "/" + name] = std::move(b);
    }
    bool has(const std::string& s, const std::string& name) const { return files.count(s + "/" + name) != 0; }

    std::map<std::string, std::variant<wk::amf::Value, std::vector<std::uint8_t>>> files;
    std::optional<std::string> story = std::string("default");
    std::vector<std::string> registered;
    std::vector<std::string> setAsideMessages;
    int loads = 0;
    int storyChanges = 0;
    int assetExecutions = 0;
    bool bAnswerAssetsAtOnce = true;

private:
    // With the story "default", the path "a" becomes "default/a", the same form that value, put
    // and has build.
    std::string key(const std::string& path) const { return story.value_or("") + "/" + path; }
};
