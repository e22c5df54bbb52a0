#pragma once

#include <iostream>
#include <string>

#include "platform/browser.h"

namespace platform {

// Opens web pages in the desktop's default browser (SDL_OpenURL). Refused addresses and
// pages the system could not open are named in one line each to `notices`, which must
// outlive the browser.
class DesktopBrowser final : public Browser {
public:
    explicit DesktopBrowser(std::ostream& notices = std::cerr) : notices_(notices) {}

    bool openURL(const std::string& url) override;

private:
    std::ostream& notices_;
};

}  // namespace platform
