#pragma once

#include "platform/bytes/AmfValue.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/Signal.h"
#include "platform/files/AsyncFileRead.h"
#include "platform/files/FsPath.h"
#include "support/file/StoredObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>


class GameSupport;
class IEmbedFileList;

// The story store: the current story, one object or one byte buffer per file, embedded
// defaults for files a story lacks, the per-story path registries and the game-wide story
// registry. Concrete stores supply the file system (loadObject, saveObject, deleteStory).
//
// Every name the store is given is a plain file name (no folders); the store refuses others
// itself: a read raises its read error, a write shows its write message and returns false.
class GameSupportFile {
public:
    static constexpr const char* DISK_DIR = "qor_story";
    static constexpr const char* DEFAULT_STORY_PATH = "default";
    static constexpr const char* HISTORY_STORY_PATH = "history";
    static constexpr const char* ZIP_DES = "Qorvane Archive(*.zip)";
    static constexpr const char* ZIP_EXT = "*.zip";
    static constexpr int kMessageMs = 3000;
    static constexpr const char* READ_FAILURE = "\n This File Is Not OK.Try To Move It.\n";
    static constexpr const char* SET_ASIDE_SUFFIX = ".bad";

    static const char* getAmfPathRegPath() { return "amfpathreg.dat"; }
    static const char* getPicturePathRegPath() { return "picturepathreg.dat"; }
    static const char* getStoryRegPath() { return "storyreg.dat"; }
    static bool isRegistryName(std::string_view path);

    // Shows a player-facing message: an HTML-styled text and a display time in milliseconds.
    using MessageSink = std::function<void(const std::string& html, int ms)>;

    // Neither argument is owned; both may be null.
    GameSupportFile(GameSupport* gameSupport, const IEmbedFileList* embedFileList);
    virtual ~GameSupportFile();
    GameSupportFile(const GameSupportFile&) = delete;
    GameSupportFile& operator=(const GameSupportFile&) = delete;

    // With a buffer: the file's bytes replace the buffer's content (position 0) and none is
    // returned; a missing file leaves the buffer as it was. Without one: the file's one AMF3
    // value, or none when neither the story nor the embedded list has the file. A file that
    // exists but cannot be read or decoded raises PlatformError with the message
    // full path + "\n This File Is Not OK.Try To Move It.\n" + the cause.
    virtual std::optional<wk::amf::Value> loadObject(const std::string& path, wk::Bytes* buffer) = 0;
    std::optional<wk::amf::Value> loadObject(const std::string& path);
    void loadObject(const std::string& path, wk::Bytes& buffer);

    // Whether a value has the shape its file should hold; it may also raise PlatformError,
    // whose message then says what is wrong.
    using Fits = std::function<bool(const wk::amf::Value&)>;
    // The file's value when it can be used, none when it is missing. A file that cannot be read,
    // or whose value `fits` refuses, is set aside (see setAside) and reads as missing.
    std::optional<wk::amf::Value> loadUsableObject(const std::string& path, const Fits& fits = {});
    // Why a value does not fit, or none when it does (or nothing is asked of it).
    static std::optional<std::string> misfit(const wk::amf::Value& value, const Fits& fits);
    // loadUsableObject's rule over any store: load reads (and may raise PlatformError), setAside
    // keeps the file aside with a problem text, misfitText turns a misfit's cause into that text.
    static std::optional<wk::amf::Value> readUsable(const Fits& fits,
                                                    const std::function<std::optional<wk::amf::Value>()>& load,
                                                    const std::function<void(const std::string&)>& setAside,
                                                    const std::function<std::string(const std::string&)>& misfitText);
    // The same for a byte file: false (and the buffer emptied) when it was set aside.
    bool loadUsableObject(const std::string& path, wk::Bytes& buffer);

    // Moves a file of the current story that cannot be used out of the way, to its name +
    // ".bad" (".bad2", ".bad3", ... when that is taken), so that nothing replaces it unseen, and
    // shows one message: `problem`, then the name it is kept under. Returns that name, or none
    // when nothing could be moved (the message is shown all the same). With an empty problem
    // no message is shown: the caller tells the player itself.
    virtual std::optional<std::string> setAside(const std::string& path, const std::string& problem);
    // The read failure text for a file of the current story: its full path, the failure, the cause.
    std::string readFailure(const std::string& path, const std::string& cause) const;

    // Registers the path, then replaces the file. A failure is shown through the message sink;
    // the result says whether the file was written.
    virtual bool saveObject(const StoredObject& object, const std::string& path) = 0;

    // The current story's path lists; a missing list is saved empty and returned, a malformed
    // one is set aside first. Each is read once per story and kept in memory while that story
    // is current; it is read again when the story changes or the file changes on disk.
    std::vector<std::string> loadAmfPath_a();
    std::vector<std::string> loadPicturePath_a();

    // The story registry: an array whose associative part maps story path to
    // {createdAt, description}. Read anew on every call; "default" is added (and saved) when
    // missing.
    wk::amf::Value loadStory_a();
    // Creates or updates one entry; createdAt is set only when given and not empty. Names that
    // are no plain folder name are refused (false).
    bool registerStory(const std::string& name, const std::string& description,
                       const std::optional<std::string>& createdAt = std::nullopt);
    // Removes a story folder and its registry entry, reporting through successDelete or
    // failDelete. The base does nothing and returns false.
    virtual bool deleteStory(const std::string& name);
    // Whether a new story may not take this name: registered, or (in a store on disk) anything
    // of that name in the game folder.
    virtual bool storyNameTaken(const std::string& name);
    // Removes what a failed import or download wrote; the base keeps nothing to remove.
    virtual void removeStoryFolder(const std::string& name);

    // Records a saved path in the current story's picture list (byte buffers) or AMF list
    // (everything else); the registry names themselves are never listed. The list is written
    // only when the path is new to it: at once without a poster, else once at the end of the
    // current frame for all the names added in it (a level start adds thousands).
    void registerObjectPath(const StoredObject& object, const std::string& path);
    // Writes the path lists that have names not yet written. Concrete stores call it as they
    // go away, so the names of the last frame are not lost on a clean exit.
    void flushPathRegistries();


    // The embedded default of that exact name, positioned at its start, or none.
    std::optional<wk::Bytes> getEmbedFile(const std::string& name) const;

    // None (or "") while the game folder itself is meant: the story registry lives there.
    const std::optional<std::string>& currentStoryPath() const { return currentStoryPath_; }
    void setCurrentStoryPath(std::optional<std::string> path) { currentStoryPath_ = std::move(path); }

    GameSupport* gameSupport() const { return gameSupport_; }
    const IEmbedFileList* embedFileList() const { return embedFileList_; }

    // Shows a plain-text problem about a stored file, as the store shows its own.
    void reportProblem(const std::string& text) const;

    // Without a sink, messages go to the error stream.
    void setMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }

    // Results of deleteStory for the local story screen: "Success Deleted" or "Fail to delete".
    wk::Signal<const std::string&> successDelete;
    wk::Signal<const std::string&> failDelete;

    // Story archives (a zip of the two path lists and every listed file). Each request ends in
    // exactly one of its success, failure or cancel notices; the current story path is
    // afterwards what it was before.
    using Poster = std::function<void(std::function<void()>)>;
    void requestExportStory(const std::string& storyPath);
    void requestImportStory();
    // The archive of a story; a stored file that cannot be read raises the store's read error.
    std::vector<std::uint8_t> buildStoryArchive(const std::string& storyPath);
    // Reads an archive into a new story named after fileStem (made unique); sends successImport
    // or failImport.
    bool importStoryArchive(std::span<const std::uint8_t> archive, const std::string& fileStem);
    // Merges the story sourcePath into the current story; sends successMerge or failMerge.
    bool mergeStory(const std::string& sourcePath);
    // Where the read of a chosen archive completes, and where the path lists' names of one frame
    // are written (see registerObjectPath); without one both happen at once.
    void setPoster(Poster poster) { poster_ = std::move(poster); }

    wk::Signal<const std::string&> successExport;
    wk::Signal<const std::string&> failExport;
    wk::Signal<> cancelExport;
    wk::Signal<const std::string&> successImport;
    wk::Signal<const std::string&> failImport;
    wk::Signal<> cancelImport;
    wk::Signal<const std::string&> successMerge;
    wk::Signal<const std::string&> failMerge;

    static constexpr std::size_t kMaxArchiveEntries = 10000;
    static constexpr std::uint64_t kMaxArchiveBytes = std::uint64_t{256} << 20;

protected:
    void showMessage(const std::string& html, int ms = kMessageMs) const;
    // The full path shown in messages for a file of the current story.
    virtual std::string shownPath(const std::string& path) const { return path; }
    // The stamp of a file of the current story, to notice changes made behind the store's
    // back; none when it is missing or the store cannot tell.
    virtual std::optional<wk::FsStamp> stampOf(const std::string& path) const { return std::nullopt; }

    // Where the user chooses the archive: doExport keeps the bytes until a destination is
    // chosen, doImport lets the user pick a file and then calls doImportLoad. The base has no
    // chooser and cancels.
    virtual void doExport(std::vector<std::uint8_t> archive, const std::string& storyPath);
    virtual void doImport();
    // Reads the chosen file asynchronously, then imports it under the name storyName.
    void doImportLoad(const wk::FsPath& file, const std::string& storyName);
    // New files are made durable together: after deferFlushes() a write that makes a new file
    // (one that replaces none) may wait until flushDeferred(), which says whether all reached the
    // disk. An import flushes before it registers the story.
    virtual void deferFlushes() {}
    virtual bool flushDeferred() { return true; }

private:
    // One path list as read from, and last written to, one story.
    struct PathRegistry {
        bool loaded = false;
        std::optional<std::string> story;
        std::optional<wk::FsStamp> stamp;
        std::vector<std::string> names;
        std::unordered_set<std::string> known;
        bool dirty = false;  // names added since the last write
    };
    PathRegistry& pathRegistry(const char* registryName);
    void writePathRegistry(PathRegistry& registry, const char* registryName);

    PathRegistry amfPaths_;
    PathRegistry picturePaths_;
    bool flushPosted_ = false;
    // Posted flushes hold it weakly, so one that runs after the store is gone does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::optional<std::string> currentStoryPath_ = std::string(DEFAULT_STORY_PATH);
    GameSupport* gameSupport_;
    const IEmbedFileList* embedFileList_;
    MessageSink messageSink_;
    Poster poster_;
    std::unique_ptr<wk::AsyncFileRead> importRead_;
};
