#pragma once

#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes UTF-8 text. Every maximal invalid subsequence (a stray continuation byte, a
// truncated sequence, an overlong form, a surrogate, a value past U+10FFFF) becomes one
// U+FFFD, so bad bytes from a data file show as a visible mark instead of cutting the text.
std::u32string decodeUtf8(std::string_view text);

// Encodes one code point (invalid ones as U+FFFD), appended to out.
void appendUtf8(std::string& out, char32_t codepoint);

}  // namespace engine
