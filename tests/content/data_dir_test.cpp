#include <gtest/gtest.h>

#include <filesystem>

#include "content/loaders/data_dir.h"
#include "temp_dir.h"

namespace content {
namespace {

namespace fs = std::filesystem;

TEST(DataDir, OptionThenSourceTreeThenInstalledFolder) {
    TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "src/data");
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/motostreet/data");
    const std::string exe = (root / "prefix/bin/motostreet").string();
    const std::string source = (root / "src/data").string();
    const std::string installed = (root / "prefix/share/motostreet/data").string();

    EXPECT_EQ(locateDataDir(installed, source, exe).path, installed);  // --data wins
    EXPECT_EQ(locateDataDir("", source, exe).path, source);
    // A build tree that has gone (the program was installed elsewhere) falls through.
    EXPECT_EQ(locateDataDir("", (root / "gone").string(), exe).path, installed);
    EXPECT_EQ(locateDataDir("", "", exe).path, installed);
}

TEST(DataDir, NamesWhatWasWrong) {
    TempDir dir;
    const std::string missing = (dir.path() / "nowhere").string();
    EXPECT_EQ(locateDataDir(missing, "", "").error, "--data " + missing + ": is not a folder");
    const auto none = locateDataDir("", missing, (dir.path() / "bin/motostreet").string());
    EXPECT_FALSE(none.isValid());
    EXPECT_NE(none.error.find("no data folder found (looked in " + missing), std::string::npos) << none.error;
    EXPECT_NE(none.error.find("--data DIR"), std::string::npos);
}

}  // namespace
}  // namespace content
