/*
 * Exercises the script reader and the player that carries its steps out. parse feeds text to
 * parseScript, which returns either the complete list of steps or an error and no steps. A valid
 * list goes to a ScriptPlayer, and the tests call applyDue with hand-picked times instead of
 * running a game loop, then look at the Input it changed. Steps run in order, a wait blocks those
 * behind it, and reportUnplayed tells what was left when the run ended.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/run_script.h"
#include "engine/world.h"

// Scripts are checked whole before a run starts: a bad line names its number and its fault.
namespace {

// The file name given here is what the expected error messages start with.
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
    // Stops the test at once on a failed parse, since the indexing below would read past an empty
    // list.
    ASSERT_TRUE(load.isValid()) << load.error;
    ASSERT_EQ(load.steps.size(), 5u);
    EXPECT_EQ(load.steps[0].kind, app::ScriptStep::Kind::KeyDown);
    EXPECT_EQ(load.steps[0].key, engine::Key::UpArrow);
    EXPECT_EQ(load.steps[1].line, 3);  // blank lines keep their numbers
    EXPECT_EQ(load.steps[1].target, "Canvas/BikeUI/RaceBTN");
    EXPECT_EQ(load.steps[2].target, "PauseGame");
    // Arguments stay text: "true" is not turned into a boolean while parsing.
    EXPECT_EQ(load.steps[2].argument, "true");
    // A call written without parentheses has no argument at all, as distinct from an empty one.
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
    // Some cases depend on the good line placed before them, which has t = 1: the step at 0.5 is
    // refused only because it would go back in time. The 200000 brackets must come back as an
    // ordinary error, as a crash in the parser would end the whole test program.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {"{\"t\": 1e999, \"key_down\": \"a\"}", "number overflow parsing '1e999'"},
        {std::string(200000, '['), "nested deeper than 4 levels"},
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
        {"{\"t\": 2, \"call\": \"Garage.Buy\"}", "\"Garage\" is not a component that takes calls"},
        {"{\"t\": 2, \"call\": \"Main_Menu_Manger.Explode\"}", "\"Explode\" is not an operation of Main_Menu_Manger"},
        {"{\"t\": 2, \"wait_scene\": \"Main_Garage\"}", "\"Main_Garage\" is not a scene of the game"},
    };
    for (const Case& c : cases) {
        // The bad line sits between two good ones, so its number is 2 in every case.
        const auto load = parse(good + c.line + "\n" + good);
        EXPECT_FALSE(load.isValid()) << c.line;
        // Nothing is kept from a faulty script, not even the valid first line.
        EXPECT_TRUE(load.steps.empty()) << c.line;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix check.
        EXPECT_EQ(load.error.rfind("s.jsonl: line 2: ", 0), 0u) << load.error;
        EXPECT_NE(load.error.find(c.mentions), std::string::npos) << c.line << " -> " << load.error;
    }
}

// The times run 5, then 1, then 0, an order that would be refused without the waits between them.
// The first wait also shows that such a line may leave out "t", which a key step may not.
TEST(RunScript, ComponentCallsAndWaitsRestartTheClock) {
    // After a wait, times count from the moment it was met, so they may be lower than before.
    const auto load = parse(
        "{\"t\": 5, \"call\": \"Main_Menu_Manger.Play\"}\n"
        "{\"wait_scene\": \"Main_Game\"}\n"
        "{\"t\": 1, \"call\": \"Menu_Manager.PauseGame(true)\"}\n"
        "{\"t\": 1, \"wait_node\": \"Canvas/GameOver\"}\n"
        "{\"t\": 0, \"call\": \"Replay(0)\"}\n");
    ASSERT_TRUE(load.isValid()) << load.error;
    ASSERT_EQ(load.steps.size(), 5u);
    EXPECT_EQ(load.steps[0].component, "Main_Menu_Manger");
    // The text before the dot selects the component and the rest is the operation, so the prefix
    // does not stay in the target.
    EXPECT_EQ(load.steps[0].target, "Play");
    EXPECT_EQ(load.steps[1].kind, app::ScriptStep::Kind::WaitScene);
    EXPECT_EQ(load.steps[2].component, "Menu_Manager");
    EXPECT_EQ(load.steps[2].argument, "true");
    EXPECT_EQ(load.steps[3].kind, app::ScriptStep::Kind::WaitNode);
    EXPECT_EQ(load.steps[4].component, "Menu_Manager");  // no prefix: the race controller
}

TEST(RunScript, AWaitHoldsTheStepsAfterItUntilTheSceneIsActive) {
    engine::World world;
    world.scenes().registerScene("Main_Menu", [](engine::SceneBuild&) {});
    world.scenes().registerScene("Main_Game", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Main_Menu");
    const auto load = parse(
        "{\"t\": 0, \"key_down\": \"a\"}\n"
        "{\"t\": 1, \"wait_scene\": \"Main_Game\"}\n"
        "{\"t\": 2, \"key_down\": \"b\"}\n");
    ASSERT_TRUE(load.isValid()) << load.error;
    app::ScriptPlayer player(load.steps, "s.jsonl");
    engine::Input input;
    std::ostringstream err;
    player.applyDue(world, &input, 0.0, err);
    EXPECT_TRUE(input.getKey(engine::Key::A));
    // The wait fell due at 1, but Main_Menu is still active, so 29 more seconds do not release the
    // key press behind it.
    player.applyDue(world, &input, 30.0, err);
    EXPECT_FALSE(player.finished());
    std::ostringstream unfinished;
    // Asking for the report in the middle of a run leaves the player as it was: the remaining
    // steps still play below.
    EXPECT_TRUE(player.reportUnplayed(unfinished));
    EXPECT_NE(unfinished.str().find("line 2: the run ended while waiting for the scene \"Main_Game\""),
              std::string::npos)
        << unfinished.str();

    world.scenes().loadScene("Main_Game");
    player.applyDue(world, &input, 31.0, err);  // before the scene's first frame: not yet
    player.applyDue(world, &input, 31.5, err);  // met now: "b" comes 2 s later
    // The wait was met at 31.5, so "b" is due at 31.5 + 2 = 33.5 and must still be up at 33.0.
    // Counted from the start of the run, it would have been pressed long before.
    player.applyDue(world, &input, 33.0, err);
    EXPECT_FALSE(input.getKey(engine::Key::B));
    player.applyDue(world, &input, 33.5, err);
    EXPECT_TRUE(input.getKey(engine::Key::B));
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.failures(), 0) << err.str();
    EXPECT_TRUE(err.str().empty()) << err.str();
    std::ostringstream none;
    EXPECT_FALSE(player.reportUnplayed(none));
    EXPECT_TRUE(none.str().empty());
}

// A step timed after the run's end is not dropped in silence.
TEST(RunScript, StepsLeftAtTheEndAreReportedInOneLine) {
    engine::World world;
    world.scenes().registerScene("Main_Game", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Main_Game");
    const auto load = parse(
        "{\"t\": 1, \"key_down\": \"a\"}\n"
        "{\"t\": 400, \"key_down\": \"b\"}\n"
        "{\"t\": 401, \"key_up\": \"b\"}\n");
    ASSERT_TRUE(load.isValid()) << load.error;
    app::ScriptPlayer player(load.steps, "late.jsonl");
    engine::Input input;
    std::ostringstream err;
    // One late call catches up on what is already due: the step at 1 is played, those at 400 and
    // 401 are not.
    player.applyDue(world, &input, 300.0, err);
    std::ostringstream report;
    EXPECT_TRUE(player.reportUnplayed(report));
    EXPECT_EQ(report.str(), "motostreet: late.jsonl: line 2: the run ended before this step was due (2 steps not played)\n");
}

}  // namespace
