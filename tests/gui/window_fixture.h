#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/input/input.h"
#include "engine/input/pointer_input.h"
#include "engine/main_loop.h"
#include "engine/render/renderer.h"
#include "engine/window/sdl_window_host.h"
#include "engine/world.h"

// A finished frame read back from the renderer; rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    glm::ivec4 at(int x, int y) const {
        // Four bytes a pixel: in a picture 480 wide, (2, 1) starts at byte (480 + 2) * 4 = 1928.
        // The caller keeps x and y inside the picture.
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // Mean absolute difference per channel, 0 .. 255, over a rectangle (whole picture by default).
    double difference(const Picture& o, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
        // The end column and row are exclusive, and the rectangle must not be empty, since its
        // area is the divisor. The other picture has to cover it too.
        if (x1 < 0) x1 = width;
        if (y1 < 0) y1 = height;
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) sum += std::abs(at(x, y)[c] - o.at(x, y)[c]);
        // Alpha is left out: red off by 30 on every pixel gives 30 / 3 = 10.
        return sum / (3.0 * (x1 - x0) * (y1 - y0));
    }
    // Standard deviation of the brightness: 0 for a uniform picture, 127.5 for half black and half
    // white.
    double lumaSpread() const {
        double sum = 0, sq = 0;
        const double n = static_cast<double>(width) * height;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            const double l = 0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2];
            sum += l;
            sq += l * l;
        }
        // Rounding can push the variance of a uniform picture just below zero, and the square root
        // would then be NaN.
        return std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
    }
    std::size_t distinctColours() const {
        std::set<std::uint32_t> seen;
        for (std::size_t i = 0; i < rgba.size(); i += 4) seen.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        return seen.size();
    }
    // Sum of absolute neighbour differences: high for sharp pictures, low for blurred ones.
    double edgeEnergy() const {
        // Compares green with the left neighbour only: a row of 0, 100, 0, 100 gives 300 / 4 = 75.
        double e = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 1; x < width; ++x) e += std::abs(at(x, y)[1] - at(x - 1, y)[1]);
        return e / (static_cast<double>(width) * height);
    }
};

class WindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 270;

    void SetUp() override { open(false); }

    void open(bool preferGles) {
        host.reset();
        std::string why;
        if (!engine::SdlWindowHost::displayAvailable(&why)) GTEST_SKIP() << why;
        engine::WindowDef def;
        def.width = kWidth;
        def.height = kHeight;
        def.vsync = false;
        def.resizable = false;
        def.preferGles = preferGles;
        def.shadows = engine::WindowDef::Shadows::On;  // the software renderer would leave them out
        def.fixedFrameSeconds = 1.0f / 60.0f;          // effects age the same however slow the machine
        std::string error;
        host = engine::SdlWindowHost::create(def, input, pointers, error);
        ASSERT_TRUE(host) << error;
        host->renderer().keepFrames(true);  // the tests read every picture back
        world.services().set<engine::Input>(&input);
        world.services().set<engine::PointerInput>(&pointers);
    }

    Picture frames(int count = 1) {
        engine::runMainLoop(world, *host, count);
        Picture p;
        // ASSERT cannot be used in a function that returns a value, so a failed read is reported
        // and the test goes on.
        EXPECT_TRUE(host->renderer().readFrame(p.rgba, p.width, p.height));
        return p;
    }

    // Keeps a copy for people to look at, in the test's working folder.
    void keep(const std::string& name) {
        std::filesystem::create_directories("screenshots");
        const std::string error = host->saveScreenshot("screenshots/" + name + ".png");
        EXPECT_EQ(error, "");
    }

    // Members die in reverse order: the host first, then the world, and last the input objects
    // that both were given.
    engine::Input input;
    engine::PointerInput pointers;
    engine::World world;
    std::unique_ptr<engine::SdlWindowHost> host;
};
