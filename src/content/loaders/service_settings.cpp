/*
 * Turns the desktop services' JSON settings into a ServiceSettings and builds the game service
 * from them. loadServiceSettings reads the file and leaves the checking to parseServiceSettings,
 * which returns either settings that passed or the collected error message. makeDesktopGameService
 * takes those settings together with a record path, which gameServiceRecordPath can derive from
 * the path of a store file.
 */
#include "content/loaders/service_settings.h"

#include <filesystem>

#include "career/achievements.h"
#include "datafile/json_fields.h"

namespace content {

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::JsonFile;
using datafile::readJsonFile;

LoadResult<ServiceSettings> parseServiceSettings(const nlohmann::ordered_json& json, const std::string& file) {
    FieldErrors errors(file, "settings");
    if (!json.is_object()) {
        errors.failRecord("must be a JSON object");
        return LoadResult<ServiceSettings>::fail(errors.message());
    }
    ServiceSettings settings;
    FieldReader reader(errors, json, "");
    std::string mode;
    reader.get("game_service", mode, true);
    // The mode is parsed only once the field itself was read, so a missing or mistyped field is
    // not reported a second time as an unknown mode.
    if (!reader.failed()) {
        const auto parsed = platform::parseGameServiceMode(mode);
        reader.check(parsed.has_value(), "game_service", "is not one of online, offline, failing");
        // check records a fault but does not leave the function, so the optional needs its own
        // test before it is dereferenced.
        if (parsed) settings.gameService = *parsed;
    }
    reader.rejectUnknown();
    if (errors.failed()) return LoadResult<ServiceSettings>::fail(errors.message());
    return LoadResult<ServiceSettings>::ok(settings);
}

LoadResult<ServiceSettings> loadServiceSettings(const std::string& dataDir) {
    const std::string path = (std::filesystem::path(dataDir) / "services.json").string();
    JsonFile file = readJsonFile(path);
    if (!file.json) return LoadResult<ServiceSettings>::fail(file.error);
    return parseServiceSettings(*file.json, path);
}

std::string gameServiceRecordPath(const std::string& storePath) {
    std::filesystem::path path(storePath);
    // Only the last extension is replaced: "a.b.db" becomes "a.b.achievements.jsonl", and a name
    // without one, such as "progress", has the new one appended.
    path.replace_extension(".achievements.jsonl");
    return path.string();
}

std::unique_ptr<platform::DesktopGameService> makeDesktopGameService(const ServiceSettings& settings,
                                                                     const std::string& recordPath) {
    platform::DesktopGameService::Options options;
    options.mode = settings.gameService;
    options.recordPath = recordPath;
    options.loginName = platform::currentLoginName();
    for (const AchievementDef& a : achievements::all) options.titles.emplace(a.id, a.logName);
    return std::make_unique<platform::DesktopGameService>(std::move(options));
}

}  // namespace content
