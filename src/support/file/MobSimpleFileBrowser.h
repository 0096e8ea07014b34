#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "platform/files/FsPath.h"
#include "platform/ui/ListControl.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "support/file/MobFileBrowserEvent.h"

#include <optional>
#include <string>
#include <vector>

// A full-stage panel for choosing a file or typing a name: Cancel and OK at the top, the name
// input and the extension between them, and the list of the shown folder's sub-folders and
// matching files below. Each opening answers once, OK (folder and typed text) or Cancel.
class MobSimpleFileBrowser : public wk::Group2D {
public:
    // Without a folder the browser starts in the documents folder.
    explicit MobSimpleFileBrowser(std::optional<wk::FsPath> folder = std::nullopt);
    ~MobSimpleFileBrowser() override;

    // Shows the browser on parent for one choice; a non-empty name replaces the typed text.
    void open(wk::Group2D& parent, const std::optional<std::string>& name, const MobFileFilter& filter);
    bool bOpen() const { return parent() != nullptr; }

    // Shows a folder: "/.." first, then sub-folders ("/" + name) and matching files, sorted by
    // label ignoring case. A folder that cannot be listed shows "/.." alone.
    void listFolder(const wk::FsPath& folder);
    // What a click on a row does: a folder is listed, a file fills the input.
    void clickRow(int index);
    void pressOk();
    void pressCancel();

    const wk::FsPath& currentDir() const { return currentDir_; }
    const MobFileFilter& filter() const { return filter_; }
    // The name a file gives the input.
    std::string nameOfFile(const std::string& fileName) const;

    wk::Signal<const MobFileBrowserEvent&> answered;

    wk::QORButton okButton{"*"};
    wk::QORButton cancelButton{"'"};
    wk::TextInputControl textInput;
    wk::TextBlock extensionLabel;
    wk::ListControl fileList;

protected:
    void setRoot(wk::DisplayRoot* root) override;

private:
    bool matches(const std::string& fileName) const;
    void matchName();
    void layout();
    void close();

    wk::Shape2D backing_;
    wk::FsPath currentDir_;
    MobFileFilter filter_;
    std::vector<std::string> extensions_;  // lower-cased when matched in any case
    std::vector<wk::ScopedConnection> connections_;
};
