#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "replay/replay_file.h"

namespace replay {

// The file's bytes: "MSRP", the format version, the header as JSON, then the intents, the pose
// samples and the result, deflated and guarded by a CRC (docs/replays.md).
std::string encodeReplay(const ReplayFile& file);

struct DecodeResult {
    std::optional<ReplayFile> file;
    std::string error;  // one line saying what is wrong; empty when file is set
};
// Reads what encodeReplay wrote; anything else (empty, cut short, another format, damaged,
// values outside their range) is an error, never a crash. headerOnly skips the body.
DecodeResult decodeReplay(std::string_view bytes, bool headerOnly = false);

// The file at `path`; the error names the path.
DecodeResult readReplay(const std::string& path, bool headerOnly = false);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a reader
// never sees half a file. Empty on success, else one line.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

// Positions as stored: millimetres, rounded. Playback and verification compare in these.
glm::ivec3 toMillimetres(const glm::vec3& metres);

}  // namespace replay
