/*
 * Checks that the service settings turn the game_service text into a mode, and that bad input
 * yields an error naming the file and, where there is one, the field. The parser is fed JSON built
 * in the test, while the loader is given a data directory and finds services.json in it. Results
 * are tested with isValid() before their value is used. The last test covers how the record path
 * is derived from the store path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/loaders/service_settings.h"

namespace {

using platform::GameServiceMode;

TEST(ServiceSettings, EachModeReadsAndEveryFaultNamesTheFileAndField) {
    // A label for the messages: the JSON handed to the parser comes from the strings below.
    const std::string file = "data/services.json";
    for (auto [text, mode] : std::vector<std::pair<const char*, GameServiceMode>>{
             {R"({"game_service": "online"})", GameServiceMode::online},
             {R"({"game_service": "offline"})", GameServiceMode::offline},
             {R"({"game_service": "failing"})", GameServiceMode::failing}}) {
        auto settings = content::parseServiceSettings(nlohmann::ordered_json::parse(text), file);
        ASSERT_TRUE(settings.isValid()) << settings.error;
        EXPECT_EQ(settings->gameService, mode) << text;
    }

    struct Bad {
        const char* text;
        const char* message;
    };
    // Each message is the expected beginning of the error; those ending in a colon and a space
    // leave the rest of the wording free. The fourth case has a valid game_service, so it fails
    // purely because of the unknown extra field.
    for (const Bad& bad : std::vector<Bad>{
             {R"({"game_service": "onlin"})",
              R"(data/services.json: settings: field "game_service": "onlin" is not one of online, offline, failing)"},
             {R"({"game_service": 1})", R"(data/services.json: settings: field "game_service": )"},
             {R"({})", R"(data/services.json: settings: field "game_service": )"},
             {R"({"game_service": "online", "gameservice": "offline"})",
              R"(data/services.json: settings: field "gameservice": )"},
             {R"(["online"])", "data/services.json: settings: must be a JSON object"}}) {
        auto settings = content::parseServiceSettings(nlohmann::ordered_json::parse(bad.text), file);
        ASSERT_FALSE(settings.isValid()) << bad.text;
        EXPECT_EQ(settings.error.rfind(bad.message, 0), 0u) << settings.error;
    }
}

TEST(ServiceSettings, TheShippedFileLoadsAndAMissingOneIsNamed) {
    auto shipped = content::loadServiceSettings(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(shipped.isValid()) << shipped.error;
    EXPECT_EQ(shipped->gameService, GameServiceMode::online);

    auto missing = content::loadServiceSettings("/nonexistent-data");
    ASSERT_FALSE(missing.isValid());
    // A search anywhere in the message, since just the full path is required, not its place in the
    // text.
    EXPECT_NE(missing.error.find("/nonexistent-data/services.json"), std::string::npos) << missing.error;
}

// A .db ending is replaced, so progress.db becomes progress.achievements.jsonl; a path without an
// extension just gets the new ending added.
TEST(ServiceSettings, TheAchievementRecordSitsBesideItsStore) {
    EXPECT_EQ(content::gameServiceRecordPath("/home/mei/.local/share/motostreet/progress.db"),
              "/home/mei/.local/share/motostreet/progress.achievements.jsonl");
    EXPECT_EQ(content::gameServiceRecordPath("run/test-store"), "run/test-store.achievements.jsonl");
}

}  // namespace
