/*
 * Converts between UTF-8 bytes and code points, putting the replacement character wherever either
 * direction meets something invalid. Decoding does not fail: each pass of its loop consumes at
 * least one byte, so it ends on any input.
 */
#include "engine/ui/utf8.h"

#include <cstdint>

namespace engine {

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room and the string does
    // not grow again.
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint8_t b0 = byte(i);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which is what rules out overlong
        // forms, surrogates and values past U+10FFFF (the Unicode well-formed byte table).
        int length = 0;
        std::uint8_t lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        // C0 and C1 could only start overlong forms, so they fall to the last branch with stray
        // continuation bytes and F5 to FF.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        // k counts the bytes accepted so far. E2 82 AC builds 0x02, 0x82, then 0x20AC, the euro
        // sign.
        int k = 1;
        for (; k < length; ++k) {
            if (i + k >= text.size()) break;
            const std::uint8_t b = byte(i + k);
            const std::uint8_t min = k == 1 ? lo : 0x80;
            const std::uint8_t max = k == 1 ? hi : 0xBF;
            if (b < min || b > max) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (k == length) {
            out.push_back(cp);
        } else {
            out.push_back(kReplacementCharacter);
        }
        // A byte that broke the sequence is not consumed but read again as a possible start: E2 82
        // 41 stops with k at 2 and gives U+FFFD, then 'A'.
        i += k;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so an invalid value comes out as the three bytes EF BF
    // BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace engine
