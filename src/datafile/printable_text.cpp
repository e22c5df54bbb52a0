/*
 * Checks and quotes outside text with one shared decoder: the validator stops at the first bad
 * sequence, while the quoting function escapes a bad byte, moves on by one and stops early only at
 * its size limit.
 */
#include "datafile/printable_text.h"

#include <cstdio>

namespace datafile {
namespace {

// Length of the well-formed UTF-8 sequence starting at `at`, or 0 when it is not one.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    // The cast matters where char is signed: 0xC3 would otherwise compare as a negative number.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length;
    unsigned char min2 = 0x80, max2 = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) min2 = 0xA0;  // overlong
        if (lead == 0xED) max2 = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) min2 = 0x90;  // overlong
        if (lead == 0xF4) max2 = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    // Must precede the reads below: a sequence cut off by the end of the text counts as malformed.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < min2 || byte(at + 1) > max2) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string printable(std::string_view text, std::size_t maxBytes) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = sequenceLength(text, at);
        const auto lead = static_cast<unsigned char>(text[at]);
        const bool plain = length > 1 || (length == 1 && lead >= 0x20 && lead != 0x7f);
        const std::size_t written = plain ? length : 4;
        // The limit covers kept text and escapes, not the suffix. With 78 of 80 bytes used, a
        // 3-byte character ends the loop unsplit.
        if (out.size() + written > maxBytes) break;
        if (plain) {
            out.append(text.substr(at, length));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
            out += escaped;
        }
        // A bad byte is passed over alone, so C3 41 gives \xC3 followed by A.
        at += plain ? length : 1;
    }
    if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace datafile
