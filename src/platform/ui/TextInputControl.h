#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/display/TextBlock.h"
#include "platform/text/TextFormat.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wk {

struct KeyEvent;

// A text input, one line unless made multiline (then Enter breaks the line and the text wraps). While it has the stage focus it takes the stage's text input at its
// caret, Backspace and Delete, Left, Right, Home and End; Enter sends `entered`. Every edit, by the user or by setText, sends
// `changed`. A click gives it the focus. While empty it shows its placeholder in grey.
class TextInputControl : public Group2D {
public:
    TextInputControl();
    ~TextInputControl() override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool editable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    // In bytes of UTF-8; 0 is no limit. Longer input is cut at a character boundary.
    std::size_t maxChars() const { return maxChars_; }
    void setMaxChars(std::size_t maxChars) { maxChars_ = maxChars; }
    // Characters (code points) the input takes; none set takes every printable character.
    void setRestrict(std::function<bool(char32_t)> accept) { restrict_ = std::move(accept); }

    bool multiline() const { return multiline_; }
    void setMultiline(bool multiline);

    double inputWidth() const { return width_; }
    double inputHeight() const { return height_; }
    void setSize(double width, double height);
    void setTextFormat(const TextFormat& format);
    // The placeholder's own format; without one it shows in the text's.
    void setPlaceholderFormat(const TextFormat& format);

    void focus();
    bool bFocused() const;

    Signal<> changed;
    Signal<> entered;

    const TextBlock& textField() const { return field_; }
    // The caret, as a byte offset into text() on a character boundary.
    std::size_t caret() const { return caret_; }

protected:
    void setRoot(DisplayRoot* root) override;

private:
    void onText(const std::string& utf8);
    void onKeyDown(const KeyEvent& e);
    void apply(std::string text, std::size_t caret);
    void redraw();

    std::string text_;
    std::size_t caret_ = 0;
    std::string placeholder_;
    std::optional<TextFormat> placeholderFormat_;
    TextFormat textFormat_;
    bool enabled_ = true;
    bool editable_ = true;
    bool multiline_ = false;
    std::size_t maxChars_ = 0;
    std::function<bool(char32_t)> restrict_;
    double width_ = 200;
    double height_ = 40;
    TextBlock field_;
    TextBlock measure_;  // never shown: measures the text before the caret
    std::vector<ScopedConnection> stageConnections_;
    ScopedConnection clickConnection_;
};

}  // namespace wk
