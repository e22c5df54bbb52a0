/*
 * These tests check the screenshot path rules and the PNG writer against real files in a temporary
 * folder. Both functions report through a returned string, where empty means success, and the
 * written image is decoded again to compare its pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <stb_image.h>

#include "engine/render/screenshot.h"

namespace {

namespace fs = std::filesystem;

// The folder name contains the test's name, so tests of this fixture do not share files. It is
// removed in TearDown, which also runs after a failed assertion.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("motostreet_shot_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ScreenshotTest, PathsAreCheckedBeforeWriting) {
    // A folder with a valid image name passes the extension check, so the path must be refused for
    // being a folder.
    fs::create_directories(dir / "shot.png");
    struct Case {
        std::string path;
        std::string error;  // a part of it; empty: accepted
    };
    const Case cases[] = {
        {(dir / "a.png").string(), ""},
        {(dir / "A.PNG").string(), ""},
        {"", "empty"},
        {(dir / "a.jpg").string(), "does not end in .png"},
        {(dir / "png").string(), "does not end in .png"},
        {(dir / "missing" / "a.png").string(), "does not exist"},
        {(dir / "shot.png").string(), "is a folder"},
    };
    for (const Case& c : cases) {
        const std::string e = engine::checkScreenshotPath(c.path);
        // An empty search text is found in any string, so accepted paths need an exact comparison
        // instead.
        if (c.error.empty()) {
            EXPECT_EQ(e, "") << c.path;
        } else {
            EXPECT_NE(e.find(c.error), std::string::npos) << c.path << ": " << e;
        }
    }
}

TEST_F(ScreenshotTest, WritesAnOpaquePngWithTheTopRowFirst) {
    // 2 x 2: red, green / blue, transparent white.
    const std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
    const std::string path = (dir / "tiny.png").string();
    ASSERT_EQ(engine::writePng(path, 2, 2, px), "");
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes the decoder return RGBA whatever the file stores, so 2 x 2 x 4 =
    // 16 bytes can be compared.
    unsigned char* back = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    std::vector<std::uint8_t> expected = px;
    // Byte 15 is the alpha of the fourth pixel. The writer forces it to opaque and leaves the
    // colour as it was.
    expected[15] = 255;
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 16), expected);
    stbi_image_free(back);

    // A 3 x 2 image needs 24 bytes, but px holds 16, so the size check must refuse it.
    EXPECT_NE(engine::writePng(path, 3, 2, px).find("bytes of pixels"), std::string::npos);
}

}  // namespace
