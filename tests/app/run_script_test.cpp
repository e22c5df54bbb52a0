#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/run_script.h"

// Scripts are checked whole before a run starts: a bad line names its number and its fault.
namespace {

app::ScriptLoad parse(const std::string& text) {
    std::istringstream in(text);
    return app::parseScript(in, "s.jsonl");
}

TEST(RunScript, ReadsEveryKindOfStep) {
    const auto load = parse(
        "{\"t\": 1, \"key_down\": \"Up\"}\n"
        "\n"
        "{\"t\": 2.5, \"pointer_down\": \"Canvas/BikeUI/RaceBTN\"}\n"
        "{\"t\": 2.5, \"call\": \"PauseGame(true)\"}\n"
        "{\"t\": 3, \"call\": \"ResumeGameRewarded\"}\n"
        "{\"t\": 4, \"advert\": \"ReceiveRewardFromAndroid(Reward)\"}\n");
    ASSERT_TRUE(load.isValid()) << load.error;
    ASSERT_EQ(load.steps.size(), 5u);
    EXPECT_EQ(load.steps[0].kind, app::ScriptStep::Kind::KeyDown);
    EXPECT_EQ(load.steps[0].key, engine::Key::UpArrow);
    EXPECT_EQ(load.steps[1].line, 3);  // blank lines keep their numbers
    EXPECT_EQ(load.steps[1].target, "Canvas/BikeUI/RaceBTN");
    EXPECT_EQ(load.steps[2].target, "PauseGame");
    EXPECT_EQ(load.steps[2].argument, "true");
    EXPECT_FALSE(load.steps[3].argument.has_value());
    EXPECT_EQ(load.steps[4].kind, app::ScriptStep::Kind::Advert);
    EXPECT_EQ(load.steps[4].argument, "Reward");
}

TEST(RunScript, RejectsABadLineWithItsNumberAndFault) {
    const std::string good = "{\"t\": 1, \"key_down\": \"a\"}\n";
    struct Case {
        std::string line;
        std::string mentions;
    };
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {"{\"key_down\": \"a\"}", "\"t\" is missing"},
        {"{\"t\": -1, \"key_down\": \"a\"}", "at or after 0"},
        {"{\"t\": \"soon\", \"key_down\": \"a\"}", "not a time"},
        {"{\"t\": 0.5, \"key_down\": \"a\"}", "comes before the 1 of line 1"},
        {"{\"t\": 2}", "names no action"},
        {"{\"t\": 2, \"jump\": \"a\"}", "\"jump\" is not a script action"},
        {"{\"t\": 2, \"key_down\": \"a\", \"key_up\": \"a\"}", "two actions"},
        {"{\"t\": 2, \"key_down\": \"hyperspace\"}", "\"hyperspace\" is not a key name"},
        {"{\"t\": 2, \"click\": \"\"}", "not a non-empty text"},
        {"{\"t\": 2, \"call\": \"Explode\"}", "\"Explode\" is not an operation of the race controller"},
        {"{\"t\": 2, \"call\": \"PauseGame(true\"}", "is not Name or Name(argument)"},
        {"{\"t\": 2, \"advert\": \"ADShowQuit\"}", "not an operation of the advert bridge"},
    };
    for (const Case& c : cases) {
        const auto load = parse(good + c.line + "\n" + good);
        EXPECT_FALSE(load.isValid()) << c.line;
        EXPECT_TRUE(load.steps.empty()) << c.line;
        EXPECT_EQ(load.error.rfind("s.jsonl: line 2: ", 0), 0u) << load.error;
        EXPECT_NE(load.error.find(c.mentions), std::string::npos) << c.line << " -> " << load.error;
    }
}

}  // namespace
