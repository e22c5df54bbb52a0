#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/loaders/load_result.h"
#include "platform/desktop_game_service.h"

// The desktop services' settings, data/services.json:
//   { "game_service": "online" }   // or "offline", "failing"
namespace content {

struct ServiceSettings {
    platform::GameServiceMode gameService = platform::GameServiceMode::online;
};

// Reads and checks data/services.json below dataDir. A missing file is an error like any other
// bad file; the message names the file, the field and what is wrong:
//   data/services.json: settings: field "game_service": "onlin" is not one of online, offline, failing
LoadResult<ServiceSettings> loadServiceSettings(const std::string& dataDir);
// The same from JSON already read; `file` only goes into the messages.
LoadResult<ServiceSettings> parseServiceSettings(const nlohmann::ordered_json& json, const std::string& file);

// Where the game service keeps its achievement record for a store file: beside it, named after
// it, so a test run with its own store keeps its own achievements ("x/progress.db" ->
// "x/progress.achievements.jsonl").
std::string gameServiceRecordPath(const std::string& storePath);

// The desktop game service for these settings: signed in under the login name, recording to
// recordPath, with the achievements' titles for its toasts.
std::unique_ptr<platform::DesktopGameService> makeDesktopGameService(const ServiceSettings& settings,
                                                                     const std::string& recordPath);

}  // namespace content
