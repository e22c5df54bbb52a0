#pragma once

#include <string>
#include <vector>

#include "platform/browser.h"

namespace platform {

// A browser for tests: records every address it opened and every one it refused, and
// opens nothing.
class FakeBrowser final : public Browser {
public:
    bool openURL(const std::string& url) override;

    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& refused() const { return refused_; }

private:
    std::vector<std::string> opened_;
    std::vector<std::string> refused_;
};

}  // namespace platform
