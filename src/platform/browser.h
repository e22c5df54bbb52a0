#pragma once

#include "platform/web_address.h"

#include <string>
#include <string_view>

namespace platform {

// The device's web browser. Only web addresses (http:// and https://) are opened: links come
// from downloaded promotion data and scene content, and any other scheme (file:, intent:,
// javascript:, a bare path) could start something other than a web page. A refused address
// is named in one line to the service's notices. Game code finds the service through
// world.services().get<platform::Browser>(); register it under this base type.
class Browser {
public:
    virtual ~Browser() = default;

    // Opens `url` in the browser; false when it was refused or the system could not open it.
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace platform
