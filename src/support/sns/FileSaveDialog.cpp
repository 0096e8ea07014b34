/*
 * Queues files to be saved and shows them one at a time in a single browser made on first use. An
 * offer starts showNext() only when nothing is showing; the browser's answer reaches onAnswer(),
 * which takes the front offer off the queue, writes it on OK and calls showNext() again. showing_
 * stays true between successive offers, so the shown hook fires when the first one opens and again
 * when the queue has run out, not for each file.
 */
#include "support/sns/FileSaveDialog.h"

#include "platform/core/PlatformError.h"
#include "platform/display/Group2D.h"
#include "platform/files/PathSafety.h"
#include "platform/text/Html.h"
#include "support/file/MobSimpleFileBrowser.h"

FileSaveDialog::FileSaveDialog(wk::FsPath folder, ParentSource parent, Notice notice, ShownHook shown)
    : folder_(std::move(folder)), parent_(std::move(parent)), notice_(std::move(notice)), shown_(std::move(shown)) {}

FileSaveDialog::~FileSaveDialog() {
    // Disconnect first, so that an answer sent while the browser is being destroyed cannot call
    // into this object.
    answer_.disconnect();
    browser_.reset();
}

bool FileSaveDialog::bOpen() const { return browser_ && browser_->bOpen(); }

void FileSaveDialog::offer(std::shared_ptr<const wk::Bytes> bytes, const std::string& fileName) {
    if (!bytes) return;
    offers_.push_back(Offer{std::move(bytes), fileName});
    if (!showing_) showNext();
}

void FileSaveDialog::showNext() {
    while (!offers_.empty()) {
        // The parent is asked for at each showing, since it may have gone since the last one.
        // Without it the waiting offers are dropped, and the code after the loop reports the
        // dialog as gone.
        wk::Group2D* parent = parent_ ? parent_() : nullptr;
        if (!parent) {
            offers_.clear();
            break;
        }
        const Offer& next = offers_.front();
        // Splits at the last dot: "a.b.jpeg" gives the stem "a.b" and the filter "*.jpeg". A name
        // without a dot is used whole, with the filter "*".
        const auto dot = next.fileName.rfind('.');
        const std::string stem = dot == std::string::npos ? next.fileName : next.fileName.substr(0, dot);
        const std::string ext = dot == std::string::npos ? std::string() : next.fileName.substr(dot);
        if (!browser_) browser_ = std::make_unique<MobSimpleFileBrowser>(folder_);
        answer_ = browser_->answered.connect([this](const MobFileBrowserEvent& e) { onAnswer(e); });
        if (!showing_ && shown_) shown_(true);
        showing_ = true;
        browser_->open(*parent, stem, MobFileFilter{"Save As", ext.empty() ? std::string("*") : "*" + ext});
        return;
    }
    if (showing_ && shown_) shown_(false);
    showing_ = false;
}

void FileSaveDialog::onAnswer(const MobFileBrowserEvent& e) {
    answer_.disconnect();
    // Taken off the queue before the signal and the notice run, as their receivers may call
    // offer(). showing_ is still true then, so such an offer only waits for the showNext() below.
    Offer offer = std::move(offers_.front());
    offers_.pop_front();
    if (e.type == MobFileBrowserEvent::OK) {
        std::string name = e.fileName.value_or("");
        const auto dot = offer.fileName.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : offer.fileName.substr(dot);
        // The length test keeps the subtraction from wrapping on names shorter than the extension.
        // The comparison is case-sensitive, so "a.JPEG" offered as ".jpeg" becomes "a.JPEG.jpeg".
        if (!ext.empty() && (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0))
            name += ext;
        const wk::FsPath target = wk::FsPath(e.dirPath.value_or("")).resolve(name);
        try {
            // Thrown inside the try so that a refused name ends in the same notice as a failed
            // write, before anything is written.
            if (!wk::isPlainFileName(name)) throw wk::PlatformError("not a plain file name");
            target.writeBytes(std::span<const std::uint8_t>(offer.bytes->data(), offer.bytes->size()));
            saved.emit(target);
        } catch (const wk::PlatformError& err) {
            if (notice_)
                notice_("Oops!\nCann't write to file:\n" + wk::escapeHtml(target.native()) + "\n" + wk::escapeHtml(err.message()), 5000);
        }
    }
    showNext();
}
