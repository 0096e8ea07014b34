#pragma once

#include "platform/files/FsPath.h"
#include "support/file/GameSupportFile.h"
#include "support/file/MobSimpleFileBrowser.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>


// The story store on the local file system, under
// documents folder / "qor_story" / game unique name / story path / name.
// Every write goes to a temporary file renamed into place, so a failed save keeps the old file.
class GameSupportDesktopFile : public GameSupportFile {
public:
    // documentsRoot is the documents folder (DocumentsFolder::root() in the game, a temporary
    // folder in tests). gameUniqueName must be a plain folder name.
    GameSupportDesktopFile(GameSupport* gameSupport, const IEmbedFileList* embedFileList, std::string gameUniqueName,
                           wk::FsPath documentsRoot);
    ~GameSupportDesktopFile() override;

    using GameSupportFile::loadObject;
    std::optional<wk::amf::Value> loadObject(const std::string& path, wk::Bytes* buffer) override;
    bool saveObject(const StoredObject& object, const std::string& path) override;
    bool deleteStory(const std::string& name) override;
    std::optional<std::string> setAside(const std::string& path, const std::string& problem) override;
    bool storyNameTaken(const std::string& name) override;
    void removeStoryFolder(const std::string& name) override;

    // The game folder, which holds the story registry and one folder per story.
    const wk::FsPath& gameFolder() const { return gameFolder_; }

    static constexpr std::size_t kMaxPictureBytes = std::size_t{256} << 20;

    // Archives are chosen in the store's own browser, opened on what this gives (the stage's
    // root); without a parent every export and import is cancelled.
    using BrowserParent = std::function<wk::Group2D*()>;
    void setBrowserParent(BrowserParent parent) { browserParent_ = std::move(parent); }
    // Made on first use, in the documents folder.
    MobSimpleFileBrowser& fileBrowser();

protected:
    std::string shownPath(const std::string& path) const override { return resolve(path).shownPath; }
    std::optional<wk::FsStamp> stampOf(const std::string& path) const override;
    void doExport(std::vector<std::uint8_t> archive, const std::string& storyPath) override;
    void doImport() override;
    void deferFlushes() override { bDeferFlushes_ = true; }
    bool flushDeferred() override;

private:
    void exportTo(const std::string& dirPath, const std::string& fileName);
    void importFrom(const std::string& dirPath, const std::string& fileName);

    BrowserParent browserParent_;
    std::unique_ptr<MobSimpleFileBrowser> fileBrowser_;
    std::vector<std::uint8_t> toExportData_;
    wk::ScopedConnection browserAnswer_;
    bool bDeferFlushes_ = false;
    std::vector<wk::FsPath> unflushed_;

    struct Resolved {
        wk::FsPath file;
        std::string shownPath;  // the full path, also when the name was refused
        std::string problem;    // empty when the name is safe
    };
    Resolved resolve(const std::string& path) const;
    // Once per story (and once for the game folder) in the store's life: temporary files that
    // a killed write left behind are removed, and a story folder that is a link out of the
    // game folder is set aside, so the story starts anew instead of failing on every file.
    void openCurrentStory();

    wk::FsPath gameFolder_;
    std::unordered_set<std::string> openedStories_;
};
