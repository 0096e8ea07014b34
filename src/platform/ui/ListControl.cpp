/*
 * Shows a window onto items_ through a pool of text blocks and keeps selection and scrolling in
 * step with it. Changes to the items, selection, scroll position or size end in redraw(), which
 * rebuilds the backing, highlight, rows and thumb from the current state. Pointer, wheel and key
 * handlers go through userSelect() and userScroll(), which wrap the silent select() and
 * setScrollPosition() and add the signals. Keys and wheel come from the stage, so setRoot()
 * connects them anew whenever the root changes.
 */
#include "platform/ui/ListControl.h"

#include "platform/display/DisplayRoot.h"
#include "platform/stage/KeyCode.h"
#include "platform/stage/Stage.h"

#include <algorithm>
#include <cmath>

namespace wk {

namespace {
constexpr double kScrollBarWidth = 6;
// The strip at the right edge where a press takes the scroll bar, wider than the bar itself.
constexpr double kThumbGrabWidth = 14;
}  // namespace

ListControl::ListControl() {
    setMouseChildren(false);
    connections_.emplace_back(mouseDown.connect([this](const MouseEvent2D& e) {
        if (!enabled_) return;
        focus();
        dragMoved_ = false;
        // The strip counts only when there is something to scroll; with a width of 200 it starts
        // at x = 186. Otherwise the press goes to the rows.
        if (maxScrollPosition() > 0 && e.local.x >= width_ - kThumbGrabWidth) {
            // On the scroll bar: the thumb follows the pointer, a press beside it jumps there.
            const double top = thumbTop();
            const double thumb = thumbHeight();
            const bool onThumb = e.local.y >= top && e.local.y <= top + thumb;
            // Keeping the offset within the thumb stops it from jumping under the pointer; a press
            // beside it uses half the height, which centres the thumb there.
            thumbGrab_ = onThumb ? e.local.y - top : thumb / 2;
            thumbDragging_ = true;
            dragMoved_ = true;
            if (!onThumb) dragThumbTo(e.stage);
            // The thumb follows the pointer also off the list, until the release anywhere.
            if (Stage* s = stage()) {
                thumbMove_ = s->mouseMove.connect([this](const MouseEvent2D& m) {
                    if (thumbDragging_ && m.buttonDown) dragThumbTo(m.stage);
                });
                thumbUp_ = s->mouseUp.connect([this](const MouseEvent2D&) { endThumbDrag(); });
            }
            return;
        }
        dragging_ = true;
        // Moves are measured from the press, not from the last event, so rounding to whole rows
        // does not add up over a long drag.
        dragStartY_ = e.stage.y;
        dragStartPosition_ = scrollPosition_;
    }));
    connections_.emplace_back(mouseMove.connect([this](const MouseEvent2D& e) {
        if (!e.buttonDown || !dragging_ || rowHeight_ <= 0) return;
        const double pixels = dragStartY_ - e.stage.y;
        // With rows of 40, more than 10 pixels of travel rules out a click, while row mode first
        // scrolls at 20, where 0.5 rounds to 1.
        if (std::abs(pixels) > rowHeight_ / 4) dragMoved_ = true;
        userScroll(dragStartPosition_ + (pixelMode_ ? pixels : std::round(pixels / rowHeight_)));
    }));
    connections_.emplace_back(mouseUp.connect([this](const MouseEvent2D& e) {
        const bool wasClick = dragging_ && !dragMoved_;
        dragging_ = false;
        if (wasClick && enabled_) {
            const int row = rowAt(e.local);
            if (row >= 0) userSelect(row);
        }
    }));
    // Ends only a drag of the rows, so a release after leaving selects nothing; a thumb drag runs
    // on the stage's events and goes on.
    connections_.emplace_back(rollOut.connect([this](const MouseEvent2D&) { dragging_ = false; }));
    redraw();
}

ListControl::~ListControl() {
    // The stage must not keep its focus on a destroyed list.
    Stage* s = stage();
    if (s && s->focus() == this) s->setFocus(nullptr);
}

void ListControl::addItem(ListItem item) { addItemAt(std::move(item), length()); }

void ListControl::addItemAt(ListItem item, int index) {
    index = std::clamp(index, 0, length());
    items_.insert(items_.begin() + index, std::move(item));
    // Keeps the same item selected: with row 2 selected, an insertion at 1 makes it row 3. No
    // selection, -1, is below any index and stays.
    if (selectedIndex_ >= index) ++selectedIndex_;
    redraw();
    dataChanged.emit();
}

void ListControl::removeItemAt(int index) {
    if (index < 0 || index >= length()) return;
    items_.erase(items_.begin() + index);
    if (selectedIndex_ == index) selectedIndex_ = -1;
    else if (selectedIndex_ > index) --selectedIndex_;
    // A shorter list may end before the current position: ten rows with five visible allow 5, nine
    // allow only 4.
    scrollPosition_ = std::min(scrollPosition_, maxScrollPosition());
    redraw();
    dataChanged.emit();
}

void ListControl::removeAll() {
    items_.clear();
    selectedIndex_ = -1;
    scrollPosition_ = 0;
    redraw();
    dataChanged.emit();
}

void ListControl::setItems(std::vector<ListItem> items) {
    items_ = std::move(items);
    selectedIndex_ = -1;
    // The position is kept as far as the new length allows, so refreshed contents do not jump to
    // the top as they do after removeAll().
    scrollPosition_ = std::min(scrollPosition_, maxScrollPosition());
    redraw();
    dataChanged.emit();
}

void ListControl::replaceItemAt(ListItem item, int index) {
    if (index < 0 || index >= length()) return;
    items_[index] = std::move(item);
    redraw();
    dataChanged.emit();
}

const ListItem* ListControl::itemAt(int index) const {
    // Points into items_, so use it only until the items next change.
    return index >= 0 && index < length() ? &items_[index] : nullptr;
}

void ListControl::select(int index) {
    selectedIndex_ = index >= 0 && index < length() ? index : -1;
    redraw();
}

void ListControl::scrollTo(int index) {
    if (index < 0 || index >= length()) return;
    if (pixelMode_) {
        const double top = index * rowHeight_;
        if (top < scrollPosition_) setScrollPosition(top);
        else if (top + rowHeight_ > scrollPosition_ + height_) setScrollPosition(top + rowHeight_ - height_);
        return;
    }
    // A box lower than one row has no whole row visible; counting one still brings the wanted row
    // to the top.
    const int visible = std::max(1, visibleRowCount());
    if (index < scrollPosition_) setScrollPosition(index);
    else if (index >= scrollPosition_ + visible) setScrollPosition(index - visible + 1);
}

void ListControl::setRowHeight(double h) {
    // The minimum of 1 keeps the divisions by rowHeight_ valid.
    rowHeight_ = std::max(1.0, h);
    scrollPosition_ = std::min(scrollPosition_, maxScrollPosition());
    redraw();
}

int ListControl::visibleRowCount() const { return static_cast<int>(std::floor(height_ / rowHeight_)); }

void ListControl::setPixelMode(bool pixelMode) {
    if (pixelMode == pixelMode_) return;
    // Must be read before the mode flips, since pixelOffset() depends on it. Row 3 of height 40
    // becomes 120 pixels; 130 pixels go back to row 3.
    const double pixels = pixelOffset();
    pixelMode_ = pixelMode;
    setScrollPosition(pixelMode_ ? pixels : std::floor(pixels / rowHeight_));
}

void ListControl::setScrollPosition(double position) {
    if (!pixelMode_) position = std::round(position);
    scrollPosition_ = std::clamp(position, 0.0, maxScrollPosition());
    redraw();
}

double ListControl::maxScrollPosition() const {
    // Ten rows of 40 in a box of 200 give 200 here, and 5 in row mode.
    if (pixelMode_) return std::max(0.0, length() * rowHeight_ - height_);
    return std::max(0, length() - visibleRowCount());
}

void ListControl::dragThumbTo(Point2D stagePoint) {
    const double local = stageToLocal(stagePoint).y;
    // The inverse of thumbTop(): with a box of 200, a thumb of 100 and a maximum of 5, a thumb top
    // at 40 gives position 2. The lower bound of 1 avoids dividing by zero when the thumb fills
    // the box.
    userScroll((local - thumbGrab_) / std::max(1.0, height_ - thumbHeight()) * maxScrollPosition());
}

void ListControl::endThumbDrag() {
    thumbDragging_ = false;
    thumbMove_.disconnect();
    thumbUp_.disconnect();
}

double ListControl::thumbHeight() const {
    const double shown = pixelMode_ ? height_ : visibleRowCount() * rowHeight_;
    // The thumb takes the shown share of the content, at least 8 pixels but no more than the box.
    // Using one row as the least content keeps an empty list from dividing by zero.
    return std::min(height_, std::max(8.0, height_ * shown / std::max(rowHeight_, length() * rowHeight_)));
}

double ListControl::thumbTop() const {
    const double max = maxScrollPosition();
    return max > 0 ? (height_ - thumbHeight()) * scrollPosition_ / max : 0.0;
}

void ListControl::setSize(double width, double height) {
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
    scrollPosition_ = std::min(scrollPosition_, maxScrollPosition());
    redraw();
    resized.emit();
}

void ListControl::setTextFormat(const TextFormat& format) {
    format_ = format;
    // Existing blocks are updated here; those redraw() creates later take format_ themselves.
    for (auto& row : rows_) row->setDefaultTextFormat(format_);
    redraw();
}

void ListControl::focus() {
    if (Stage* s = stage()) s->setFocus(this);
}

int ListControl::rowAt(Point2D local) const {
    if (local.x < 0 || local.x > width_ || local.y < 0 || local.y >= height_) return -1;
    if (pixelMode_) {
        const int row = static_cast<int>(std::floor((local.y + scrollPosition_) / rowHeight_));
        return row < length() ? row : -1;
    }
    const int first = static_cast<int>(scrollPosition_);
    const int row = first + static_cast<int>(std::floor(local.y / rowHeight_));
    // The strip under the last whole row belongs to no row: in a box of 200 with rows of 60, y =
    // 190 gives -1.
    return row < length() && row < first + visibleRowCount() ? row : -1;
}

void ListControl::setRoot(DisplayRoot* root) {
    // The thumb's connections belong to the old stage, so the drag ends before the base class
    // switches roots; stage() is then read again for the new one.
    endThumbDrag();
    Group2D::setRoot(root);
    keyConnection_.disconnect();
    wheelConnection_.disconnect();
    if (Stage* s = stage()) {
        keyConnection_ = s->keyDown.connect([this](const KeyEvent& e) { onKeyDown(e); });
        wheelConnection_ = s->mouseWheel.connect([this](double notches) { onWheel(notches); });
    }
}

void ListControl::userSelect(int index) {
    if (index < 0 || index >= length()) return;
    // Compared before select() overwrites the index. Picking the selected row again sends
    // itemPicked but not changed.
    const bool change = index != selectedIndex_;
    select(index);
    scrollTo(index);
    if (change) changed.emit();
    itemPicked.emit(index);
}

void ListControl::userScroll(double position) {
    const double before = scrollPosition_;
    setScrollPosition(position);
    // Compared after rounding and clamping, so pulling past an end sends nothing.
    if (scrollPosition_ != before) scrolled.emit();
}

void ListControl::onWheel(double notches) {
    Stage* s = stage();
    if (!s || !enabled_ || notches == 0) return;
    // Only the list under the pointer scrolls.
    Node2D* under = s->targetAt(s->pointer());
    if (!under || (under != this && !contains(*under))) return;
    // Positive notches move towards the top, one row each in both modes.
    userScroll(scrollPosition_ - notches * (pixelMode_ ? rowHeight_ : 1.0));
}

void ListControl::onKeyDown(const KeyEvent& e) {
    Stage* s = stage();
    if (!s || s->focus() != this || !enabled_ || items_.empty()) return;
    const int page = std::max(1, visibleRowCount());
    const int last = length() - 1;
    const int current = selectedIndex_;
    int target = current;
    switch (e.keyCode) {
        // With nothing selected, Up starts at the last row, while Down reaches 0 from -1.
        case KeyCode::Up: target = current < 0 ? last : current - 1; break;
        case KeyCode::Down: target = current + 1; break;
        case KeyCode::PageUp: target = current - page; break;
        case KeyCode::PageDown: target = current + page; break;
        case KeyCode::Home: target = 0; break;
        case KeyCode::End: target = last; break;
        default: return;
    }
    const double before = scrollPosition_;
    userSelect(std::clamp(target, 0, last));
    // userSelect() scrolls silently, so a scroll caused by the key is reported here.
    if (scrollPosition_ != before) scrolled.emit();
}

void ListControl::redraw() {
    const double offset = pixelOffset();
    // At 130 pixels with rows of 40, first is 3 and shift is 10, so the top row starts at y = -10
    // and a box of 200 needs six rows.
    const int first = static_cast<int>(std::floor(offset / rowHeight_));
    // Rows that meet the box; in pixel mode the first and last may show in part.
    const double shift = offset - first * rowHeight_;
    const int fit = pixelMode_ ? static_cast<int>(std::ceil((height_ + shift) / rowHeight_)) : visibleRowCount();
    // Limited to the items left after first, which keeps items_[index] in range below.
    const int visible = std::min(fit, std::max(0, length() - first));
    // The pool only grows; blocks beyond the visible count are hidden and reused later.
    while (static_cast<int>(rows_.size()) < visible) {
        auto row = std::make_unique<TextBlock>();
        row->setDefaultTextFormat(format_);
        row->setMouseEnabled(false);
        addChild(*row);
        rows_.push_back(std::move(row));
    }
    Graphics2D& g = graphics();
    g.clear();
    g.beginFill(0xFFFFFF, 1.0);
    g.lineStyle(0, 0x808080);
    g.drawRect(0, 0, width_, height_);
    g.endFill();
    g.lineStyleNone();
    const bool scrollBar = maxScrollPosition() > 0;
    const double textWidth = std::max(0.0, width_ - (scrollBar ? kScrollBarWidth : 0));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        TextBlock& row = *rows_[i];
        if (i >= visible) {
            row.setVisible(false);
            continue;
        }
        const int index = first + i;
        const double y = i * rowHeight_ - shift;
        if (index == selectedIndex_) {
            // The highlight is cut to the box by hand: a row at y = -10 with height 40 is marked
            // from 0 to 30.
            const double top = std::max(0.0, y);
            const double bottom = std::min(height_, y + rowHeight_);
            if (bottom > top) {
                g.beginFill(0x3080FF, 0.35);
                g.drawRect(0, top, textWidth, bottom - top);
                g.endFill();
            }
        }
        row.setText(items_[index].label);
        row.setWidth(textWidth);
        // The text must be set before its height is read. The block is never taller than its row,
        // and a lower one is centred: 20 high in a row of 40 sits 10 down.
        row.setHeight(std::min(rowHeight_, row.textHeight() + 2 * TextBlock::kGutter));
        row.setX(0);
        row.setY(y + (rowHeight_ - row.height()) / 2);
        // Nothing clips the text: a row's text shows only while it lies inside the box.
        row.setVisible(row.y() >= -0.5 && row.y() + row.height() <= height_ + 0.5);
    }
    if (scrollBar) {
        g.beginFill(0x808080, 0.8);
        g.drawRect(width_ - kScrollBarWidth, thumbTop(), kScrollBarWidth, thumbHeight());
        g.endFill();
    }
}

}  // namespace wk
