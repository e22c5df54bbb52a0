#include <gtest/gtest.h>

#include <filesystem>

#include "content/loaders/data_dir.h"
#include "temp_dir.h"

namespace content {
namespace {

namespace fs = std::filesystem;

TEST(DataDir, OptionThenInstalledFolderThenSourceTree) {
    TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "src/data");
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/motostreet/data");
    const std::string exe = (root / "prefix/bin/motostreet").string();
    const std::string source = (root / "src/data").string();
    const std::string installed = (root / "prefix/share/motostreet/data").string();

    EXPECT_EQ(locateDataDir(source, source, exe).path, source);  // --data wins
    // Installed beside the program: its own data, even while the source tree is still there.
    EXPECT_EQ(locateDataDir("", source, exe).path, installed);
    EXPECT_EQ(locateDataDir("", (root / "gone").string(), exe).path, installed);
    // A program in a build tree has nothing installed beside it and reads the source tree.
    EXPECT_EQ(locateDataDir("", source, (root / "build/src/app/motostreet").string()).path, source);
}

TEST(DataDir, NamesWhatWasWrong) {
    TempDir dir;
    const std::string missing = (dir.path() / "nowhere").string();
    EXPECT_EQ(locateDataDir(missing, "", "").error, "--data " + missing + ": is not a folder");
    const auto none = locateDataDir("", missing, (dir.path() / "bin/motostreet").string());
    EXPECT_FALSE(none.isValid());
    const std::string installed = (dir.path() / "share/motostreet/data").string();
    EXPECT_NE(none.error.find("no data folder found (looked in " + installed + ", " + missing + ")"), std::string::npos)
        << none.error;
    EXPECT_NE(none.error.find("--data DIR"), std::string::npos);
}

}  // namespace
}  // namespace content
