/*
 * Passes web addresses to SDL after a scheme check; a refusal or an SDL failure writes one line to
 * the notices and returns false.
 */
#include "platform/desktop_browser.h"

#include <SDL.h>

namespace platform {

bool DesktopBrowser::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        notices_ << "browser: refused to open \"" << url << "\": only http:// and https:// addresses are opened\n";
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        notices_ << "browser: could not open " << url << ": " << SDL_GetError() << '\n';
        return false;
    }
    return true;
}

}  // namespace platform
