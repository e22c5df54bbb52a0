#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace adverts {

// A component that the host may call by operation name (see HostDispatcher).
class HostReceiver {
public:
    virtual ~HostReceiver() = default;
    // False when this component has no operation of that name.
    virtual bool receiveHostCall(std::string_view operation, const std::optional<std::string>& argument) = 0;
};

}  // namespace adverts
