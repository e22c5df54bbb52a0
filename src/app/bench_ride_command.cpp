/*
 * Rides one bike without a window on the built-in test ground and writes its state as CSV, one row
 * per physics step. The arguments are parsed into a RideOptions, whose bike number selects a
 * catalog entry or leaves the default one. The world, its input service, the physics, the ground
 * and the bike are then set up in that order. From there a loop turns the options into held axes
 * and keys, ticks the world and prints a row. Rows and help go to the output stream, errors to the
 * error stream.
 */
#include "app/bench_ride_command.h"

#include <cstdio>
#include <optional>
#include <ostream>

#include <CLI/CLI.hpp>

#include "bike/bike_catalog.h"
#include "bike/bike_control.h"
#include "bike/player_bike_input.h"
#include "content/visuals/bike_builder.h"
#include "content/loaders/data_dir.h"
#include "content/track/test_ground.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/world.h"

#ifndef MOTOSTREET_SOURCE_DATA_DIR
#define MOTOSTREET_SOURCE_DATA_DIR ""
#endif

namespace app {
namespace {

// The optional members keep "not given" apart from zero: a brakeFrom of 0 brakes from the first
// step, an empty one leaves braking to brakeAtSpeed.
struct RideOptions {
    std::optional<int> bike;  // index into data/bikes.json; none: the default tuning
    double seconds = 30.0;
    float throttle = 1.0f;
    float steer = 0.0f;
    std::optional<double> brakeFrom;
    std::optional<double> handbrakeFrom;
    std::optional<float> brakeAtSpeed;  // brake from the first step that reaches this speed
    std::optional<double> boostFrom;
    std::optional<float> boostAtSpeed;  // boost from the first step that reaches this speed
    std::string dataDir;
};

// The time is passed in because the caller decides which end of the step the row stands for.
// snprintf bounds the row to the buffer, so a wider row would be cut short, newline included.
void printRow(std::ostream& out, double t, const BikeControl& bike) {
    const glm::vec3 p = bike.node().position();
    char row[160];
    std::snprintf(row, sizeof row, "%.2f,%.2f,%.0f,%d,%d,%.3f,%.3f,%.3f\n", t, bike.speed, bike.motorRPM,
                  bike.currentGear, bike.NeutralGear ? 1 : 0, p.x, p.y, p.z);
    out << row;
}

// An empty result means there is nothing to ride, and only then is exitCode written: 0 after the
// help text, 2 after a bad command line.
std::optional<RideOptions> parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                 int& exitCode) {
    CLI::App cli{"Rides one headless bike on the test ground and prints its state per physics step as CSV.",
                 "motostreet bench-ride"};
    RideOptions o;
    // CLI11 writes into these plain variables; their zeros are placeholders that reach the options
    // only if the option was given.
    int bike = 0;
    double brakeFrom = 0.0, handbrakeFrom = 0.0, boostFrom = 0.0;
    float brakeAtSpeed = 0.0f, boostAtSpeed = 0.0f;
    auto* bikeOption = cli.add_option("--bike", bike, "Bike N (from 0) of bikes.json; default: the default tuning")
                           ->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.seconds, "Seconds of physics time to ride (default 30)")
        ->check(CLI::Range(0.02, 3600.0));
    cli.add_option("--throttle", o.throttle, "Throttle from the start, -1 .. 1 (default 1)")
        ->check(CLI::Range(-1.0, 1.0));
    cli.add_option("--steer", o.steer, "Steering, -1 (left) .. 1 (right) (default 0)")->check(CLI::Range(-1.0, 1.0));
    auto* brakeOption = cli.add_option("--brake-from", brakeFrom, "Full brake (throttle -1) from this time, seconds")
                            ->check(CLI::NonNegativeNumber);
    auto* handbrakeOption = cli.add_option("--handbrake-from", handbrakeFrom, "Handbrake from this time, seconds")
                                ->check(CLI::NonNegativeNumber);
    auto* brakeAtOption =
        cli.add_option("--brake-at-speed", brakeAtSpeed, "Full brake from the first step at or above this speed")
            ->check(CLI::PositiveNumber);
    auto* boostOption = cli.add_option("--boost-from", boostFrom, "Boost (shift held) from this time, seconds")
                            ->check(CLI::NonNegativeNumber);
    auto* boostAtOption =
        cli.add_option("--boost-at-speed", boostAtSpeed, "Boost from the first step at or above this speed")
            ->check(CLI::PositiveNumber);
    cli.add_option("--data", o.dataDir, "Data folder (default: the source tree's data/ when run from the build)")
        ->check(CLI::ExistingDirectory);
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 reads them back to front
        // CallForHelp derives from ParseError, so its handler has to come first; otherwise a
        // request for help would end as an error with code 2.
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        err << "motostreet bench-ride: " << e.what() << "\n\n" << cli.help();
        exitCode = 2;
        return std::nullopt;
    }
    // The count, not the value, shows whether an option was used: "--bike 0" selects the first
    // catalog entry, while no --bike keeps the default tuning.
    if (bikeOption->count() > 0) o.bike = bike;
    if (brakeOption->count() > 0) o.brakeFrom = brakeFrom;
    if (handbrakeOption->count() > 0) o.handbrakeFrom = handbrakeFrom;
    if (brakeAtOption->count() > 0) o.brakeAtSpeed = brakeAtSpeed;
    if (boostOption->count() > 0) o.boostFrom = boostFrom;
    if (boostAtOption->count() > 0) o.boostAtSpeed = boostAtSpeed;
    return o;
}

}  // namespace

// Returns 0 after a ride or the help text, 1 when the data folder or the catalog can't be used,
// and 2 for a bad argument, including a bike number past the catalog's end.
int runBenchRide(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int exitCode = 0;
    const std::optional<RideOptions> o = parse(args, out, err, exitCode);
    if (!o) return exitCode;

    BikeEntry entry = defaultBikeEntry();
    // The data folder is located only for a numbered bike, so a ride with the default tuning needs
    // no catalog.
    if (o->bike) {
        const content::DataDirResult dir = content::locateDataDir(o->dataDir, MOTOSTREET_SOURCE_DATA_DIR);
        if (!dir.isValid()) {
            err << "motostreet bench-ride: " << dir.error << "\n";
            return 1;
        }
        const BikeCatalogResult catalog = loadBikeCatalog(dir.path + "/bikes.json");
        if (!catalog.isValid()) {
            err << "motostreet bench-ride: " << catalog.error << "\n";
            return 1;
        }
        const int count = static_cast<int>(catalog.catalog->bikes.size());
        // The parser has already refused negative numbers, but the upper limit is known only once
        // the catalog is loaded. This check must stay ahead of the indexing below.
        if (*o->bike >= count) {
            err << "motostreet bench-ride: --bike " << *o->bike << ": " << dir.path << "/bikes.json has " << count
                << " bikes (0 .. " << count - 1 << ")\n";
            return 2;
        }
        entry = catalog.catalog->bikes[static_cast<std::size_t>(*o->bike)];
    }

    engine::World world;
    engine::Input input;
    world.services().set<engine::Input>(&input);
    // Declared after the world it is built on, so it is destroyed before that world.
    engine::PhysicsWorld physics(world);
    content::buildTestGround(world);
    // A steered bike circles in the open area; one ridden straight starts at the end
    // of the long run it heads into, forwards or backwards.
    glm::vec3 start = content::testGroundLayout().runStart;
    if (o->throttle < 0.0f) start.z = -start.z;
    // Tested last so that steering wins over the reverse start: throttle -1 with steer 0.5 starts
    // in the open area, not at the mirrored end of the run.
    if (o->steer != 0.0f) start = content::testGroundLayout().openArea;
    const content::BikeBuild bike = content::buildBike(world, entry, start, 0.0f);
    bike.control->activeControl = true;
    attachPlayerInput(*bike.control).controlMode = ControlMode::simple;

    // One physics step per frame, so every row is one step and inputs switch on the step
    // that starts at or after their time.
    out << "t,speed,rpm,gear,neutral,x,y,z\n";
    const float step = world.time().fixedDeltaTime;
    // Adding 0.5 before the cast rounds to the nearest whole step. With a step of 0.02, 0.055
    // seconds is 2.75 steps and rides 3, where plain truncation would ride 2.
    const auto steps = static_cast<long>(o->seconds / step + 0.5);
    // These latch: once the speed is reached, the brake or boost stays on for the rest of the
    // ride, even after braking has brought the speed back below the threshold.
    bool brakeSpeedReached = false, boostSpeedReached = false;
    for (long i = 0; i < steps; ++i) {
        // Multiplied out from the step index rather than summed, so rounding doesn't build up from
        // step to step.
        const double t = static_cast<double>(i) * step;
        // Read before the tick, so it is the speed the previous row was printed from. A threshold
        // first met in one row therefore acts from the next row on.
        const float speed = bike.control->speed;
        brakeSpeedReached = brakeSpeedReached || (o->brakeAtSpeed && speed >= *o->brakeAtSpeed);
        boostSpeedReached = boostSpeedReached || (o->boostAtSpeed && speed >= *o->boostAtSpeed);
        // The small tolerance absorbs the float step's rounding. A step of 0.02f is slightly under
        // 0.02, so step 50 starts just short of 1.0; without the tolerance "--brake-from 1" would
        // begin one step late.
        const bool braking = (o->brakeFrom && t + 1e-6 >= *o->brakeFrom) || brakeSpeedReached;
        const bool handbrake = o->handbrakeFrom && t + 1e-6 >= *o->handbrakeFrom;
        const bool boosting = (o->boostFrom && t + 1e-6 >= *o->boostFrom) || boostSpeedReached;
        input.beginFrame();
        // Braking replaces the throttle value, whatever it was; handbrake and boost are separate
        // keys and can be held at the same time.
        input.setAxis("Vertical", braking ? -1.0f : o->throttle);
        input.setAxis("Horizontal", o->steer);
        input.setKey(engine::Key::Space, handbrake);
        input.setKey(engine::Key::LeftShift, boosting);
        world.tick(step);
        // The row shows the state after the tick, hence the time at the end of the step: the first
        // row is at one step, and no row is printed for time 0.
        printRow(out, static_cast<double>(i + 1) * step, *bike.control);
    }
    return 0;
}

}  // namespace app
