#pragma once

#include <string_view>

namespace platform {

// True for an absolute http or https address with a host part and no spaces or control
// characters: the one check applied to every address the game hands to a browser or requests.
bool isWebAddress(std::string_view url);

}  // namespace platform
