// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one escaping of every text report of the headless commands, for texts that come from
// the company database or the command line (names, messages, error rows): whatever they
// hold, nothing of it drives the terminal, splits a line or turns the text around, and the
// escaped text tells the bytes apart.

#include <string>
#include <string_view>

namespace kalmora::core {

/// `text` (UTF-8) on one line of a terminal. A backslash is written "\\"; a control byte
/// (below 0x20, and 0x7f) and a byte that is not part of valid UTF-8 "\xHH"; a C1 control
/// character (U+0080 to U+009F), a bidirectional formatting mark (U+061C, U+200E, U+200F,
/// U+202A to U+202E, U+2066 to U+2069) and the line and paragraph separators (U+2028,
/// U+2029) "\uHHHH". Everything else, valid UTF-8 text, passes as it is.
std::string terminalText(std::string_view text);

/// A message of several lines (separated by CR, LF or CR LF), each line through
/// terminalText, the lines joined by `between`: a line feed, or a space for a message written
/// on one line.
std::string terminalLines(std::string_view text, std::string_view between = "\n");

} // namespace kalmora::core
