/*
 * Sorts each address into the opened or refused list by isWebAddress().
 */
#include "platform/fake_browser.h"

namespace platform {

bool FakeBrowser::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        refused_.push_back(url);
        return false;
    }
    opened_.push_back(url);
    return true;
}

}  // namespace platform
