#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace datafile {

// Outside text as a message or a log line may quote it: valid UTF-8 is kept, control
// characters and bytes that are not UTF-8 become \xNN, and text past `maxBytes` is cut at a
// character boundary with "... (N bytes)" after it, so one bad input is one short line.
std::string printable(std::string_view text, std::size_t maxBytes = 80);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view text);

}  // namespace datafile
