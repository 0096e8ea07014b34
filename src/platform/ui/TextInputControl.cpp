/*
 * Edits a UTF-8 string at a byte caret and draws the box, the text or placeholder, and the caret.
 * Typed text is filtered in onText(), keys are handled in onKeyDown(), and their edits meet
 * setText() in apply(), which limits the length, places the caret, repaints and sends the change
 * signal. Caret positions are byte offsets kept on character boundaries, so the text can be split
 * there without breaking a character. The stage connections follow the root, and handlers act only
 * while the control has the focus.
 */
#include "platform/ui/TextInputControl.h"

#include "platform/display/DisplayRoot.h"
#include "platform/input/InputMethod.h"
#include "platform/stage/KeyCode.h"
#include "platform/stage/Stage.h"

namespace wk {

namespace {

// UTF-8 continuation bytes have 10 as their top two bits, which leaves 2 after the shift.
bool continuation(char c) { return (static_cast<unsigned char>(c) >> 6) == 2; }

// Steps back at least one byte and on over continuation bytes. In "a" followed by a two-byte
// character, offset 3 goes to 2, which is a continuation byte, and then to 1.
std::size_t previousBoundary(const std::string& s, std::size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && continuation(s[at])) --at;
    return at;
}

std::size_t nextBoundary(const std::string& s, std::size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && continuation(s[at])) ++at;
    return at;
}

// Decodes UTF-8; malformed bytes come out as U+FFFD so they can be refused.
std::vector<std::pair<char32_t, std::string>> codePoints(const std::string& s) {
    std::vector<std::pair<char32_t, std::string>> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4. Anything else, such as a stray continuation byte, gives 0.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            out.emplace_back(0xFFFD, std::string());
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte, 0x1F for two bytes. C3 A9 gives 3,
        // then (3 << 6) | 0x29 = 0xE9.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        bool ok = true;
        for (std::size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b >> 6) != 2) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        out.emplace_back(ok ? cp : 0xFFFD, ok ? s.substr(i, n) : std::string());
        // After a bad sequence only one byte is skipped, so a valid character starting inside it
        // is still found.
        i += ok ? n : 1;
    }
    return out;
}

}  // namespace

TextInputControl::TextInputControl() {
    setMouseChildren(false);
    field_.setMouseEnabled(false);
    addChild(field_);
    textFormat_ = field_.defaultTextFormat();
    clickConnection_ = mouseDown.connect([this](const MouseEvent2D&) {
        if (enabled_) focus();
    });
    redraw();
}

TextInputControl::~TextInputControl() {
    // The stage must not keep a destroyed control as its focus.
    Stage* s = stage();
    if (s && s->focus() == this) s->setFocus(nullptr);
}

// npos is clamped in apply(), which puts the caret at the end of the new text.
void TextInputControl::setText(const std::string& text) { apply(text, std::string::npos); }

void TextInputControl::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    redraw();
}

void TextInputControl::setEnabled(bool enabled) {
    enabled_ = enabled;
    redraw();
}

void TextInputControl::setMultiline(bool multiline) {
    multiline_ = multiline;
    field_.setMultiline(multiline);
    field_.setWordWrap(multiline);
    redraw();
}

void TextInputControl::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    redraw();
}

void TextInputControl::setTextFormat(const TextFormat& format) {
    textFormat_ = format;
    field_.setDefaultTextFormat(format);
    redraw();
}

void TextInputControl::setPlaceholderFormat(const TextFormat& format) {
    placeholderFormat_ = format;
    redraw();
}

void TextInputControl::focus() {
    Stage* s = stage();
    if (!s) return;
    // Text events only come while the input method is on.
    InputMethod::setEnabled(true);
    s->setFocus(this);
}

bool TextInputControl::bFocused() const {
    const Stage* s = stage();
    return s && s->focus() == this;
}

void TextInputControl::setRoot(DisplayRoot* root) {
    Group2D::setRoot(root);
    // Connections to the former stage go before the new ones are made, so that moving between
    // stages never leaves an event handled twice.
    stageConnections_.clear();
    Stage* s = stage();
    if (!s) return;
    stageConnections_.emplace_back(s->textInput.connect([this](const std::string& t) { onText(t); }));
    stageConnections_.emplace_back(s->keyDown.connect([this](const KeyEvent& e) { onKeyDown(e); }));
    stageConnections_.emplace_back(s->focusChanged.connect([this](Node2D*) { redraw(); }));
}

void TextInputControl::onText(const std::string& utf8) {
    if (!bFocused() || !enabled_ || !editable_) return;
    std::string added;
    for (const auto& [cp, bytes] : codePoints(utf8)) {
        const bool lineBreak = cp == '\n' && multiline_;
        // Malformed input carries no bytes and is dropped here, as are control characters, except
        // a line break in multiline mode.
        if (bytes.empty() || ((cp < 0x20 || cp == 0x7F) && !lineBreak)) continue;
        if (restrict_ && !restrict_(cp)) continue;
        // Stopping instead of skipping keeps what is inserted an unbroken start of the input: a
        // shorter character further on cannot slip in after one that did not fit.
        if (maxChars_ && text_.size() + added.size() + bytes.size() > maxChars_) break;
        added += bytes;
    }
    if (!added.empty()) apply(text_.substr(0, caret_) + added + text_.substr(caret_), caret_ + added.size());
}

void TextInputControl::onKeyDown(const KeyEvent& e) {
    // editable_ is checked in the editing cases alone, so a read-only field still moves its caret
    // and a single-line one still sends entered.
    if (!bFocused() || !enabled_) return;
    switch (e.keyCode) {
        case KeyCode::Enter:
            if (!multiline_) {
                entered.emit();
            } else if (editable_) {
                apply(text_.substr(0, caret_) + "\n" + text_.substr(caret_), caret_ + 1);
            }
            return;
        case KeyCode::Left: caret_ = previousBoundary(text_, caret_); break;
        case KeyCode::Right: caret_ = nextBoundary(text_, caret_); break;
        case KeyCode::Home: caret_ = 0; break;
        case KeyCode::End: caret_ = text_.size(); break;
        case KeyCode::Backspace:
            if (editable_ && caret_ > 0) {
                const std::size_t from = previousBoundary(text_, caret_);
                apply(text_.substr(0, from) + text_.substr(caret_), from);
            }
            return;
        case KeyCode::Delete:
            if (editable_ && caret_ < text_.size()) apply(text_.substr(0, caret_) + text_.substr(nextBoundary(text_, caret_)), caret_);
            return;
        default: return;
    }
    redraw();
}

// The caret is set before the comparison, so setting the same text again still moves it, but sends
// no change signal. That signal comes last, when text, caret and drawing already agree for its
// handlers.
void TextInputControl::apply(std::string text, std::size_t caret) {
    if (maxChars_ && text.size() > maxChars_) {
        // text[cut] is the first byte dropped; while it is a continuation byte the cut moves back.
        // With a limit of 2, "a" and a two-byte character are cut to "a", not to half a character.
        std::size_t cut = maxChars_;
        while (cut > 0 && continuation(text[cut])) --cut;
        text.resize(cut);
    }
    caret_ = std::min(caret, text.size());
    while (caret_ > 0 && caret_ < text.size() && continuation(text[caret_])) --caret_;
    if (text == text_) {
        redraw();
        return;
    }
    text_ = std::move(text);
    redraw();
    changed.emit();
}

void TextInputControl::redraw() {
    const bool focused = bFocused();
    Graphics2D& g = graphics();
    g.clear();
    g.beginFill(0xFFFFFF, enabled_ ? 1.0 : 0.6);
    g.lineStyle(focused ? 2 : 0, focused ? 0x3080FF : 0x808080);
    g.drawRect(0, 0, width_, height_);
    g.endFill();
    g.lineStyleNone();
    const bool showPlaceholder = text_.empty();
    // The field has one default format, so it is switched on every repaint once the placeholder
    // has its own. Otherwise the text's format stays in place for both.
    if (placeholderFormat_) field_.setDefaultTextFormat(showPlaceholder ? *placeholderFormat_ : textFormat_);
    field_.setText(showPlaceholder ? placeholder_ : text_);
    field_.setTextColor(showPlaceholder ? 0x999999 : 0x000000);
    field_.setWidth(std::max(0.0, width_ - 8));
    if (multiline_) {
        field_.setHeight(std::max(0.0, height_ - 8));
        field_.setPosition(4, 4);
        if (focused) {
            // The caret stands after the text's last line.
            const auto& lines = field_.layout().lines();
            const double lineY = lines.empty() ? 0 : lines.back().y;
            const double lineH = lines.empty() ? 14 : lines.back().height;
            const double lineW = lines.empty() ? 0 : lines.back().x + lines.back().width;
            const double x = std::min(width_ - 4, 4 + TextBlock::kGutter + lineW);
            g.lineStyle(1, 0x000000);
            g.moveTo(x, 4 + TextBlock::kGutter + lineY);
            g.lineTo(x, 4 + TextBlock::kGutter + lineY + lineH);
            g.lineStyleNone();
        }
        return;
    }
    field_.setHeight(std::max(0.0, field_.textHeight() + 2 * TextBlock::kGutter));
    // Long text keeps its end in view: the field slides left under the box.
    const double overflow = field_.textWidth() + 2 * TextBlock::kGutter - (width_ - 8);
    // At width 200 the inner width is 192. A text of 212 with its gutters overflows by 20, so the
    // field starts at -16 and ends at 196, the right margin.
    field_.setX(showPlaceholder || overflow <= 0 ? 4 : 4 - overflow);
    field_.setY((height_ - field_.height()) / 2);
    if (focused) {
        // Measuring in the field's current format makes the width before the caret match what is
        // shown. The caret is then held inside the right margin.
        measure_.setDefaultTextFormat(field_.defaultTextFormat());
        measure_.setText(text_.substr(0, caret_));
        const double before = caret_ == 0 ? 0 : measure_.textWidth();
        const double caretX = std::min(width_ - 4, field_.x() + TextBlock::kGutter + before);
        g.lineStyle(1, 0x000000);
        g.moveTo(caretX, height_ * 0.2);
        g.lineTo(caretX, height_ * 0.8);
        g.lineStyleNone();
    }
}

}  // namespace wk
