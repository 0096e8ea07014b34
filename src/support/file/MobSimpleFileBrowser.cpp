/*
 * Runs a file chooser that counts as open while it has a parent. Opening attaches the panel, turns
 * the filter into extensions, lists the current folder and places the controls. Clicks on rows
 * either list another folder or fill the text input, and a change of that text selects the best
 * matching row. OK and Cancel detach the panel first and then emit the answer. The number of
 * extensions, one or not, decides how files are matched and named.
 */
#include "support/file/MobSimpleFileBrowser.h"

#include "platform/core/PlatformError.h"
#include "platform/files/DocumentsFolder.h"
#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr double kMargin = 4;

std::string lower(std::string s) {
    // std::tolower is undefined for negative char values, so each byte goes in as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

MobSimpleFileBrowser::MobSimpleFileBrowser(std::optional<wk::FsPath> folder)
    : currentDir_(folder ? *folder : wk::DocumentsFolder::root()) {
    addChild(backing_);
    addChild(fileList);
    addChild(cancelButton);
    addChild(textInput);
    addChild(extensionLabel);
    addChild(okButton);
    textInput.setTextFormat(QORUtils::getTextFormatM());
    extensionLabel.setDefaultTextFormat(QORUtils::getTextFormatM());
    extensionLabel.setAutoSize(wk::AutoSize::Left);
    extensionLabel.setMouseEnabled(false);
    fileList.setTextFormat(QORUtils::getTextFormatS());
    // The handlers capture this, so their connections are kept in order to be cut when the browser
    // is destroyed.
    connections_.emplace_back(okButton.clicked.connect([this] { pressOk(); }));
    connections_.emplace_back(cancelButton.clicked.connect([this] { pressCancel(); }));
    connections_.emplace_back(fileList.itemPicked.connect([this](int index) { clickRow(index); }));
    connections_.emplace_back(textInput.changed.connect([this] { matchName(); }));
}

MobSimpleFileBrowser::~MobSimpleFileBrowser() {
    // Connections go first, so that nothing below can call back into the browser. The children are
    // members and are destroyed before the base class, so they are taken out of the group while
    // they still exist.
    connections_.clear();
    close();
    removeAllChildren();
}

void MobSimpleFileBrowser::open(wk::Group2D& parent, const std::optional<std::string>& name,
                                const MobFileFilter& filter) {
    // Opening an already open browser moves it to the new parent without an answer for the earlier
    // opening.
    close();
    parent.addChild(*this);
    filter_ = filter;
    extensions_.clear();
    std::string patterns = filter.extension;
    // Splits at ";" and trims: "*.png; *.jpg" gives "png" and "jpg". After the last piece start is
    // size + 1, which ends the loop. Pieces that do not begin with "*.", empty ones included, are
    // ignored.
    for (std::size_t start = 0; start <= patterns.size();) {
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        std::string pattern = trim(patterns.substr(start, end - start));
        if (pattern.rfind("*.", 0) == 0) extensions_.push_back(pattern.substr(2));
        start = end + 1;
    }
    const bool single = extensions_.size() == 1;
    if (!single) {
        for (std::string& e : extensions_) e = lower(e);
    }
    extensionLabel.setText(single ? "." + extensions_.front() : std::string());
    // Needs extensions_ ready, since matches() reads them, and must run before the name matching,
    // which searches the rows.
    listFolder(currentDir_);
    textInput.setPlaceholder(filter.description);
    if (name && !name->empty()) {
        textInput.setText(*name);  // its change runs the name matching
    } else {
        matchName();
    }
    // Comes after the label text is set, because the input's width depends on the label's.
    layout();
}

bool MobSimpleFileBrowser::matches(const std::string& fileName) const {
    // Only the part after the last dot counts, and a name without a dot does not match. With the
    // single pattern "*.zip", "A.ZIP" is refused; with several patterns it would pass. With no
    // patterns, only folders are listed.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = fileName.substr(dot + 1);
    if (extensions_.size() == 1) return extension == extensions_.front();
    const std::string anyCase = lower(extension);
    return std::find(extensions_.begin(), extensions_.end(), anyCase) != extensions_.end();
}

std::string MobSimpleFileBrowser::nameOfFile(const std::string& fileName) const {
    if (extensions_.size() != 1) return fileName;
    // Cuts at the last occurrence, so "a.zip.zip" gives "a.zip".
    const std::size_t cut = fileName.rfind("." + extensions_.front());
    return cut == std::string::npos ? fileName : fileName.substr(0, cut);
}

void MobSimpleFileBrowser::listFolder(const wk::FsPath& folder) {
    // Set even if the listing fails, so an OK answers with the folder the user went to.
    currentDir_ = folder;
    fileList.removeAll();
    fileList.select(-1);
    std::vector<wk::ListItem> rows;
    try {
        for (const wk::FsEntry& entry : folder.list()) {
            if (entry.isFolder) {
                rows.push_back({"/" + entry.name, folder.resolve(entry.name).native()});
            } else if (matches(entry.name)) {
                rows.push_back({entry.name, folder.resolve(entry.name).native()});
            }
        }
    } catch (const wk::PlatformError&) {
        rows.clear();  // the parent row alone lets the user walk back
    }
    // The "/" of folder labels takes part in the sort: it puts folders before names starting with
    // a letter or digit, but after one starting with "-".
    std::stable_sort(rows.begin(), rows.end(),
                     [](const wk::ListItem& a, const wk::ListItem& b) { return lower(a.label) < lower(b.label); });
    // Added after sorting, so that it stays at index 0, where clickRow expects the parent folder.
    fileList.addItem({"/..", folder.parent().native()});
    for (wk::ListItem& row : rows) fileList.addItem(std::move(row));
    fileList.setScrollPosition(0);
}

void MobSimpleFileBrowser::clickRow(int index) {
    const wk::ListItem* row = fileList.itemAt(index);
    if (!row) return;
    // Copies the path out of the row, because listFolder removes the rows that row points into.
    const wk::FsPath path(row->data);
    if (index == 0 || path.isFolder()) {
        listFolder(path);
        return;
    }
    textInput.setText(nameOfFile(path.name()));
}

void MobSimpleFileBrowser::matchName() {
    if (textInput.text().empty()) return;
    const std::string wanted = lower(textInput.text());
    int best = -1;
    std::size_t bestStart = std::string::npos;
    for (int i = 0; i < fileList.length(); ++i) {
        const std::size_t at = lower(fileList.itemAt(i)->label).find(wanted);
        // The earliest position wins, and on a tie the upper row. For "map", "/maps" matches at 1
        // and "map.zip" at 0, so "map.zip" is selected although it stands lower. Without a match
        // the selection stays as it was.
        if (at != std::string::npos && at < bestStart) {
            best = i;
            bestStart = at;
        }
    }
    if (best < 0) return;
    fileList.select(best);
    fileList.scrollTo(best);
}

void MobSimpleFileBrowser::pressOk() {
    // A press while closed is ignored, which keeps it to one answer per opening. Closing before
    // the emit lets a listener open the browser again at once.
    if (!bOpen()) return;
    close();
    // The text goes out unchecked: it may be empty or name a file that does not exist.
    answered.emit(MobFileBrowserEvent{MobFileBrowserEvent::OK, currentDir_.native(), textInput.text()});
}

void MobSimpleFileBrowser::pressCancel() {
    if (!bOpen()) return;
    close();
    answered.emit(MobFileBrowserEvent{MobFileBrowserEvent::CANCEL, std::nullopt, std::nullopt});
}

void MobSimpleFileBrowser::close() {
    if (wk::Group2D* p = parent()) p->removeChild(*this);
}

void MobSimpleFileBrowser::setRoot(wk::DisplayRoot* root) {
    // Read before the base call changes it, so the layout runs only on arrival on a stage and not
    // on a move between roots.
    const bool was = onStage();
    Group2D::setRoot(root);
    if (!was && root) layout();
}

void MobSimpleFileBrowser::layout() {
    const wk::Stage* s = stage();
    // Off the stage there is no size to lay out for; setRoot calls this again on arrival.
    if (!s) return;
    const double w = s->width();
    const double h = s->height();
    const double b = QORUtils::getBtnSize();
    backing_.graphics().clear();
    backing_.graphics().beginFill(0x333333, 1.0);
    backing_.graphics().drawRect(0, 0, w, h);
    backing_.graphics().endFill();

    cancelButton.setSize(b, b);
    cancelButton.setPosition(kMargin, kMargin);
    okButton.setSize(b, b);
    okButton.setPosition(w - kMargin - b, kMargin);
    const double labelWidth = extensionLabel.width();
    extensionLabel.setPosition(okButton.x() - kMargin - labelWidth, kMargin + b - extensionLabel.height());
    const double inputLeft = kMargin + b + kMargin;
    // Takes what is left between Cancel and the label. With w 400, b 40 and a label 30 wide, OK is
    // at 356, the label at 322 and the input at 48, so its width is 322 - 4 - 48 = 270. A narrow
    // stage gives 0 rather than a negative width.
    textInput.setSize(std::max(0.0, extensionLabel.x() - kMargin - inputLeft), b);
    textInput.setPosition(inputLeft, kMargin);
    fileList.setRowHeight(b);
    fileList.setPosition(kMargin, kMargin + b + kMargin);
    fileList.setSize(std::max(0.0, w - 2 * kMargin), std::max(0.0, h - (kMargin + b + kMargin) - kMargin));
}
