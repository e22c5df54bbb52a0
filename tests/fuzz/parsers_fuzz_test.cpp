// Every parser of outside input, fed mutants of the files the game ships: each mutant must come
// back as a value or as one short line, never a crash, a hang or a sanitizer report (the
// sanitizer build runs this same test). MOTOSTREET_FUZZ_MUTANTS sets the mutants per parser
// for a longer run (docs/fuzzing.md).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_script.h"
#include "app/store_transfer.h"
#include "bike/bike_catalog.h"
#include "content/loaders/garage_data.h"
#include "content/loaders/level_table.h"
#include "content/loaders/menu_settings.h"
#include "content/loaders/promotion_settings.h"
#include "content/loaders/race_settings.h"
#include "content/loaders/screen_layout_file.h"
#include "content/loaders/service_settings.h"
#include "content/loaders/text_catalog_file.h"
#include "content/loaders/upgrade_tables.h"
#include "content/scenes/garage_parts.h"
#include "content/screens/menu_screens.h"
#include "content/screens/race_screen.h"
#include "content/track/track_data.h"
#include "content/track/track_layout.h"
#include "datafile/json_fields.h"
#include "mutator.h"
#include "picture_files.h"
#include "platform/memory_store.h"
#include "replay/replay_codec.h"
#include "shell/exit_ads_picture.h"
#include "shell/exit_ads_replies.h"

namespace {

namespace fs = std::filesystem;
using datafile::Json;

const std::string kData = MOTOSTREET_SOURCE_DATA_DIR;

// Reads in binary mode, so the bytes reach the parser unchanged. A file that cannot be opened
// gives an empty string and no error of its own; the seed check in the test is what would then
// report it, if the parser rejects empty text.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a parser made of one input: empty when it took it, else its message.
using Parse = std::function<std::string(const std::string&)>;

// A JSON data file's loader after the shared parse, as loadX does it.
template <typename Loader>
Parse jsonLoader(const std::string& label, Loader load) {
    // A text that is not JSON ends here with the parser's message, so the loader only ever sees a
    // parsed document. The label and the loader are captured by value because the returned
    // function outlives this call. The document dies when the function returns, which is fine as
    // only a message string leaves it.
    return [label, load](const std::string& text) -> std::string {
        datafile::JsonFile parsed = datafile::parseJson(text, label);
        if (!parsed.json) return parsed.error;
        return load(*parsed.json, label);
    };
}

// One parser under test. Each seed must parse without an error as it stands, and there must be at
// least one, since the mutants are made from the seeds in turn.
struct Target {
    std::string name;
    std::vector<std::string> seeds;
    Parse parse;
};

// The shipped data, loaded once: what the later loaders check against.
struct Shipped {
    BikeCatalog bikes;
    std::vector<std::string> bikeNames;
    content::UpgradeTables upgrades;
    content::LevelLimits limits;

    // The order counts: the bike names come from the catalogue, the upgrade tables are checked
    // against those names, and the limits need both the number of bikes and the tracks.
    Shipped() {
        bikes = *loadBikeCatalog(kData + "/bikes.json").catalog;
        for (const BikeEntry& b : bikes.bikes) bikeNames.push_back(b.name);
        upgrades = *content::loadUpgradeTables(kData, bikeNames);
        limits.bikeCount = static_cast<int>(bikes.bikes.size());
        const auto tracks = content::loadTracks(kData);
        for (const auto& track : *tracks) {
            // The track is laid out only to learn its node count, which together with its
            // checkpoints becomes a limit that the level table is checked against.
            limits.trackNodeCounts[track.id] = content::layoutTrack(track)->nodeCount();
            limits.trackCheckpoints[track.id] = track.checkpoints;
        }
    }
};

// Several of the parsers returned here hold a reference to the shipped data, so that object must
// outlive the list. The scratch path is copied into the one parser that needs it, but its folder
// must stay on disk until the last parse.
std::vector<Target> targets(const Shipped& shipped, const fs::path& scratch) {
    std::vector<Target> all;
    // This parser takes the raw text and does its own JSON step, so it is not wrapped in
    // jsonLoader.
    all.push_back({"bikes.json", {readText(kData + "/bikes.json")},
                   [](const std::string& text) { return parseBikeCatalog(text, "bikes.json").error; }});
    // All track files become seeds of a single target, so the mutants are shared out among them
    // and do not grow with the number of tracks.
    std::vector<std::string> tracks;
    for (const auto& f : fs::directory_iterator(kData + "/tracks"))
        if (f.path().extension() == ".json") tracks.push_back(readText(f.path().string()));
    // A mutant that parses as a track is also laid out, because geometry can fail on values that
    // are well formed. An error from either step counts as the parser's answer.
    all.push_back({"tracks/*.json", tracks, jsonLoader("track.json", [](const Json& j, const std::string& label) {
                       auto track = content::parseTrack(j, label, "fuzzed");
                       if (!track.isValid()) return track.error;
                       auto layout = content::layoutTrack(*track);
                       return layout.isValid() ? std::string() : layout.error;
                   })});
    all.push_back({"levels.json", {readText(kData + "/levels.json")},
                   jsonLoader("levels.json", [&shipped](const Json& j, const std::string& label) {
                       return content::parseLevelTable(j, label, shipped.limits).error;
                   })});
    all.push_back({"race.json", {readText(kData + "/race.json")},
                   jsonLoader("race.json", [&shipped](const Json& j, const std::string& label) {
                       return content::parseRaceSettings(j, label, shipped.limits.bikeCount).error;
                   })});
    all.push_back({"upgrades.json", {readText(kData + "/upgrades.json")},
                   jsonLoader("upgrades.json", [&shipped](const Json& j, const std::string& label) {
                       return content::parseUpgradeTables(j, label, shipped.bikeNames).error;
                   })});
    // Garage data is checked against the bikes and the upgrade tables, so both must be the shipped
    // ones for the unchanged seed to pass.
    all.push_back({"garage.json", {readText(kData + "/garage.json")},
                   jsonLoader("garage.json", [&shipped](const Json& j, const std::string& label) {
                       return content::parseGarageData(j, label, shipped.bikes, shipped.upgrades).error;
                   })});
    all.push_back({"menu.json", {readText(kData + "/menu.json")},
                   jsonLoader("menu.json", [](const Json& j, const std::string& label) {
                       return content::parseMenuSettings(j, label).error;
                   })});
    // jsonLoader parses with the default options, while this file needs the secret option set, so
    // the two steps are written out here.
    all.push_back({"promotion.json", {readText(kData + "/promotion.json")},
                   [](const std::string& text) {
                       datafile::ParseOptions secret;
                       secret.secret = true;
                       datafile::JsonFile parsed = datafile::parseJson(text, "promotion.json", secret);
                       if (!parsed.json) return parsed.error;
                       return content::parsePromotionSettings(*parsed.json, "promotion.json").error;
                   }});
    all.push_back({"services.json", {readText(kData + "/services.json")},
                   jsonLoader("services.json", [](const Json& j, const std::string& label) {
                       return content::parseServiceSettings(j, label).error;
                   })});
    // The catalogue is read from a folder: the mutant stands in for the Chinese file.
    fs::create_directories(scratch / "text");
    // The English file stays as shipped, and only the Chinese one changes between mutants. Without
    // the overwrite option the copy would throw if a folder left by an earlier process with the
    // same id already held the file.
    fs::copy_file(kData + "/text/en.json", scratch / "text/en.json", fs::copy_options::overwrite_existing);
    all.push_back({"text/*.json", {readText(kData + "/text/zh.json")}, [scratch](const std::string& text) {
                       // The stream is a temporary that is destroyed at the end of this statement,
                       // which flushes and closes the file before the catalogue is loaded. Opening
                       // it again truncates it, so nothing of the previous mutant is left behind.
                       std::ofstream(scratch / "text/zh.json", std::ios::binary) << text;
                       return content::loadTextCatalog(scratch.string()).error;
                   }});
    // Each screen's layout against its own widgets.
    for (const auto& [screen, widgets] :
         {std::pair{std::string("race"), content::raceScreenWidgets()},
          std::pair{std::string("menu"), content::menuScreenWidgets()},
          std::pair{std::string("garage"), content::garageScreenWidgets()},
          std::pair{std::string("levels"), content::levelScreenWidgets()}}) {
        // The screen's name and widgets are copied into the loader, because the list they come
        // from is gone after the loop while the target lives on.
        all.push_back({"layouts/" + screen + ".json", {readText(kData + "/layouts/" + screen + ".json")},
                       jsonLoader("layouts/" + screen + ".json",
                                  [screen, widgets](const Json& j, const std::string& label) {
                                      return content::parseScreenLayout(j, label, screen, widgets).error;
                                  })});
    }
    all.push_back({"--script", {"{\"t\": 0.5, \"key_down\": \"up\"}\n{\"t\": 2, \"key_up\": \"up\"}\n"
                                "{\"wait_scene\": \"Main_Game\"}\n{\"t\": 1, \"call\": \"Menu_Manager.PauseGame\"}\n"
                                "{\"t\": 3, \"click\": \"Canvas/Pause/Resume\"}\n"},
                   [](const std::string& text) {
                       std::istringstream in(text);
                       return app::parseScript(in, "s.jsonl").error;
                   }});
    // The reply may be an array of entries or an object holding an entry under a key. Both shapes
    // are seeds, so both must be accepted.
    all.push_back({"campaign reply",
                   {R"([{"a":1,"b":2,"c":3,"d":"https://promo.test/go","e":"c1","f":"https://promo.test/p.png"}])",
                    R"({"x":{"a":1,"b":2,"c":3,"d":"L","e":"c","f":"P"}})"},
                   [](const std::string& text) { return parseCampaignReply(text).error; }});
    // The game id is accepted as a string and as a number, and each form has its own seed.
    all.push_back({"registration reply", {R"({"gameId": "g-123"})", R"({"gameId": 42})"},
                   [](const std::string& text) {
                       std::string error;
                       return parseRegistrationReply(text, error) ? std::string() : error;
                   }});
    // The seed is written by the exporter itself, with one value of each stored type, so the
    // unchanged seed also checks that an export can be read back.
    platform::MemoryStore sample;
    sample.setInt("PL_Money", 1200);
    sample.setFloat("Level0_BT", 31.25f);
    sample.setString("language", "zh");
    all.push_back({"store export", {app::storeExportText(sample)},
                   [](const std::string& text) { return app::parseStoreExport(text, "export.json").error; }});
    // A small but consistent recording: two riders are named and each pose holds two bikes. The
    // six poses fall on steps 0, 5, 10, 15, 20 and 25, next to 30 intents. Encoding it here keeps
    // the seed in step with the current format.
    replay::ReplayFile replayFile;
    replayFile.header.gameVersion = "0.1.0";
    replayFile.header.date = "2027-01-03 12:00:00";
    replayFile.header.riders = {"Player", "Rider 1"};
    replayFile.header.dataFiles = {{"levels.json", 1}};
    replayFile.intents.resize(30);
    replayFile.poses.resize(6);
    for (std::size_t i = 0; i < replayFile.poses.size(); ++i) {
        replayFile.poses[i].step = static_cast<std::uint32_t>(i * 5);
        replayFile.poses[i].bikes.resize(2);
    }
    all.push_back({"replay", {replay::encodeReplay(replayFile)},
                   [](const std::string& bytes) { return replay::decodeReplay(bytes).error; }});
    // Downloaded pictures, through the same checks and decoders as the exit promotion's.
    using namespace picture_files;
    const auto decodeDownload = [](const std::string& bytes) {
        return decodeExitAdPicture(bytes, 1024, 20u << 20).error;
    };
    const std::vector<std::string> pngs = {pngFile({}), pngFile({PNG_COLOR_TYPE_PALETTE, 8, false}),
                                           pngFile({PNG_COLOR_TYPE_RGBA, 16, true}),
                                           pngFile({PNG_COLOR_TYPE_GRAY, 8, false, 40, 30})};
    // This starts as a copy because the PNG list is used again on its own below, where mending
    // CRCs would mean nothing for JPEG bytes.
    std::vector<std::string> pictures = pngs;
    for (const JpegKind& kind : {JpegKind{}, JpegKind{JpegColours::Rgb, true, -1, 40, 24}, JpegKind{JpegColours::Grey}})
        pictures.push_back(jpegFile(kind));
    all.push_back({"downloaded picture", pictures, decodeDownload});
    // Most changed PNG bytes stop at a chunk's CRC; mended, they reach the pixels' decoding.
    all.push_back({"downloaded PNG, CRCs mended", pngs, [decodeDownload](const std::string& bytes) {
                       std::string mended = bytes;
                       fixAllPngCrcs(mended);
                       return decodeDownload(mended);
                   }});
    return all;
}

// An unset variable, text that is not a number, zero and negative values all give 300. Because
// atoi stops at the first character that is not a digit, "2k" gives 2 and not 2000.
int mutantsPerParser() {
    const char* given = std::getenv("MOTOSTREET_FUZZ_MUTANTS");
    const int n = given ? std::atoi(given) : 0;
    return n > 0 ? n : 300;
}

TEST(ParsersFuzz, EveryMutantOfTheShippedFilesIsAValueOrOneShortLine) {
    // Declared before the loop so that it outlives the parsers that refer to it.
    const Shipped shipped;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path scratch = fs::temp_directory_path() / ("motostreet-fuzz-" + std::to_string(::getpid()));
    const int perParser = mutantsPerParser();
    for (const Target& target : targets(shipped, scratch)) {
        // This must stop the test and not just record a failure: with no seeds, the remainder that
        // picks a seed below would divide by zero.
        ASSERT_FALSE(target.seeds.empty()) << target.name;
        for (const std::string& seed : target.seeds) {
            // The unchanged seeds go first. If one were rejected, its mutants would mostly repeat
            // that same error and reach little of the parser.
            EXPECT_EQ(target.parse(seed), "") << target.name << ": a shipped seed must load";
        }
        // The seed depends only on the target's name, so adding or reordering targets leaves the
        // mutants of the others alone. With the same standard library and seed texts, mutant i is
        // the same in every run, and a longer run starts with the mutants of a shorter one.
        Mutator mutator(0x5eed0000u + std::hash<std::string>{}(target.name) % 1000);
        int values = 0, errors = 0, badLines = 0;
        double slowest = 0.0;
        for (int i = 0; i < perParser; ++i) {
            // Seeds take turns: with two of them, even numbers change the first and odd numbers
            // the second.
            const std::string mutant = mutator.mutate(target.seeds[static_cast<std::size_t>(i) % target.seeds.size()]);
            // The clock starts after the mutant is made, so only the parse is timed.
            const auto start = std::chrono::steady_clock::now();
            const std::string error = target.parse(mutant);
            slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // An empty message means the mutant was accepted, which is as good an outcome as an
            // error: many small changes leave a file valid.
            if (error.empty()) {
                ++values;
            } else if (error.find('\n') == std::string::npos && error.size() <= 400) {
                ++errors;
            } else {
                ++badLines;
                // The failure does not stop the loop, so one run reports each bad message. The
                // index is enough to make the mutant again, and the quoted message is cut at 300
                // characters to keep the log readable.
                ADD_FAILURE() << target.name << " mutant " << i << ": not one short line: " << error.substr(0, 300);
            }
        }
        std::cout << "fuzz " << target.name << ": " << perParser << " mutants, " << errors << " clean errors, " << values
                  << " normal loads, " << badLines << " bad messages, slowest " << slowest * 1000.0 << " ms\n";
        // A hang shows as the test's time-out; a parse that takes seconds is one in the making.
        EXPECT_LT(slowest, 5.0) << target.name;
    }
    // Removed only after the last target, since the text catalogue's parser writes into this
    // folder for each mutant.
    fs::remove_all(scratch);
}

}  // namespace
