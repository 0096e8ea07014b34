#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/display/TextBlock.h"
#include "platform/text/TextFormat.h"

#include <cstdint>
#include <string>

namespace wk {

struct KeyEvent;

// A push button with a text label, or a vector icon for the one-character labels of Pictogram.
// Mouse: press, release and click on the button, roll-out when the pointer leaves it. Keyboard:
// while it has the stage focus, Enter or Space clicks it. A disabled button sends nothing.
class QORButton : public Group2D {
public:
    explicit QORButton(std::string label = {});
    ~QORButton() override;

    const std::string& label() const { return label_; }
    void setLabel(const std::string& label);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool emphasized() const { return emphasized_; }
    void setEmphasized(bool emphasized);

    double buttonWidth() const { return width_; }
    double buttonHeight() const { return height_; }
    void setSize(double width, double height);

    std::uint32_t labelColor() const { return labelColor_; }
    void setLabelColor(std::uint32_t rgb);
    std::uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::uint32_t rgb);
    void setTextFormat(const TextFormat& format);

    bool bPressed() const { return pressed_; }
    // Takes the stage's keyboard focus (when on a stage).
    void focus();
    // What a click does, for callers that press it from code or a key.
    void performClick();

    Signal<> clicked;
    Signal<> pressed;
    Signal<> released;
    Signal<> rolledOut;

    const TextBlock& labelField() const { return labelField_; }

protected:
    void setRoot(DisplayRoot* root) override;

private:
    void redraw();
    void onKeyDown(const KeyEvent& e);

    std::string label_;
    bool enabled_ = true;
    bool emphasized_ = false;
    bool pressed_ = false;
    double width_ = 40;
    double height_ = 40;
    std::uint32_t labelColor_ = 0x000000;
    std::uint32_t backgroundColor_ = 0xE0E0E0;
    TextBlock labelField_;
    ScopedConnection keyConnection_;
    std::vector<ScopedConnection> mouseConnections_;
};

}  // namespace wk
