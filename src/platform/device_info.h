#pragma once

#include <string>

namespace platform {

class KeyValueStore;

// What the promotion service is told about the device at registration.
struct DeviceInfo {
    std::string deviceId;   // random installation id, never a hardware serial
    std::string modelName;  // e.g. "ThinkPad T14 Gen 3", or "x86_64 PC" when the firmware says nothing
    int ramMegabytes = 0;   // system memory, MB
    std::string osVersion;  // e.g. "Linux 6.1.0-18-amd64"
};

// The store key that keeps the installation id: 32 lower-case hex digits drawn at the first
// call and kept for good, so the id changes only with a fresh store.
inline constexpr const char* kInstallationIdKey = "installationId";

// Reads the device's description; creates the installation id in the store when it is missing.
DeviceInfo describeDevice(KeyValueStore& store);

}  // namespace platform
