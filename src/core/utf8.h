// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading UTF-8, the encoding of every text of the company database, one character at a time.

#include <cstddef>
#include <string_view>

namespace kalmora::core {

/// One character at the start of a text.
struct Utf8Char
{
    std::size_t length = 0; // its bytes; 0: the text does not start with valid UTF-8
    char32_t code = 0;      // its code point, when valid
};

/// The character at the start of `text` (not empty). Not valid: a stray continuation byte, a
/// sequence cut short, an overlong form, a surrogate, a code point beyond U+10FFFF.
Utf8Char utf8Char(std::string_view text);

} // namespace kalmora::core
