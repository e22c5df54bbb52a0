/*
 * Runs the bench ride command inside the test process and checks the comma-separated table it
 * prints. benchRide gathers the exit code, the printed rows and the error text, and column reads
 * one number out of a row. One test follows a whole ride, the other tries arguments that must be
 * refused.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/bench_ride_command.h"

namespace {

struct RideOutput {
    int code;
    std::vector<std::string> rows;
    std::string err;
};

RideOutput benchRide(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    // Braces evaluate their items from left to right, so the command has run before err is read.
    RideOutput r{app::runBenchRide(args, out, err), {}, err.str()};
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) r.rows.push_back(line);
    return r;
}

// Counts from 0: speed is column 1 and z is column 7. The header row would make stod throw.
double column(const std::string& row, int index) {
    std::istringstream s(row);
    std::string cell;
    for (int i = 0; i <= index; ++i) std::getline(s, cell, ',');
    return std::stod(cell);
}

TEST(BenchRide, PrintsOneRowPerPhysicsStepAndBrakesFromTheGivenTime) {
    const RideOutput r = benchRide({"--bike", "3", "--seconds", "6", "--brake-from", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    // 6 s at 0.02 s a step is 300 rows after the header, so row n holds the time n x 0.02.
    ASSERT_EQ(r.rows.size(), 1u + 300u);
    EXPECT_EQ(r.rows[0], "t,speed,rpm,gear,neutral,x,y,z");
    EXPECT_DOUBLE_EQ(column(r.rows[1], 0), 0.02);
    EXPECT_DOUBLE_EQ(column(r.rows[300], 0), 6.0);
    const double atBrake = column(r.rows[200], 1);  // t = 4.00
    EXPECT_GT(atBrake, 30.0);
    EXPECT_GT(column(r.rows[200], 7), column(r.rows[1], 7));  // rode forward
    // The last 100 rows are 2 s of braking.
    EXPECT_LT(column(r.rows[300], 1), atBrake - 10.0);
}

TEST(BenchRide, BadArgumentsAreAUsageError) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--throttle", "2"},
                                                                                      {"--seconds", "0"},
                                                                                      {"--bike", "-1"},
                                                                                      {"--bike", "99"},
                                                                                      {"--wheelie"},
                                                                                      {"--data", "/nonexistent"}}) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const RideOutput r = benchRide(args);
        EXPECT_EQ(r.code, 2);
        // A refused call prints no rows, not even the header.
        EXPECT_TRUE(r.rows.empty());
        EXPECT_EQ(r.err.rfind("motostreet bench-ride: ", 0), 0u) << r.err;
    }
}

}  // namespace
