#pragma once

#include <string>
#include <string_view>

namespace wk {

// Escapes & < > " ' so that text from players or files shows literally in an HTML field.
// Nicknames, descriptions, server texts and error messages pass through it before they reach
// an HTML text.
std::string escapeHtml(std::string_view text);

// The text an HTML field shows, on one line: tags dropped, entities decoded, line breaks and
// runs of spaces made single spaces (for a log line).
std::string htmlToPlainLine(std::string_view html);

}  // namespace wk
