/*
 * Checks how the default store path is chosen from two values passed as arguments, so the real
 * environment plays no part.
 */
#include "platform/store_path.h"

#include <gtest/gtest.h>

namespace {

TEST(StorePathTest, FollowsTheDataHomeRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;  // nullptr: an error
    };
    // An absolute data home wins, even without a home folder. Unset, empty and relative ones fall
    // back to .local/share under home, which must itself be absolute. A trailing slash is not
    // doubled.
    const Case cases[] = {
        {"/data", "/home/ana", "/data/motostreet/progress.db"},
        {"/data/", "/home/ana", "/data/motostreet/progress.db"},
        {nullptr, "/home/ana", "/home/ana/.local/share/motostreet/progress.db"},
        {"", "/home/ana", "/home/ana/.local/share/motostreet/progress.db"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/motostreet/progress.db"},
        {"/data", nullptr, "/data/motostreet/progress.db"},
        {nullptr, nullptr, nullptr},
        {"relative", "", nullptr},
        {nullptr, "home/ana", nullptr},
    };
    for (const Case& c : cases) {
        const auto result = platform::defaultStorePath(c.xdgDataHome, c.home);
        // Null pointers are replaced first, since a std::string cannot be built from one.
        const std::string context = std::string("XDG_DATA_HOME=") + (c.xdgDataHome ? c.xdgDataHome : "(unset)") +
                                    " HOME=" + (c.home ? c.home : "(unset)");
        if (c.expected) {
            EXPECT_TRUE(result.isValid()) << context << ": " << result.error;
            EXPECT_EQ(result.path, c.expected) << context;
        } else {
            EXPECT_FALSE(result.isValid()) << context;
            EXPECT_NE(result.error.find("HOME"), std::string::npos) << result.error;
        }
    }
}

}  // namespace
