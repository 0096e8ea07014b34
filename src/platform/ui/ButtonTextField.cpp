/*
 * Draws a push button and turns its pointer events into the owner's signals. The handlers flip
 * pressed_ and redraw through onResize() before they emit, so a listener finds the new look
 * already in place.
 */
#include "platform/ui/ButtonTextField.h"

namespace wk {

ButtonTextField::ButtonTextField() {
    setMouseChildren(false);
    textField_.setAutoSize(AutoSize::Left);
    textField_.setMouseEnabled(false);
    addChild(textField_);
    mouseConnections_.emplace_back(mouseDown.connect([this](const MouseEvent2D&) {
        pressed_ = true;
        onResize();
        pressed.emit();
    }));
    mouseConnections_.emplace_back(mouseUp.connect([this](const MouseEvent2D&) {
        pressed_ = false;
        onResize();
        released.emit();
    }));
    // Leaving while held drops the pressed look without sending released; a later return shows the
    // normal backing until the next press.
    mouseConnections_.emplace_back(rollOut.connect([this](const MouseEvent2D&) {
        if (!pressed_) return;
        pressed_ = false;
        onResize();
    }));
    mouseConnections_.emplace_back(click.connect([this](const MouseEvent2D&) { clicked.emit(); }));
    onResize();
}

ButtonTextField::~ButtonTextField() = default;

void ButtonTextField::onResize() {
    Graphics2D& g = graphics();
    g.clear();
    g.beginFill(pressed_ ? 0x808080 : backgroundColor, backgroundAlpha);
    g.lineStyle(0, 0x606060);
    g.drawRoundRect(0, 0, buttonWidth, buttonHeight, 8, 8);
    g.endFill();
    g.lineStyleNone();
    // Centring reads the label's current size, so the text must be set before this runs: a label
    // 30 wide in a 40 wide button starts at 5.
    textField_.setX((buttonWidth - textField_.width()) / 2);
    textField_.setY((buttonHeight - textField_.height()) / 2);
}

}  // namespace wk
