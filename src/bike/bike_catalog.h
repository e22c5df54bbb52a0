#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "bike/bike_control.h"

// The shape of a bike for the low-poly look: colours and a few proportions. The physics
// never reads it.
struct BikeLook {
    enum class Style { sport, naked, cruiser, touring };
    Style style = Style::naked;
    glm::vec3 bodyColor{0.8f, 0.1f, 0.1f};    // tank and fairing, linear RGB 0 .. 1
    glm::vec3 accentColor{0.9f, 0.9f, 0.9f};  // stripes, seat trim
    glm::vec3 frameColor{0.15f, 0.15f, 0.15f};
    glm::vec3 wheelColor{0.1f, 0.1f, 0.1f};
    float seatHeight = 0.8f;       // metres above the ground
    float handlebarHeight = 1.0f;  // metres above the ground
    float tankLength = 0.5f;       // metres
    float fairing = 0.0f;          // 0 naked .. 1 full fairing
};

// One race bike as data/bikes.json describes it.
struct BikeEntry {
    std::string name;                        // display name, also the bike's node name
    std::string lockKey;                     // persistent key that marks it owned; empty: free from the start
    float mass = 200.0f;                     // kg, rider included
    float drag = 0.002f;                     // rigid body linear drag, 1/s
    float wheelbase = 1.4f;                  // metres between the axles
    glm::vec3 bodyCenter{0.0f, 0.1f, 0.0f};  // body box collider, bike frame, metres
    glm::vec3 bodySize{0.4f, 0.7f, 1.5f};
    // Radius is the wheel radius, metres. The wheel is lighter than the component's own
    // default (1000 kg): that much spin inertia in the front wheel alone resists speeding up
    // like 500 kg more bike. Heavy enough still that the rear wheel's spin, which the drive
    // and the speed limiter's brake keep changing, does not jerk the bike from step to step.
    BikeControl::WheelSetting wheels{0.3f, 40.0f, 0.2f};
    BikeControl::BikeSetting tuning;  // numbers only; the builder fills in the node references
    BikeLook look;
};

struct BikeCatalog {
    std::vector<BikeEntry> bikes;
};

// A catalog or the one line that says what is wrong with the file.
struct BikeCatalogResult {
    std::optional<BikeCatalog> catalog;
    std::string error;  // "FILE: bike \"NAME\": field \"FIELD\": WHAT" when catalog is empty
    bool isValid() const { return catalog.has_value(); }
};

// Reads and checks the file. `label` names it in messages (defaults to the path).
BikeCatalogResult loadBikeCatalog(const std::string& path, std::string_view label = {});
// The same for text already in memory.
BikeCatalogResult parseBikeCatalog(std::string_view text, std::string_view label);

// A bike with every default: the tuning the bike component itself starts with.
BikeEntry defaultBikeEntry();
