// SPDX-License-Identifier: Apache-2.0
#include "core/utf8.h"

namespace kalmora::core {

// Decodes one UTF-8 character from its lead byte. An ASCII byte returns at once. C2–DF, E0–EF and
// F0–F4 start sequences of 2, 3 and 4 bytes. Any other lead byte is invalid. A narrower range for
// the second byte rejects overlong forms, surrogates and code points past U+10FFFF.
Utf8Char utf8Char(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, lead};
    std::size_t length = 0;
    char32_t code = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        return {};
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return {};
        // Each continuation byte adds six bits. For example, E2 82 AC gives 2, then 0x82, then
        // 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return {length, code};
}

} // namespace kalmora::core
