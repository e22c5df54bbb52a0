/*
 * Reduces a data folder to one hash per file plus a total over names and contents, and puts the
 * first difference between two such sets into words. The total tells whether anything changed; the
 * map of file hashes tells where.
 */
#include "replay/data_fingerprint.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace replay {
namespace {

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Takes the running hash and returns it, so calls can be chained over several pieces. The unsigned
// cast stops bytes from 0x80 up being sign-extended into the high bits.
std::uint64_t fnv(std::uint64_t h, const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= kFnvPrime;
    }
    return h;
}

}  // namespace

DataFingerprint fingerprintDataFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    DataFingerprint out;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Notes beside the data (README.md) change no race, nor do the screens' layouts: a
        // widget moved must not make the replays of before unverifiable.
        if (!it->is_regular_file(ec) || it->path().extension() == ".md") continue;
        // Relative and with forward slashes, so names match wherever the folder lies and the
        // prefix test below works on each platform.
        std::string name = fs::relative(it->path(), dir, ec).generic_string();
        if (name.starts_with("layouts/")) continue;
        names.push_back(std::move(name));
    }
    // Directory order is unspecified, and the chained total depends on order.
    std::sort(names.begin(), names.end());
    out.total = kFnvOffset;
    for (const std::string& name : names) {
        std::ifstream in(fs::path(dir) / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::uint64_t h = fnv(kFnvOffset, bytes.data(), bytes.size());
        out.files[name] = h;
        // The extra byte is the string's terminating zero, which marks where the name ends and the
        // hash begins.
        out.total = fnv(fnv(out.total, name.data(), name.size() + 1), reinterpret_cast<const char*>(&h), sizeof h);
    }
    return out;
}

std::string describeDataMismatch(const std::map<std::string, std::uint64_t>& recorded,
                                 const std::map<std::string, std::uint64_t>& here) {
    for (const auto& [name, hash] : recorded) {
        const auto it = here.find(name);
        if (it == here.end()) return name + " is missing here";
        if (it->second != hash) return name + " differs";
    }
    // Reached only when each recorded file is present and equal, so just additions remain. An
    // empty result means no difference.
    for (const auto& [name, hash] : here)
        if (!recorded.count(name)) return name + " was not there";
    return {};
}

}  // namespace replay
