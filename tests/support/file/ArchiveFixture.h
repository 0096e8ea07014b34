/*
 * Gives archive tests a store with a browser, a small story to pack and a record of what the store
 * announced. The helpers turn lines into a build script value and back, so a test can compare
 * scripts before and after a trip through an archive. The fixture connects the recorder while it
 * is constructed and takes it down again before the store, an order the destructor has to keep.
 */
#pragma once

#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/display/Group2D.h"
#include "support/file/MobSimpleFileBrowser.h"
#include "support/file/ShellCommand.h"
#include "support/file/StoreFixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace wktest {

inline wk::amf::Value buildScript(const std::vector<std::string>& lines) {
    std::vector<wk::amf::Value> items(lines.begin(), lines.end());
    return wk::amf::Value::object("GameBuildScript",
                                  {{"buildScript_v", wk::amf::Value::objectVector("String", std::move(items))}});
}

// Reverses buildScript. It checks nothing, so the value must hold the member as an object vector
// made up of strings.
inline std::vector<std::string> linesOf(const wk::amf::Value& script) {
    std::vector<std::string> out;
    const wk::amf::Value* v = script.member("buildScript_v");
    for (const wk::amf::Value& item : v->asObjectVector()->items) out.push_back(*item.asString());
    return out;
}

// Every notice of the store, in order, as "name:text".
struct Notices {
    std::vector<std::string> all;
    std::vector<wk::ScopedConnection> connections;

    // The handlers keep a pointer to this object, so it has to stay at one address while
    // connected. The connections are declared after the list and therefore end before it.
    explicit Notices(GameSupportFile& store) {
        auto text = [this](const char* name) {
            return [this, name](const std::string& t) { all.push_back(std::string(name) + ":" + t); };
        };
        // Cancel notices carry no text and are recorded as the bare name, without a colon.
        auto bare = [this](const char* name) {
            return [this, name] { all.push_back(name); };
        };
        connections.emplace_back(store.successExport.connect(text("successExport")));
        connections.emplace_back(store.failExport.connect(text("failExport")));
        connections.emplace_back(store.cancelExport.connect(bare("cancelExport")));
        connections.emplace_back(store.successImport.connect(text("successImport")));
        connections.emplace_back(store.failImport.connect(text("failImport")));
        connections.emplace_back(store.cancelImport.connect(bare("cancelImport")));
        connections.emplace_back(store.successMerge.connect(text("successMerge")));
        connections.emplace_back(store.failMerge.connect(text("failMerge")));
    }
};

// A store whose browser opens on a parent of the test's own, with a fixture story "tale":
// a build script, a setting, a picture and the clip list.
class ArchiveTest : public StoreTest {
protected:
    ArchiveTest() : notices(*store) {
        wk::amf::AmfAliasRegistry::global().registerClassAlias("GameBuildScript");
        store->setBrowserParent([this] { return &parent; });
    }
    // The browser leaves the parent before the parent goes.
    ~ArchiveTest() override {
        // Disconnects while the store's signals still exist, then ends the store by hand; left to
        // the base class, it would outlive the members declared here.
        notices.connections.clear();
        store.reset();
    }

    // Leaves the current story at "default", whatever it was before. A failed assertion only
    // leaves this method, so the calling test runs on.
    void makeTale(const std::string& name = "tale") {
        store->setCurrentStoryPath(name);
        ASSERT_TRUE(store->saveObject(buildScript({"Box;ob0;Crate;ob0_p.png;1;2;"}), "levelscript_0_b.dat"));
        ASSERT_TRUE(store->saveObject(wk::amf::Value::dynamicObject({{"shine", 0.5}}), "ob0_s.dat"));
        ASSERT_TRUE(store->saveObject(wk::Bytes(bytesOf("\x89PNG fake picture")), "ob0_p.png"));
        ASSERT_TRUE(store->saveObject(
            wk::amf::Value::array({wk::amf::Value::dynamicObject({{"name", "wave"}})}), "humanplayer_customanim.dat"));
        store->setCurrentStoryPath("default");
        ASSERT_TRUE(store->registerStory(name, "a tale", std::string("2026-01-02 03:04:05")));
    }

    std::vector<std::string> registered() {
        std::vector<std::string> names;
        // The registry is kept in a local because the loop walks through a part of it.
        const wk::amf::Value registry = store->loadStory_a();
        for (const auto& m : registry.asArray()->associative) names.push_back(m.first);
        return names;
    }

    MobSimpleFileBrowser& browser() { return store->fileBrowser(); }
    std::string archivePath(const std::string& name) const { return docs.path() + "/" + name + ".zip"; }

    wk::Group2D parent;
    Notices notices;
};

}  // namespace wktest
