/*
 * Runs the game binary headless on a private copy of the shipped data folder and judges it by exit
 * code, stderr and the widget dump it writes. A test damages or shifts JSON in the copy with
 * edit(), starts the game through run(), then reads the dump back with widgetText() or
 * widgetRect(). The runs of one test share a store file and a data copy, so their order matters:
 * what one run saves, and what a case edits, is there for the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "run_game.h"

// The screens' data through the game binary: the text catalogue's and the layouts' faults stop
// the game with one line, a layout places its widgets, and the language comes from the command
// line, the store or the system locale.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

class UiDataCommand : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running side by side out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("motostreet-ui-cli-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        fs::copy(MOTOSTREET_SOURCE_DATA_DIR, data(), fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path data() const { return dir_ / "data"; }
    // The default locale is fixed, with the two overriding variables emptied, so the language of
    // the machine running the tests cannot decide a result.
    GameRun run(const std::string& args, const std::string& environment = "LANG=C LC_ALL= LC_MESSAGES=") {
        return runGameBinary("--headless --store " + path("store.db") + " --data " + data().string() + " " + args,
                             path("stderr.txt"), environment);
    }
    // The text of one widget in a --dump-ui file.
    static std::string widgetText(const std::string& dumpFile, const std::string& widgetPath) {
        const Json dump = Json::parse(std::ifstream(dumpFile));
        for (const Json& w : dump["widgets"])
            if (w["path"] == widgetPath) return w.value("text", "");
        // Not an empty string, so that a failed comparison tells a missing widget from one with no
        // text.
        return "(no widget " + widgetPath + ")";
    }
    // The rectangle [x, y, width, height] of one widget in a --dump-ui file.
    static Json widgetRect(const std::string& dumpFile, const std::string& widgetPath) {
        const Json dump = Json::parse(std::ifstream(dumpFile));
        for (const Json& w : dump["widgets"])
            if (w["path"] == widgetPath) return w.value("rect", Json());
        // Null tells the caller that the widget is absent; check is_array() before indexing.
        return Json();
    }
    void edit(const std::string& file, const std::function<void(Json&)>& change) {
        // The reading stream is a temporary, closed before the file is reopened for writing and
        // truncated.
        Json j = Json::parse(std::ifstream(data() / file));
        change(j);
        std::ofstream(data() / file) << j.dump(2);
    }

private:
    fs::path dir_;
};

TEST_F(UiDataCommand, ABrokenCatalogueIsOneLineAndExitOne) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        const char* mentions;
    } cases[] = {
        {"a text missing in English", [](Json& j) { j["texts"].erase("menu.play"); },
         "text/en.json: text \"menu.play\": is missing"},
        {"a placeholder renamed", [](Json& j) { j["texts"]["race.rank"] = "Place: {position}"; },
         "text/en.json: text \"race.rank\": placeholders {position} differ"},
        {"not JSON", [](Json& j) { j = "{"; }, "text/en.json"},
    };
    const std::string good = [&] {
        std::ifstream in(data() / "text/en.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the faults would add up: the erased menu.play would still be missing when
        // the renamed placeholder is tried.
        std::ofstream(data() / "text/en.json") << good;
        edit("text/en.json", c.change);
        // edit() writes through dump(), which turns the lone brace into a valid JSON string in
        // quotes. Writing the raw character over it gives a file that cannot be parsed.
        if (std::string(c.what) == "not JSON") std::ofstream(data() / "text/en.json") << "{";
        const GameRun r = run("--frames 1");
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(UiDataCommand, LanguageFromTheCommandLineTheLocaleOrTheStore) {
    const std::string dump = path("ui.json");
    const std::string play = "Canvas/MainMenu/PlayBTN/Label";
    // Nothing stored, a locale the game does not speak: Chinese.
    ASSERT_EQ(run("--frames 2 --dump-ui " + dump).exitCode, 0);
    EXPECT_EQ(widgetText(dump, play), "开始");
    // The system's English locale on a first start.
    ASSERT_EQ(run("--frames 2 --dump-ui " + dump, "LANG=en_GB.UTF-8 LC_ALL= LC_MESSAGES=").exitCode, 0);
    // The store is the one the first run used, so this also shows that a language taken from the
    // locale is not saved.
    EXPECT_EQ(widgetText(dump, play), "Play");
    // --language for this run only, over the locale.
    ASSERT_EQ(run("--frames 2 --language zh --dump-ui " + dump, "LANG=en_GB.UTF-8").exitCode, 0);
    EXPECT_EQ(widgetText(dump, play), "开始");
    // The settings button switches at once and the choice is kept for the next start.
    {
        // The inner block closes the script file, and so flushes it, before the game reads it.
        std::ofstream script(path("switch.jsonl"));
        script << R"({"t": 5.0, "call": "Splash_Script.TapToStart"})" << "\n"
               << R"({"t": 6.0, "click": "Canvas/MainMenu/SettingsBTN"})" << "\n"
               << R"({"t": 6.5, "click": "Canvas/Settings/LanguageBTN"})" << "\n";
    }
    // Seven simulated seconds leave half a second after the last click at 6.5.
    ASSERT_EQ(run("--max-sim-seconds 7 --script " + path("switch.jsonl") + " --dump-ui " + dump).exitCode, 0);
    EXPECT_EQ(widgetText(dump, play), "Play");
    EXPECT_EQ(widgetText(dump, "Canvas/Settings/LanguageBTN/Label"), "English");
    // Under LANG=C the first run came up Chinese, so without script or --language the English can
    // come from the store alone.
    ASSERT_EQ(run("--frames 2 --dump-ui " + dump).exitCode, 0);
    EXPECT_EQ(widgetText(dump, play), "Play");
    EXPECT_EQ(run("--frames 1 --language de").exitCode, 2);  // a bad command line
}

TEST_F(UiDataCommand, AChangedLayoutMovesItsWidget) {
    struct Case {
        const char* file;
        const char* widget;  // in the layout
        const char* args;
        const char* path;  // in --dump-ui
    } cases[] = {
        {"layouts/race.json", "BikeUI/Clock", "--level 0 --frames 3", "Canvas/BikeUI/Clock"},
        {"layouts/menu.json", "MainMenu/PlayBTN", "--frames 2", "Canvas/MainMenu/PlayBTN"},
    };
    const std::string before = path("before.json"), after = path("after.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        // Dumped afresh for each case, as edits made by earlier cases stay in the data copy.
        ASSERT_EQ(run(std::string(c.args) + " --dump-ui " + before).exitCode, 0);
        edit(c.file, [&](Json& j) {
            Json& w = j["widgets"][c.widget];
            w["position"] = Json::array({w["position"][0].get<float>() + 100.0f, w["position"][1].get<float>() - 20.0f});
            w["size"] = Json::array({w["size"][0].get<float>() + 40.0f, w["size"][1]});
        });
        ASSERT_EQ(run(std::string(c.args) + " --dump-ui " + after).exitCode, 0);
        const Json was = widgetRect(before, c.path), is = widgetRect(after, c.path);
        // Stops on a widget missing from either dump, since indexing the null result would throw.
        ASSERT_TRUE(was.is_array() && is.is_array()) << c.path;
        // Centred on its anchor: 40 wider is 20 further left on each side.
        EXPECT_FLOAT_EQ(is[0].get<float>(), was[0].get<float>() + 100.0f - 20.0f);
        EXPECT_FLOAT_EQ(is[1].get<float>(), was[1].get<float>() - 20.0f);
        EXPECT_FLOAT_EQ(is[2].get<float>(), was[2].get<float>() + 40.0f);
        EXPECT_FLOAT_EQ(is[3].get<float>(), was[3].get<float>());
    }
}

TEST_F(UiDataCommand, ABrokenLayoutIsOneLineAndExitOne) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(Json&)> change;
        const char* mentions;
    } cases[] = {
        {"a widget the game does not know", "layouts/race.json",
         [](Json& j) { j["widgets"]["BikeUI/Speedo"] = j["widgets"]["BikeUI/Clock"]; },
         "layouts/race.json: widget \"BikeUI/Speedo\": is not a widget of the race screen"},
        {"a widget the game needs", "layouts/race.json", [](Json& j) { j["widgets"].erase("RescueScreen/AcceptBTN"); },
         "layouts/race.json: widgets: \"RescueScreen/AcceptBTN\" is missing: the race screen needs it"},
        {"a size of text", "layouts/race.json", [](Json& j) { j["widgets"]["BikeUI/Clock"]["size"] = "wide"; },
         "layouts/race.json: widget \"BikeUI/Clock\": field \"size\": \"wide\" is not a size [width, height]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps faults from adding up. The old folder has to go first,
        // because this copy fails on files that already exist.
        fs::remove_all(data());
        fs::copy(MOTOSTREET_SOURCE_DATA_DIR, data(), fs::copy_options::recursive);
        edit(c.file, c.change);
        // Found at start, before any screen is built: the menu run stops as the race run does.
        for (const char* args : {"--frames 1", "--level 0 --frames 1"}) {
            const GameRun r = run(args);
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

}  // namespace
