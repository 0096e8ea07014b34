#pragma once

#include "platform/bytes/Bytes.h"
#include "platform/core/Signal.h"
#include "platform/files/FsPath.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace wk {
class Group2D;
}
class MobSimpleFileBrowser;
struct MobFileBrowserEvent;

// The desktop's file-save dialog: the file browser on the export folder with the suggested
// name filled in. OK writes the bytes there under a plain name (through a temporary file renamed
// into place); Cancel writes nothing. Callers never wait for it. Offers made while one is shown
// follow one after the other.
class FileSaveDialog {
public:
    using ParentSource = std::function<wk::Group2D*()>;
    using Notice = std::function<void(const std::string& html, int ms)>;
    // Called with true when the dialog comes up and false when it goes (pad input stops meanwhile).
    using ShownHook = std::function<void(bool shown)>;

    FileSaveDialog(wk::FsPath folder, ParentSource parent, Notice notice = {}, ShownHook shown = {});
    ~FileSaveDialog();
    FileSaveDialog(const FileSaveDialog&) = delete;
    FileSaveDialog& operator=(const FileSaveDialog&) = delete;

    // fileName: a suggestion such as "QOR20261227061501_wanderkite.jpeg".
    void offer(std::shared_ptr<const wk::Bytes> bytes, const std::string& fileName);

    bool bOpen() const;
    MobSimpleFileBrowser* browser() const { return browser_.get(); }

    // The file each OK wrote, or the reason it was not written.
    wk::Signal<const wk::FsPath&> saved;

private:
    struct Offer {
        std::shared_ptr<const wk::Bytes> bytes;
        std::string fileName;
    };
    void showNext();
    void onAnswer(const MobFileBrowserEvent& e);

    wk::FsPath folder_;
    ParentSource parent_;
    Notice notice_;
    ShownHook shown_;
    std::unique_ptr<MobSimpleFileBrowser> browser_;
    wk::ScopedConnection answer_;
    std::deque<Offer> offers_;
    bool showing_ = false;
};
