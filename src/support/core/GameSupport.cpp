/*
 * Gives the game one place to reach its file, sharing, forum, local image and asset services,
 * mostly by passing calls on. Forum, asset and bitmap calls cope with an absent service, while
 * story calls, plain loads and saves, and local image requests need theirs to be set. What it does
 * itself is small: setting aside files that cannot be read, choosing when a completion runs,
 * keeping a name counter per story and adding request headers.
 */
#include "support/core/GameSupport.h"

#include "game/MainGame.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/PlatformError.h"
#include "platform/net/HttpRequest.h"
#include "platform/stage/Stage.h"
#include "support/asset/GameSupportAsset.h"
#include "support/asset/GameSupportBitmapTexture.h"
#include "support/file/GameSupportFile.h"
#include "support/forum/GameSupportForum.h"
#include "support/localimage/GameSupportLocalImage.h"
#include "support/sns/GameSupportSNS.h"

GameSupport::GameSupport(MainGame* game) : game_(game) {}

GameSupport::~GameSupport() = default;

void GameSupport::notifyResize() {
    if (gameSupportSNS_) gameSupportSNS_->notifyResize();
}

std::optional<wk::amf::Value> GameSupport::loadObject(const std::string& path) {
    return gameSupportFile_->loadObject(path);
}

void GameSupport::loadObject(const std::string& path, wk::Bytes& buffer) { gameSupportFile_->loadObject(path, buffer); }

std::optional<wk::amf::Value> GameSupport::loadUsableObject(const std::string& path,
                                                          const std::function<bool(const wk::amf::Value&)>& fits) {
    // With a file service present, it does the whole job. Otherwise readUsable gets the work as
    // callbacks; the last one puts the path in front of the cause, since readUsable is not handed
    // the path itself.
    if (gameSupportFile_) return gameSupportFile_->loadUsableObject(path, fits);
    // A facade over another store (tests) reads and sets aside through its own calls.
    return GameSupportFile::readUsable(
        fits, [&] { return loadObject(path); }, [&](const std::string& problem) { setAside(path, problem); },
        [&](const std::string& cause) { return path + ": " + cause; });
}

// True means the buffer holds what was loaded. Only wk::PlatformError is turned into false; other
// exceptions pass through to the caller.
bool GameSupport::loadUsableObject(const std::string& path, wk::Bytes& buffer) {
    if (gameSupportFile_) return gameSupportFile_->loadUsableObject(path, buffer);
    try {
        loadObject(path, buffer);
        return true;
    } catch (const wk::PlatformError& e) {
        // A load that failed midway may have left bytes behind, so the buffer is emptied before
        // the caller sees false.
        buffer.clear();
        setAside(path, e.message());
        return false;
    }
}

std::optional<std::string> GameSupport::setAside(const std::string& path, const std::string& problem) {
    if (gameSupportFile_) return gameSupportFile_->setAside(path, problem);
    // Without a file service nothing is moved and the problem text is dropped; the empty result
    // tells the caller so.
    return std::nullopt;
}

bool GameSupport::saveObject(const wk::amf::Value& object, const std::string& path) {
    return gameSupportFile_->saveObject(object, path);
}

bool GameSupport::saveObject(const wk::Bytes& bytes, const std::string& path) {
    return gameSupportFile_->saveObject(bytes, path);
}

// Writes a copy beside the original, which stays where it is: story/a.dat is copied to
// story/a.dat.bad. An error while reading or writing comes back as false, so callers need no
// handler of their own for wk::PlatformError.
bool GameSupport::keepAsBad(const std::string& path) {
    try {
        wk::Bytes bytes;
        loadObject(path, bytes);
        // The size test comes first so that an empty read never overwrites an earlier copy with
        // nothing.
        return bytes.size() > 0 && saveObject(bytes, path + ".bad");
    } catch (const wk::PlatformError&) {
        return false;
    }
}

std::optional<std::string> GameSupport::getCurrentStoryPath() const { return gameSupportFile_->currentStoryPath(); }

void GameSupport::setCurrentStoryPath(std::optional<std::string> storyPath) {
    gameSupportFile_->setCurrentStoryPath(std::move(storyPath));
}

wk::amf::Value GameSupport::loadStory_a() { return gameSupportFile_->loadStory_a(); }

void GameSupport::registerStory(const std::string& name, const std::string& description, const std::string& createdAt) {
    gameSupportFile_->registerStory(name, description, createdAt);
}

void GameSupport::deleteStory(const std::string& name) { gameSupportFile_->deleteStory(name); }

void GameSupport::requestExportStory(const std::string& storyPath) { gameSupportFile_->requestExportStory(storyPath); }

void GameSupport::requestImportStory() { gameSupportFile_->requestImportStory(); }

void GameSupport::mergeStory(const std::string& sourceStoryPath) { gameSupportFile_->mergeStory(sourceStoryPath); }

// These four need gameSupportSNS_ to be set, unlike notifyResize, which does nothing without it.
void GameSupport::hideSNSBtn() { gameSupportSNS_->hideSNSBtn(); }
void GameSupport::showSNSBtn() { gameSupportSNS_->showSNSBtn(); }
std::string GameSupport::getSNSPostStatus() const { return gameSupportSNS_->postStatus(); }
void GameSupport::setSNSPostStatus(const std::string& status) { gameSupportSNS_->setPostStatus(status); }

// A facade without a forum client (tests of the shell) answers nothing.
void GameSupport::requestPostStory(const std::string& description) {
    if (gameSupportForum_) gameSupportForum_->requestPostStory(description);
}
void GameSupport::requestQueryStory() {
    if (gameSupportForum_) gameSupportForum_->requestQueryStory();
}
void GameSupport::requestDownloadStory(const std::string& url, const std::string& name, const std::string& description,
                                       const std::string& createdAt) {
    if (gameSupportForum_) gameSupportForum_->requestDownloadStory(url, name, description, createdAt);
}

void GameSupport::requestLocalImage() { gameSupportLocalImage_->requestLocalImage(); }
// A facade without an asset service (tests of the shell) has nothing to load and is ready at once.
void GameSupport::requestAsset(const std::string& uri) {
    if (gameSupportAsset_) gameSupportAsset_->requestAsset(uri);
}

void GameSupport::notifyLevelSwitchEnd() {
    // The old level has ceased: what only it used can go.
    if (gameSupportAsset_) gameSupportAsset_->releaseRetired();
}

// notifyLevelAssetReady can run before this call returns: here without an asset service, and in
// GameSupportAsset when no loader has to be started. The caller must have its own state in order
// beforehand.
void GameSupport::executeAssetRequest() {
    if (gameSupportAsset_) {
        gameSupportAsset_->executeAssetRequest();
    } else {
        game_->notifyLevelAssetReady();
    }
}

// Null means either that no such asset is loaded or that there is no asset service; callers cannot
// tell the two apart.
const EngineAsset* GameSupport::getAsset(const std::string& uriOrName) const {
    return gameSupportAsset_ ? gameSupportAsset_->getAsset(uriOrName) : nullptr;
}

void GameSupport::loadBitmapTexture(const wk::Bytes& bytes, const std::shared_ptr<wk::Texture>& texture,
                                    const std::string& name, bool bFreshCanvas) {
    // Without the bitmap service the texture simply keeps its present image, and no message is
    // given.
    if (gameSupportBitmapTexture_) gameSupportBitmapTexture_->loadBitmapTexture(bytes, texture, name, bFreshCanvas);
}

// On stage the task waits in the main queue and runs after this call; off stage it runs before the
// call returns. A task must work both ways, and what it captures by reference or pointer must last
// until the queue reaches it.
void GameSupport::postCompletion(std::function<void()> task) const {
    if (game_->bOnStage()) {
        game_->stage().mainQueue().post(std::move(task));
    } else {
        task();
    }
}

// A missing story path falls back to one fixed key, so a counter can be kept before a story has a
// path. The result is 0 both for a stored 0 and for no entry.
std::uint32_t GameSupport::unsavedNameCounter(const std::optional<std::string>& storyPath) const {
    auto it = unsavedNameCounter_o_.find(storyPath.value_or(""));
    return it == unsavedNameCounter_o_.end() ? 0 : it->second;
}

// Passing no counter forgets the entry, while passing 0 stores one; unsavedNameCounter answers 0
// in both cases. The fallback key must match the one used there, or the value would not be found
// again.
void GameSupport::setUnsavedNameCounter(const std::optional<std::string>& storyPath,
                                        std::optional<std::uint32_t> counter) {
    if (counter) {
        unsavedNameCounter_o_[storyPath.value_or("")] = *counter;
    } else {
        unsavedNameCounter_o_.erase(storyPath.value_or(""));
    }
}

void GameSupport::assembleParseHeaderKey(wk::HttpRequest& request) const {
    const auto& info = game_->applicationInfo();
    // Looks the key up without inserting it. A key absent from the application info gives an empty
    // value, and its header is still added.
    auto value = [&info](const char* key) {
        auto it = info.find(key);
        return it == info.end() ? std::string() : it->second;
    };
    // The headers are appended, not replaced, so calling this twice on one request would list both
    // of them twice.
    request.headers.emplace_back("X-Parse-Application-Id", value("parseappid"));
    request.headers.emplace_back("X-Parse-REST-API-Key", value("parserestapikey"));
}
