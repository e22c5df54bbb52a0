/*
 * Builds a device description from the key-value store, uname, a firmware file and SDL. A stored
 * installation id is reused only when well formed; otherwise a new one is drawn and written back.
 */
#include "platform/device_info.h"

#include <sys/utsname.h>

#include <SDL.h>

#include <fstream>
#include <random>

#include "platform/key_value_store.h"

namespace platform {

namespace {

// Upper-case hex is refused too, as newInstallationId() draws only lower-case digits.
bool isInstallationId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string newInstallationId() {
    std::random_device entropy;
    // Both bounds are inclusive, so 0 to 15 index exactly the sixteen digits.
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[digit(entropy)];
    return id;
}

// The firmware's product name is a model, not a serial; many machines leave it blank.
std::string readModelName(const std::string& machine) {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string line;
    if (in && std::getline(in, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (!line.empty() && line != "To Be Filled By O.E.M.") return line;
    }
    // Used when the file is missing, blank or holds the placeholder: "x86_64" becomes "x86_64 PC",
    // an empty machine "unknown PC".
    return (machine.empty() ? std::string("unknown") : machine) + " PC";
}

}  // namespace

DeviceInfo describeDevice(KeyValueStore& store) {
    DeviceInfo info;
    info.deviceId = store.getString(kInstallationIdKey);
    if (!isInstallationId(info.deviceId)) {
        info.deviceId = newInstallationId();
        store.setString(kInstallationIdKey, info.deviceId);
    }
    utsname names{};
    std::string machine;
    // If uname fails, osVersion stays empty and the model name falls back without a machine type.
    if (uname(&names) == 0) {
        info.osVersion = std::string(names.sysname) + " " + names.release;
        machine = names.machine;
    }
    info.modelName = readModelName(machine);
    info.ramMegabytes = SDL_GetSystemRAM();  // no SDL_Init needed
    return info;
}

}  // namespace platform
