/*
 * Moves story archives to and from a folder chosen in the store's browser, and also covers
 * shutdown, story folder removal and postponed flushes. doExport and doImport connect to the
 * browser's answer, open it and return; the answer later leads to exportTo or importFrom, or to a
 * cancel signal. Meanwhile the archive waits in toExportData_, and browserAnswer_ holds the
 * connection for either direction. flushDeferred ends the period in which saveObject collects
 * files in unflushed_.
 */
#include "support/file/GameSupportDesktopFile.h"

#include "platform/core/PlatformError.h"
#include "platform/files/PathSafety.h"
#include "support/file/MobSimpleFileBrowser.h"

#include <algorithm>

namespace {

const MobFileFilter kArchiveFilter{GameSupportFile::ZIP_DES, GameSupportFile::ZIP_EXT};

}  // namespace

GameSupportDesktopFile::~GameSupportDesktopFile() {
    // The answer handler captures this store, so it is cut off before the browser and the
    // remaining members go.
    browserAnswer_.disconnect();
    fileBrowser_.reset();
    // The names of the last frame reach the path lists on a clean exit.
    try {
        flushPathRegistries();
    } catch (...) {
        // Nothing may leave a destructor; a failed write has shown its message.
    }
}

MobSimpleFileBrowser& GameSupportDesktopFile::fileBrowser() {
    // The game folder is documents / "qor_story" / game name.
    if (!fileBrowser_) fileBrowser_ = std::make_unique<MobSimpleFileBrowser>(gameFolder_.parent().parent());
    return *fileBrowser_;
}

void GameSupportDesktopFile::doExport(std::vector<std::uint8_t> archive, const std::string& storyPath) {
    wk::Group2D* parent = browserParent_ ? browserParent_() : nullptr;
    if (!parent) {
        cancelExport.emit();
        return;
    }
    toExportData_ = std::move(archive);
    // Connected before the browser opens, so even an answer given during open would reach the
    // handler.
    browserAnswer_ = fileBrowser().answered.connect([this](const MobFileBrowserEvent& e) {
        browserAnswer_.disconnect();
        if (e.type == MobFileBrowserEvent::OK) {
            exportTo(e.dirPath.value_or(""), e.fileName.value_or(""));
        } else {
            toExportData_.clear();
            // clear alone keeps the vector's capacity; this asks for the archive's memory back
            // after a cancel.
            toExportData_.shrink_to_fit();
            cancelExport.emit();
        }
    });
    fileBrowser().open(*parent, storyPath, kArchiveFilter);
}

void GameSupportDesktopFile::exportTo(const std::string& dirPath, const std::string& fileName) {
    // Taken out of the member at once, so the archive is released on return whether the write
    // succeeds or fails.
    const std::vector<std::uint8_t> bytes = std::move(toExportData_);
    toExportData_.clear();
    // A chosen name "a" becomes "a.zip"; importFrom appends the same ending, so both directions
    // expect the browser's name without it.
    const std::string target = fileName + ".zip";
    // The replacement is atomic: a failed write leaves an existing archive whole.
    try {
        if (!wk::isPlainFileName(fileName)) throw wk::PlatformError("not a plain file name");
        wk::FsPath(dirPath).resolve(target).writeBytes(bytes);
    } catch (const wk::PlatformError&) {
        failExport.emit("Fail to export,\nPlease try other path.");
        return;
    }
    successExport.emit("Success Exported");
}

void GameSupportDesktopFile::doImport() {
    wk::Group2D* parent = browserParent_ ? browserParent_() : nullptr;
    if (!parent) {
        cancelImport.emit();
        return;
    }
    browserAnswer_ = fileBrowser().answered.connect([this](const MobFileBrowserEvent& e) {
        browserAnswer_.disconnect();
        if (e.type == MobFileBrowserEvent::OK) {
            importFrom(e.dirPath.value_or(""), e.fileName.value_or(""));
        } else {
            cancelImport.emit();
        }
    });
    fileBrowser().open(*parent, std::nullopt, kArchiveFilter);
}

void GameSupportDesktopFile::importFrom(const std::string& dirPath, const std::string& fileName) {
    const wk::FsPath file = wk::FsPath(dirPath).resolve(fileName + ".zip");
    if (!wk::isPlainFileName(fileName + ".zip") || !file.exists()) {
        failImport.emit("Fail to import,\nPlease try to select a file.");
        return;
    }
    doImportLoad(file, fileName);
}

bool GameSupportDesktopFile::storyNameTaken(const std::string& name) {
    if (GameSupportFile::storyNameTaken(name)) return true;
    // A folder on disk counts as taken even when the base class does not know the name, and so
    // does a name that cannot be a plain folder name, which keeps callers from choosing either.
    return gameFolder_.resolve(name).exists() || !wk::isPlainFileName(name);
}

void GameSupportDesktopFile::removeStoryFolder(const std::string& name) {
    if (!wk::isPlainFileName(name)) return;
    const wk::FsPath folder = gameFolder_.resolve(name);
    try {
        // A missing folder is a quiet no-op, and one that resolves to a place outside the game
        // folder is left alone.
        if (folder.exists() && wk::isInside(gameFolder_, folder)) folder.removeTree();
    } catch (const wk::PlatformError& e) {
        showMessage(e.message());
    }
}

bool GameSupportDesktopFile::flushDeferred() {
    if (!bDeferFlushes_) return true;
    // Deferral ends before the flush is tried, so later saves flush for themselves again even if
    // this one fails.
    bDeferFlushes_ = false;
    std::vector<wk::FsPath> files = std::move(unflushed_);
    unflushed_.clear();
    std::vector<wk::FsPath> folders;
    // The folders hold the renamed entries; the game folder holds a new story's folder.
    auto addFolder = [&folders](const wk::FsPath& folder) {
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    };
    // Ten new files in one story give two folders to flush, the story's and the game folder, since
    // addFolder drops repeats.
    for (const wk::FsPath& f : files) addFolder(f.parent());
    if (!files.empty()) addFolder(gameFolder_);
    try {
        // File contents go before the folders, so a name is not made durable ahead of its data.
        wk::FsPath::flushAll(files);
        wk::FsPath::flushAll(folders);
    } catch (const wk::PlatformError& e) {
        showMessage(e.message());
        return false;
    }
    return true;
}
