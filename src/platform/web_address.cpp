/*
 * Strips an http or https scheme, matched in any letter case, and judges the address by the
 * characters that remain, without parsing port or path.
 */
#include "platform/web_address.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// The prefix must already be lower case, because only text is lowered before the comparison.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool isWebAddress(std::string_view url) {
    std::string_view rest;
    if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false;
    // Control characters and spaces have no place in an address handed to a browser.
    return std::none_of(rest.begin(), rest.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

}  // namespace platform
