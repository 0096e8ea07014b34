#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/display/TextBlock.h"
#include "platform/text/TextFormat.h"

#include <memory>
#include <string>
#include <vector>

namespace wk {

struct KeyEvent;

// One row of a list: what it shows and the value it stands for.
struct ListItem {
    std::string label;
    std::string data;
};

// A vertical list of rows of one height, scrolled by whole rows, or by pixels in pixel mode. The
// pointer selects the row it clicks, drags the rows or the scroll bar's thumb, and the wheel
// scrolls; while it has the stage focus, Up, Down, Page Up, Page Down, Home and End move the
// selection. User actions send `changed` (selection) and `scrolled`; select() and
// setScrollPosition() from code send nothing, so an owner that moves the list is not called back.
class ListControl : public Group2D {
public:
    ListControl();
    ~ListControl() override;

    void addItem(ListItem item);
    void addItemAt(ListItem item, int index);
    void removeItemAt(int index);
    void removeAll();
    // Replaces every row at once (one dataChanged); the selection is cleared.
    void setItems(std::vector<ListItem> items);
    void replaceItemAt(ListItem item, int index);
    int length() const { return static_cast<int>(items_.size()); }
    // nullptr outside 0..length()-1.
    const ListItem* itemAt(int index) const;

    int selectedIndex() const { return selectedIndex_; }
    // -1 clears the selection; other indexes outside the list do too.
    void select(int index);
    const ListItem* selected() const { return itemAt(selectedIndex_); }
    // Scrolls as little as needed to show row index whole.
    void scrollTo(int index);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    int visibleRowCount() const;
    // In pixel mode the scroll position counts pixels from the top, else whole rows.
    bool pixelMode() const { return pixelMode_; }
    void setPixelMode(bool pixelMode);
    // The first row shown, or in pixel mode the pixels scrolled.
    double scrollPosition() const { return scrollPosition_; }
    void setScrollPosition(double position);
    double maxScrollPosition() const;

    double listWidth() const { return width_; }
    double listHeight() const { return height_; }
    void setSize(double width, double height);
    void setTextFormat(const TextFormat& format);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void focus();

    // The row under a point in the list's space, or -1.
    int rowAt(Point2D local) const;

    Signal<> changed;
    // A row picked by the user (a click, or a key that moves the selection), also the one already
    // selected.
    Signal<int> itemPicked;
    Signal<> scrolled;
    Signal<> dataChanged;
    Signal<> resized;

protected:
    void setRoot(DisplayRoot* root) override;

private:
    void userSelect(int index);
    void userScroll(double position);
    // The scroll bar's thumb: its top and height in the list's space.
    double thumbTop() const;
    double thumbHeight() const;
    void dragThumbTo(Point2D stagePoint);
    void endThumbDrag();
    // Pixels scrolled, in either mode.
    double pixelOffset() const { return pixelMode_ ? scrollPosition_ : scrollPosition_ * rowHeight_; }
    void onKeyDown(const KeyEvent& e);
    void onWheel(double notches);
    void redraw();

    std::vector<ListItem> items_;
    int selectedIndex_ = -1;
    double scrollPosition_ = 0;
    bool pixelMode_ = false;
    double rowHeight_ = 40;
    double width_ = 200;
    double height_ = 200;
    bool enabled_ = true;
    TextFormat format_;
    std::vector<std::unique_ptr<TextBlock>> rows_;
    // A drag scrolls by rows; a press that moved is no click.
    double dragStartY_ = 0;
    double dragStartPosition_ = 0;
    bool dragging_ = false;
    // A press on the thumb drags it; grab is where on the thumb it was taken.
    bool thumbDragging_ = false;
    double thumbGrab_ = 0;
    ScopedConnection thumbMove_;
    ScopedConnection thumbUp_;
    bool dragMoved_ = false;
    std::vector<ScopedConnection> connections_;
    ScopedConnection keyConnection_;
    ScopedConnection wheelConnection_;
};

}  // namespace wk
