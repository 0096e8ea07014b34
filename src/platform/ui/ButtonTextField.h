#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/display/TextBlock.h"

#include <cstdint>
#include <vector>

namespace wk {

// A text button: a label field whose text and default format the owner sets, over a backing of
// buttonWidth x buttonHeight. onResize() lays the backing and the centred label out again after
// either changed. Press, release and click come from the pointer.
class ButtonTextField : public Group2D {
public:
    ButtonTextField();
    ~ButtonTextField() override;

    TextBlock& textField() { return textField_; }
    const TextBlock& textField() const { return textField_; }
    const std::string& text() const { return textField_.text(); }

    double buttonWidth = 40;
    double buttonHeight = 40;
    std::uint32_t backgroundColor = 0xE0E0E0;
    double backgroundAlpha = 0.75;

    void onResize();
    bool bPressed() const { return pressed_; }

    Signal<> clicked;
    Signal<> pressed;
    Signal<> released;

private:
    TextBlock textField_;
    bool pressed_ = false;
    std::vector<ScopedConnection> mouseConnections_;
};

}  // namespace wk
