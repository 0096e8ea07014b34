/*
 * Turns mouse and key events into the button's own signals and repaints it from its stored state.
 * Setters and handlers change fields first and then call redraw(), which clears the drawing and
 * rebuilds it, so nothing of the old look carries over. The handlers check enabled_ when an event
 * arrives, so disabling the button needs no disconnecting.
 */
#include "platform/ui/QORButton.h"

#include "platform/display/DisplayRoot.h"
#include "platform/stage/KeyCode.h"
#include "platform/stage/Stage.h"
#include "platform/ui/Pictogram.h"

namespace wk {

QORButton::QORButton(std::string label) : label_(std::move(label)) {
    setMouseChildren(false);
    labelField_.setAutoSize(AutoSize::Left);
    labelField_.setMouseEnabled(false);
    addChild(labelField_);
    mouseConnections_.emplace_back(mouseDown.connect([this](const MouseEvent2D&) {
        if (!enabled_) return;
        pressed_ = true;
        redraw();
        pressed.emit();
    }));
    mouseConnections_.emplace_back(mouseUp.connect([this](const MouseEvent2D&) {
        if (!enabled_) return;
        pressed_ = false;
        redraw();
        released.emit();
    }));
    mouseConnections_.emplace_back(click.connect([this](const MouseEvent2D&) {
        if (enabled_) clicked.emit();
    }));
    mouseConnections_.emplace_back(rollOut.connect([this](const MouseEvent2D&) {
        if (!enabled_) return;
        // Without this reset the button would stay dark when the mouse is let go elsewhere, since
        // mouseUp clears pressed_ only when it arrives here.
        if (pressed_) {
            pressed_ = false;
            redraw();
        }
        rolledOut.emit();
    }));
    redraw();
}

QORButton::~QORButton() = default;

void QORButton::setLabel(const std::string& label) {
    if (label == label_) return;
    label_ = label;
    redraw();
}

void QORButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A disabled button ignores mouseUp and rollOut, so a press still held would otherwise never
    // be cleared.
    if (!enabled_) pressed_ = false;
    redraw();
}

void QORButton::setEmphasized(bool emphasized) {
    emphasized_ = emphasized;
    redraw();
}

void QORButton::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    redraw();
}

void QORButton::setLabelColor(std::uint32_t rgb) {
    labelColor_ = rgb & 0xFFFFFF;
    redraw();
}

void QORButton::setBackgroundColor(std::uint32_t rgb) {
    backgroundColor_ = rgb & 0xFFFFFF;
    redraw();
}

void QORButton::setTextFormat(const TextFormat& format) {
    labelField_.setDefaultTextFormat(format);
    redraw();
}

void QORButton::focus() {
    if (Stage* s = stage()) s->setFocus(this);
}

void QORButton::performClick() {
    if (enabled_) clicked.emit();
}

void QORButton::setRoot(DisplayRoot* root) {
    // The base class goes first, so that stage() below answers for the new root. The old key
    // connection is dropped even when there is no new stage.
    Group2D::setRoot(root);
    keyConnection_.disconnect();
    if (Stage* s = stage()) keyConnection_ = s->keyDown.connect([this](const KeyEvent& e) { onKeyDown(e); });
}

void QORButton::onKeyDown(const KeyEvent& e) {
    Stage* s = stage();
    if (!s || s->focus() != this || e.repeat) return;
    if (e.keyCode == KeyCode::Enter || e.keyCode == KeyCode::Space) performClick();
}

void QORButton::redraw() {
    Graphics2D& g = graphics();
    g.clear();
    std::uint32_t fill = backgroundColor_;
    // Halves each colour channel: 0xE0E0E0 becomes 0x707070. The mask removes the bit that the
    // shift carries from one channel into the next.
    if (pressed_) fill = (fill >> 1) & 0x7F7F7F;
    g.beginFill(fill, enabled_ ? 1.0 : 0.5);
    if (emphasized_) g.lineStyle(2, 0x3080FF);
    else g.lineStyle(0, 0x606060);
    g.drawRoundRect(0, 0, width_, height_, 8, 8);
    g.endFill();
    g.lineStyleNone();
    const std::uint32_t ink = pressed_ ? 0xFFFFFF : labelColor_;
    if (Pictogram::isPictogram(label_)) {
        labelField_.setVisible(false);
        Pictogram::draw(g, label_, 0, 0, width_, height_, ink, enabled_ ? 1.0 : 0.4);
        return;
    }
    labelField_.setVisible(true);
    labelField_.setText(label_);
    labelField_.setTextColor(ink);
    labelField_.setAlpha(enabled_ ? 1.0 : 0.4);
    // The field sizes itself to its text, so it can be centred only after setText().
    labelField_.setX((width_ - labelField_.width()) / 2);
    labelField_.setY((height_ - labelField_.height()) / 2);
}

}  // namespace wk
