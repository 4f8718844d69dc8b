// SPDX-License-Identifier: Apache-2.0
#include "core/terminal_text.h"

#include "core/utf8.h"

namespace kalmora::core {

namespace {

/// Whether a character outside ASCII changes what a terminal shows around it: a C1 control,
/// a bidirectional formatting mark, or a line or paragraph separator.
bool unsafe(char32_t code)
{
    return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

void appendHex(std::string &out, unsigned value, int digits)
{
    static const char hex[] = "0123456789abcdef";
    // Writes the low `digits` hex digits, most significant first. For example, 0x1b with 2 digits
    // gives "1b", and U+202E with 4 digits gives "202e".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

} // namespace

std::string terminalText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8Char(text.substr(i));
        // An invalid byte is escaped on its own, and decoding resumes at the next byte. So C3
        // followed by 'A' becomes \xc3A.
        if (c.length == 0 || c.code < 0x20 || c.code == 0x7F) {
            out += "\\x";
            appendHex(out, static_cast<unsigned char>(text[i]), 2);
            ++i;
            continue;
        }
        if (c.code == '\\') {
            out += "\\\\";
        } else if (unsafe(c.code)) {
            out += "\\u";
            // Four digits are enough, because every code point that `unsafe` flags is below
            // U+10000.
            appendHex(out, unsigned(c.code), 4);
        } else {
            out.append(text.substr(i, c.length));
        }
        i += c.length;
    }
    return out;
}

std::string terminalLines(std::string_view text, std::string_view between)
{
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\r\n", start);
        // When no break is left, end is npos and the substring takes the rest of the text.
        out += terminalText(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return out;
        out += between;
        // CR LF counts as one break, so "a\r\nb" gives "a", `between`, "b". By contrast, "a\n\rb"
        // has two breaks around an empty line.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
}

} // namespace kalmora::core
