// SPDX-License-Identifier: Apache-2.0
// The one escaping of the headless commands' text reports: what a name, a message or an error
// row from the database holds cannot drive the terminal, split a line or turn it around, and
// the escaped text still tells every byte apart.
#include "core/terminal_text.h"

#include <gtest/gtest.h>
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

} // namespace
} // namespace kalmora::core
