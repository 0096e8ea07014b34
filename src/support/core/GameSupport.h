#pragma once

#include "platform/bytes/AmfValue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace wk {
class Bytes;
class Texture;
struct HttpRequest;
}  // namespace wk

class EngineAsset;

class GameSupportAsset;
class GameSupportBitmapTexture;
class GameSupportFile;
class GameSupportForum;
class GameSupportLocalImage;
class GameSupportSNS;
class MainGame;

// The game's single door to platform services. It holds one slot per service and forwards each
// call to the service that does the work; a variant fills the slots.
class GameSupport {
public:
    explicit GameSupport(MainGame* game);
    virtual ~GameSupport();

    GameSupport(const GameSupport&) = delete;
    GameSupport& operator=(const GameSupport&) = delete;

    MainGame* game() const { return game_; }

    virtual void notifyActivated() {}
    virtual void notifyDeactivated() {}
    virtual void notifyLevelSwitchStart() {}
    virtual void notifyLevelSwitchEnd();
    virtual void notifyResize();

    // One AMF3 object from a story file (or its embedded default); none when there is neither.
    // A file that exists but cannot be read raises the store's error naming it.
    virtual std::optional<wk::amf::Value> loadObject(const std::string& path);
    // The raw bytes of a story file into buffer (left as it was when there is none).
    virtual void loadObject(const std::string& path, wk::Bytes& buffer);
    // The stored value when it can be used, none when it is missing; a file that cannot be read,
    // or whose value `fits` refuses, is kept aside as ".bad" with one message (see GameSupportFile).
    virtual std::optional<wk::amf::Value> loadUsableObject(
        const std::string& path, const std::function<bool(const wk::amf::Value&)>& fits = {});
    // The same for raw bytes: false, and the buffer emptied, when the file was set aside.
    virtual bool loadUsableObject(const std::string& path, wk::Bytes& buffer);
    // Keeps a file of the current story that cannot be used aside, with one message that
    // starts with problem; the name it is kept under, or none.
    virtual std::optional<std::string> setAside(const std::string& path, const std::string& problem);
    // Whether the write succeeded; a failure has been shown to the player.
    virtual bool saveObject(const wk::amf::Value& object, const std::string& path);
    virtual bool saveObject(const wk::Bytes& bytes, const std::string& path);
    // Keeps the bytes of a story file that could not be used under its name plus ".bad", so the
    // next save does not destroy them; whether a copy was written.
    bool keepAsBad(const std::string& path);
    virtual std::optional<std::string> getCurrentStoryPath() const;
    virtual void setCurrentStoryPath(std::optional<std::string> storyPath);
    virtual wk::amf::Value loadStory_a();
    virtual void registerStory(const std::string& name, const std::string& description,
                               const std::string& createdAt = {});
    virtual void deleteStory(const std::string& name);
    // Story archives and merge; each answers the local story screen through the store's notices.
    virtual void requestExportStory(const std::string& storyPath);
    virtual void requestImportStory();
    virtual void mergeStory(const std::string& sourceStoryPath);

    virtual void hideSNSBtn();
    virtual void showSNSBtn();
    virtual std::string getSNSPostStatus() const;
    virtual void setSNSPostStatus(const std::string& status);
    virtual void requestPostStory(const std::string& description);
    virtual void requestQueryStory();
    virtual void requestDownloadStory(const std::string& url, const std::string& name, const std::string& description,
                                      const std::string& createdAt);
    virtual void requestLocalImage();
    virtual void requestAsset(const std::string& uri);
    virtual void executeAssetRequest();
    virtual const EngineAsset* getAsset(const std::string& uriOrName) const;
    // bFreshCanvas as GameSupportBitmapTexture's.
    virtual void loadBitmapTexture(const wk::Bytes& bytes, const std::shared_ptr<wk::Texture>& texture,
                                   const std::string& name = {}, bool bFreshCanvas = false);

    // Runs a completion later on the main thread (at once before the game is on the stage).
    void postCompletion(std::function<void()> task) const;

    // The next generated-name counter of a story whose counter file could not be written, kept
    // for the run so a later level never hands the same name out again; 0 when none.
    std::uint32_t unsavedNameCounter(const std::optional<std::string>& storyPath) const;
    void setUnsavedNameCounter(const std::optional<std::string>& storyPath, std::optional<std::uint32_t> counter);

    // Appends the forum's two authentication headers, application id first.
    void assembleParseHeaderKey(wk::HttpRequest& request) const;

    GameSupportAsset* gameSupportAsset() const { return gameSupportAsset_.get(); }
    GameSupportFile* gameSupportFile() const { return gameSupportFile_.get(); }
    GameSupportSNS* gameSupportSNS() const { return gameSupportSNS_.get(); }
    GameSupportForum* gameSupportForum() const { return gameSupportForum_.get(); }
    GameSupportLocalImage* gameSupportLocalImage() const { return gameSupportLocalImage_.get(); }
    GameSupportBitmapTexture* gameSupportBitmapTexture() const { return gameSupportBitmapTexture_.get(); }

protected:
    MainGame* game_;
    std::unique_ptr<GameSupportAsset> gameSupportAsset_;
    std::unique_ptr<GameSupportFile> gameSupportFile_;
    std::unique_ptr<GameSupportSNS> gameSupportSNS_;
    std::unique_ptr<GameSupportForum> gameSupportForum_;
    std::unique_ptr<GameSupportLocalImage> gameSupportLocalImage_;
    std::unique_ptr<GameSupportBitmapTexture> gameSupportBitmapTexture_;

private:
    std::map<std::string, std::uint32_t> unsavedNameCounter_o_;
};
