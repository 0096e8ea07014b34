#include "platform/ui/ListControl.h"

#include "platform/display/DisplayRoot.h"
#include "platform/stage/KeyCode.h"
#include "platform/stage/Stage.h"

#include <algorithm>
#include <cmath>

namespace wk {

namespace {
constexpr double kScrollBarWidth = 6;
}  // namespace

ListControl::ListControl() {
    setMouseChildren(false);
    connections_.emplace_back(mouseDown.connect([this](const MouseEvent2D& e) {
        if (!enabled_) return;
        focus();
        dragging_ = true;
        dragMoved_ = false;
        dragStartY_ = e.stage.y;
        dragStartPosition_ = scrollPosition_;
    }));
    connections_.emplace_back(mouseMove.connect([this](const MouseEvent2D& e) {
        if (!dragging_ || !e.buttonDown || rowHeight_ <= 0) return;
        const double rows = (dragStartY_ - e.stage.y) / rowHeight_;
        if (std::abs(dragStartY_ - e.stage.y) > rowHeight_ / 4) dragMoved_ = true;
        userScroll(dragStartPosition_ + static_cast<int>(std::lround(rows)));
    }));
    connections_.emplace_back(mouseUp.connect([this](const MouseEvent2D& e) {
        const bool wasClick = dragging_ && !dragMoved_;
        dragging_ = false;
        if (wasClick && enabled_) {
            const int row = rowAt(e.local);
            if (row >= 0) userSelect(row);
        }
    }));
    connections_.emplace_back(rollOut.connect([this](const MouseEvent2D&) { dragging_ = false; }));
    redraw();
}

ListControl::~ListControl() {
    Stage* s = stage();
    if (s && s->focus() == this) s->setFocus(nullptr);
}

void ListControl::addItem(ListItem item) { addItemAt(std::move(item), length()); }

void ListControl::addItemAt(ListItem item, int index) {
    index = std::clamp(index, 0, length());
    items_.insert(items_.begin() + index, std::move(item));
    if (selectedIndex_ >= index) ++selectedIndex_;
    redraw();
    dataChanged.emit();
}

void ListControl::removeItemAt(int index) {
    if (index < 0 || index >= length()) return;
    items_.erase(items_.begin() + index);
    if (selectedIndex_ == index) selectedIndex_ = -1;
    else if (selectedIndex_ > index) --selectedIndex_;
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

void ListControl::replaceItemAt(ListItem item, int index) {
    if (index < 0 || index >= length()) return;
    items_[index] = std::move(item);
    redraw();
    dataChanged.emit();
}

const ListItem* ListControl::itemAt(int index) const {
    return index >= 0 && index < length() ? &items_[index] : nullptr;
}

void ListControl::select(int index) {
    selectedIndex_ = index >= 0 && index < length() ? index : -1;
    redraw();
}

void ListControl::scrollTo(int index) {
    if (index < 0 || index >= length()) return;
    const int visible = std::max(1, visibleRowCount());
    if (index < scrollPosition_) setScrollPosition(index);
    else if (index >= scrollPosition_ + visible) setScrollPosition(index - visible + 1);
}

void ListControl::setRowHeight(double h) {
    rowHeight_ = std::max(1.0, h);
    scrollPosition_ = std::min(scrollPosition_, maxScrollPosition());
    redraw();
}

int ListControl::visibleRowCount() const { return static_cast<int>(std::floor(height_ / rowHeight_)); }

void ListControl::setScrollPosition(int position) {
    scrollPosition_ = std::clamp(position, 0, maxScrollPosition());
    redraw();
}

int ListControl::maxScrollPosition() const { return std::max(0, length() - visibleRowCount()); }

void ListControl::setSize(double width, double height) {
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
    scrollPosition_ = std::min(scrollPosition_, maxScrollPosition());
    redraw();
    resized.emit();
}

void ListControl::setTextFormat(const TextFormat& format) {
    format_ = format;
    for (auto& row : rows_) row->setDefaultTextFormat(format_);
    redraw();
}

void ListControl::focus() {
    if (Stage* s = stage()) s->setFocus(this);
}

int ListControl::rowAt(Point2D local) const {
    if (local.x < 0 || local.x > width_ || local.y < 0 || local.y >= height_) return -1;
    const int row = scrollPosition_ + static_cast<int>(std::floor(local.y / rowHeight_));
    return row < length() && row < scrollPosition_ + visibleRowCount() ? row : -1;
}

void ListControl::setRoot(DisplayRoot* root) {
    Group2D::setRoot(root);
    keyConnection_.disconnect();
    if (Stage* s = stage()) keyConnection_ = s->keyDown.connect([this](const KeyEvent& e) { onKeyDown(e); });
}

void ListControl::userSelect(int index) {
    if (index < 0 || index >= length()) return;
    const bool change = index != selectedIndex_;
    select(index);
    scrollTo(index);
    if (change) changed.emit();
    itemPicked.emit(index);
}

void ListControl::userScroll(int position) {
    const int before = scrollPosition_;
    setScrollPosition(position);
    if (scrollPosition_ != before) scrolled.emit();
}

void ListControl::onKeyDown(const KeyEvent& e) {
    Stage* s = stage();
    if (!s || s->focus() != this || !enabled_ || items_.empty()) return;
    const int page = std::max(1, visibleRowCount());
    const int last = length() - 1;
    const int current = selectedIndex_;
    int target = current;
    switch (e.keyCode) {
        case KeyCode::Up: target = current < 0 ? last : current - 1; break;
        case KeyCode::Down: target = current + 1; break;
        case KeyCode::PageUp: target = current - page; break;
        case KeyCode::PageDown: target = current + page; break;
        case KeyCode::Home: target = 0; break;
        case KeyCode::End: target = last; break;
        default: return;
    }
    const int before = scrollPosition_;
    userSelect(std::clamp(target, 0, last));
    if (scrollPosition_ != before) scrolled.emit();
}

void ListControl::redraw() {
    const int visible = std::min(visibleRowCount(), std::max(0, length() - scrollPosition_));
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
        const int index = scrollPosition_ + i;
        const double y = i * rowHeight_;
        if (index == selectedIndex_) {
            g.beginFill(0x3080FF, 0.35);
            g.drawRect(0, y, textWidth, rowHeight_);
            g.endFill();
        }
        row.setVisible(true);
        row.setText(items_[index].label);
        row.setWidth(textWidth);
        row.setHeight(std::min(rowHeight_, row.textHeight() + 2 * TextBlock::kGutter));
        row.setX(0);
        row.setY(y + (rowHeight_ - row.height()) / 2);
    }
    if (scrollBar) {
        const double track = height_;
        const double thumb = std::max(8.0, track * visibleRowCount() / std::max(1, length()));
        const double top = (track - thumb) * scrollPosition_ / maxScrollPosition();
        g.beginFill(0x808080, 0.8);
        g.drawRect(width_ - kScrollBarWidth, top, kScrollBarWidth, thumb);
        g.endFill();
    }
}

}  // namespace wk
