// SPDX-License-Identifier: Apache-2.0
// The one escaping of the headless commands' text reports: what a name, a message or an error
// row from the database holds cannot drive the terminal, split a line or turn it around, and
// the escaped text still tells every byte apart.
#include "core/terminal_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string_view>
#include <vector>

namespace kalmora::core {
namespace {

// Guards against a control that reaches the terminal raw (ESC recolouring it, LF or TAB
// splitting a row, DEL, a C1 control such as CSI), a bidirectional mark or a line separator
// that turns or breaks the line, a byte that is not UTF-8 let through, an unescaped backslash
// that makes a name typed as "\x1b" look like an escaped ESC, and valid text mangled.
TEST(TerminalText, EscapesWhatDrivesTheTerminalAndKeepsTheRest)
{
    struct Case
    {
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"", ""},
        {"Almacén Principal «Ñandú» €𝄞 D'Angelo \"x\"",
         "Almacén Principal «Ñandú» €𝄞 D'Angelo \"x\""},
        {"Kiosco\n\x1b[31mNorte\x7f", "Kiosco\\x0a\\x1b[31mNorte\\x7f"},
        {std::string("a\tb\rc\0d", 7), "a\\x09b\\x0dc\\x00d"},
        {"C:\\x1b", "C:\\\\x1b"},
        {"\xC2\x80\xC2\x9B"
         "31m\xC2\x9F\xC2\xA0",
         "\\u0080\\u009b31m\\u009f\xC2\xA0"},
        {"abc\xE2\x80\xAE"
         "fed",
         "abc\\u202efed"},
        {"uno\xE2\x80\xA8"
         "dos\xE2\x80\xA9",
         "uno\\u2028dos\\u2029"},
        {"\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xD8\x9C",
         "\\u200e\\u200f\\u202a\\u2066\\u2069\\u061c"},
        {"caf\xE9", "caf\\xe9"}, // Latin-1, not UTF-8
        {"\x9B"
         "31m",
         "\\x9b31m"},                        // an 8-bit CSI on its own
        {"\xC3", "\\xc3"},                   // cut short at the end
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"}, // a surrogate
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(terminalText(c.text), c.shown);
    }
}

// Guards against a message whose own lines are lost or whose line breaks come out raw where
// it is written on one line: each line escaped, joined as asked.
TEST(TerminalText, AMessageKeepsItsLinesEachEscaped)
{
    const std::string message = "Punto\x1b 2\r\ncerrado\rhoy\nya";
    EXPECT_EQ(terminalLines(message), "Punto\\x1b 2\ncerrado\nhoy\nya");
    EXPECT_EQ(terminalLines(message, " "), "Punto\\x1b 2 cerrado hoy ya");
    EXPECT_EQ(terminalLines("uno\n"), "uno\n");
}

/// The value of the hex digits `digits`, or -1 when they are not all hex digits.
int hexValue(std::string_view digits)
{
    int value = 0;
    for (const char c : digits) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

/// `shown` read back: "\\", "\xHH" and "\uHHHH" (as UTF-8) undone; "<bad escape>" for a
/// backslash that starts none of them.
std::string unescaped(std::string_view shown)
{
    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string_view rest = shown.substr(i);
        const int byte = rest.size() >= 4 && rest[1] == 'x' ? hexValue(rest.substr(2, 2)) : -1;
        const int code = rest.size() >= 6 && rest[1] == 'u' ? hexValue(rest.substr(2, 4)) : -1;
        if (rest[0] != '\\') {
            text += rest[0];
        } else if (rest.starts_with("\\\\")) {
            text += '\\';
            i += 1;
        } else if (byte >= 0) {
            text += char(byte);
            i += 3;
        } else if (code >= 0x80 && code < 0x800) {
            text += {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
            i += 5;
        } else if (code >= 0x800) {
            text += {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)),
                     char(0x80 | (code & 0x3F))};
            i += 5;
        } else {
            return text + "<bad escape>";
        }
    }
    return text;
}

// Guards against an escaping that two texts share (a name typed as "\x1b" shown like an
// ESC) or that lets anything through raw: for any bytes, the text shown reads back as the
// bytes given and holds no control byte, C1 control, bidirectional mark or line separator.
TEST(TerminalText, AnyBytesReadBackFromWhatIsShownAndNothingRawIsLeft)
{
    // Pieces that meet at every boundary: escapes' own characters, controls, the starts of
    // the characters escaped and of valid ones, and bytes that are not UTF-8.
    const std::vector<std::string> pieces{"\\",
                                          "x",
                                          "u",
                                          "1b",
                                          "a",
                                          "\x1b",
                                          "\n",
                                          std::string(1, '\0'),
                                          "\t",
                                          "\x7f",
                                          "\xC2",
                                          "\x80",
                                          "\x9B",
                                          "\xA0",
                                          "\xE2",
                                          "\xAE",
                                          "\xA8",
                                          "\xE2\x80\xAE",
                                          "\xC2\x85",
                                          "é",
                                          "\xD8\x9C",
                                          "\xE2\x81\xA6",
                                          "\xF0\x9D\x84\x9E",
                                          "\xED\xA0\x80",
                                          "\xFF"};
    std::mt19937 random(20261212);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), count(0, 8);
    for (int run = 0; run < 20000; ++run) {
        std::string text;
        for (std::size_t n = count(random); n > 0; --n)
            text += pieces[piece(random)];
        const std::string shown = terminalText(text);
        ASSERT_EQ(unescaped(shown), text) << shown;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto byte = static_cast<unsigned char>(shown[i]);
            ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << shown;
            const std::string_view rest = std::string_view(shown).substr(i);
            ASSERT_FALSE(byte == 0xC2 && rest.size() > 1 &&
                         static_cast<unsigned char>(rest[1]) < 0xA0)
                << shown;
            ASSERT_FALSE(rest.starts_with("\xE2\x80\xAE") || rest.starts_with("\xE2\x81\xA6") ||
                         rest.starts_with("\xD8\x9C"))
                << shown;
        }
    }
}

} // namespace
} // namespace kalmora::core
