// What only the file-backed store has to get right: surviving the process, surviving a
// kill, and never overwriting a file it cannot read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <functional>
#include <set>
#include <sstream>

#include "platform/sqlite_store.h"
#include "temp_dir.h"

namespace {

using platform::SqliteStore;
namespace fs = std::filesystem;

// Runs `body` in a child process and returns its exit status; the body returns the code.
int inChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or print twice. Locals of the body are still destroyed when it returns, so a
    // store opened there is closed first.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit status lies between 0 and 255, so -1 can only mean that the child did not exit
    // normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> movedAsideFiles(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& item : fs::directory_iterator(dir.path())) {
        if (item.path().filename().string().find(".unreadable-") != std::string::npos) {
            found.push_back(item.path().string());
        }
    }
    return found;
}

// Runs statements on a connection of its own, bypassing SqliteStore. On closing the last
// connection SQLite normally copies the write-ahead log into the database and deletes it; keepLog
// turns that off, so the -wal file stays behind with its contents.
void runSql(const std::string& path, const char* sql, bool keepLog = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so its own function must free it; a null pointer is accepted.
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(SqliteStoreTest, ValuesSurviveARestartOfTheProcess) {
    TempDir dir;
    // Neither folder exists yet, so open has to create the whole chain.
    const std::string path = dir.file("nested/folders/progress.db");
    const int childStatus = inChild([&] {
        auto opened = SqliteStore::open(path);
        if (!opened.isValid()) return 1;
        opened.store->setInt("PL_Money", 20200);
        opened.store->setFloat("LV3_BT", 61.5f);
        opened.store->setString("PL_PROFILE_NAME", "rider");
        return 0;
    });
    ASSERT_EQ(childStatus, 0);

    // The writer was another process that has already ended, so the values can only come from the
    // file.
    auto opened = SqliteStore::open(path);
    ASSERT_TRUE(opened.isValid()) << opened.error;
    EXPECT_EQ(opened.store->getInt("PL_Money"), 20200);
    EXPECT_EQ(opened.store->getFloat("LV3_BT"), 61.5f);
    EXPECT_EQ(opened.store->getString("PL_PROFILE_NAME"), "rider");
    EXPECT_TRUE(opened.movedAsideTo.empty());
}

// A set counts as saved once it has returned: the child reports each returned set on a
// pipe, and every reported one must be in the file after the child is killed mid-burst.
TEST(SqliteStoreTest, EverySetThatReturnedSurvivesSigkill) {
    TempDir dir;
    const std::string path = dir.file("progress.db");
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    constexpr std::int32_t kBurst = 100000;

    // The fork comes before any store is opened, because an SQLite connection must not be carried
    // across a fork.
    const pid_t pid = fork();
    if (pid == 0) {
        close(acks[0]);
        auto opened = SqliteStore::open(path);
        if (!opened.isValid()) _exit(1);
        for (std::int32_t i = 0; i < kBurst; ++i) {
            const std::string key = "burst/" + std::to_string(i);
            // Even indexes are stored as integers and odd ones as strings; the check at the end
            // uses the same split.
            if (i % 2 == 0)
                opened.store->setInt(key, i);
            else
                opened.store->setString(key, "value " + std::to_string(i));
            // The index is sent only after the set has returned, which is what makes it a promise.
            // Writes this small to a pipe are atomic, so the parent reads whole numbers even when
            // the kill lands between two of them.
            if (write(acks[1], &i, sizeof i) != sizeof i) _exit(2);
        }
        _exit(0);
    }
    // While the parent held its own copy of the write end, read would never report the end of the
    // data and the loop below would hang after the child's death.
    close(acks[1]);

    std::vector<std::int32_t> acknowledged;
    std::int32_t index;
    while (read(acks[0], &index, sizeof index) == sizeof index) {
        acknowledged.push_back(index);
        // The kill goes out once, at exactly 500. Reading goes on until the pipe is empty, because
        // sets reported between the 500th and the child's death count as saved too.
        if (acknowledged.size() == 500) kill(pid, SIGKILL);
    }
    close(acks[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // If the child had ended by itself, the test would prove nothing about being killed in the
    // middle of the burst.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished the burst before it was killed";
    ASSERT_GE(acknowledged.size(), 500u);

    std::ostringstream notices;
    auto opened = SqliteStore::open(path, notices);
    ASSERT_TRUE(opened.isValid()) << opened.error;
    EXPECT_TRUE(opened.movedAsideTo.empty()) << notices.str();
    for (const std::int32_t i : acknowledged) {
        const std::string key = "burst/" + std::to_string(i);
        if (i % 2 == 0) {
            ASSERT_EQ(opened.store->getInt(key), i) << key;
        } else {
            ASSERT_EQ(opened.store->getString(key), "value " + std::to_string(i)) << key;
        }
    }
}

// One way to prepare a file that open cannot use: make writes it at the given path, and name
// labels the test.
struct UnreadableCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

const UnreadableCase kUnreadable[] = {
    {"garbage bytes",
     [](const std::string& path) {
         std::string bytes(8192, '\0');
         // A fixed pattern keeps the case repeatable. It starts with the bytes 11, 48 and 85,
         // which do not match the text that opens an SQLite file.
         for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 11);
         writeBytes(path, bytes);
     }},
    {"short text file", [](const std::string& path) { writeBytes(path, "coins=200\n"); }},
    {"database of another program with its own log",
     [](const std::string& path) {
         runSql(path,
                "PRAGMA journal_mode=WAL; CREATE TABLE scores (name TEXT, points INTEGER);"
                "INSERT INTO scores VALUES ('ana', 12);",
                /*keepLog=*/true);
     }},
    {"our table name with another layout",
     [](const std::string& path) {
         // SQLite itself reads this file without complaint. Its entries table has just key and
         // value columns, so the mismatch shows only when the layout is examined.
         runSql(path,
                "PRAGMA application_id=1299141492; PRAGMA user_version=1;"
                "CREATE TABLE entries (key TEXT PRIMARY KEY, value);"
                "INSERT INTO entries VALUES ('PL_Money', 5);");
     }},
    {"damaged store",
     [](const std::string& path) {
         {
             // The inner block destroys the store before the file is read and patched behind its
             // back.
             auto opened = SqliteStore::open(path);
             for (int i = 0; i < 400; ++i) {
                 opened.store->setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
             }
         }
         std::string bytes = readBytes(path);
         // 400 values of 200 characters make 80,000 bytes of text alone, well above the 49,152
         // required, so the patched range lies inside the data.
         ASSERT_GT(bytes.size(), 12 * 4096u);
         // Overwrites offsets 24,576 to 32,767 and leaves the file header whole, so the damage
         // cannot be noticed from the first bytes.
         for (std::size_t i = 6 * 4096; i < 8 * 4096; ++i) bytes[i] = '\x5a';
         writeBytes(path, bytes);
     }},
};

// GoogleTest finds this through the namespace of the type; without it, a failure would print the
// parameter as raw bytes.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableFileTest : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFileTest, IsMovedAsideIntactAndAFreshStoreStarts) {
    TempDir dir;
    const std::string path = dir.file("progress.db");
    GetParam().make(path);
    // The copies are taken before open, which renames the files.
    const std::string original = readBytes(path);
    const bool hadLog = fs::exists(path + "-wal");
    const std::string originalLog = hadLog ? readBytes(path + "-wal") : "";

    std::ostringstream notices;
    auto opened = SqliteStore::open(path, notices);
    ASSERT_TRUE(opened.isValid()) << opened.error;

    EXPECT_TRUE(opened.movedAsideTo.starts_with(path + ".unreadable-")) << opened.movedAsideTo;
    // Compared as bools: a failure would otherwise print kilobytes of binary.
    EXPECT_TRUE(readBytes(opened.movedAsideTo) == original) << "moved file differs";
    if (hadLog) {
        // SQLite looks for a log under the database's name plus -wal, so the log has to move under
        // the matching new name. Rows not yet copied into the main file would otherwise be lost to
        // whoever opens the moved database.
        EXPECT_TRUE(readBytes(opened.movedAsideTo + "-wal") == originalLog) << "moved log differs";
    }
    const std::string said = notices.str();
    // One line in all, naming both the old and the new path.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find(opened.movedAsideTo), std::string::npos) << said;

    EXPECT_TRUE(opened.store->entries().empty());
    opened.store->setInt("PL_Money", 200);
    // Closes the fresh store first, so that reopening reads the file and shows that it is not
    // taken for unreadable in turn.
    opened.store.reset();
    auto reopened = SqliteStore::open(path, notices);
    ASSERT_TRUE(reopened.isValid()) << reopened.error;
    EXPECT_TRUE(reopened.movedAsideTo.empty());
    EXPECT_EQ(reopened.store->getInt("PL_Money"), 200);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFileTest, testing::ValuesIn(kUnreadable), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest allows only letters, digits and underscores here, so "garbage bytes" becomes
    // garbage_bytes. The cast is needed because isalnum is undefined for negative char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// An earlier moved-aside file under the same second is never overwritten.
TEST(SqliteStoreTest, MovingAsideNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    const std::string path = dir.file("progress.db");
    writeBytes(path, "newer garbage");
    std::vector<std::string> earlier;
    const std::time_t now = std::time(nullptr);
    // Occupies the names for the current second and the next two.
    for (std::time_t t = now; t <= now + 2; ++t) {  // the clock may tick during the test
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        earlier.push_back(path + ".unreadable-" + stamp);
        writeBytes(earlier.back(), "older garbage");
    }

    std::ostringstream notices;
    auto opened = SqliteStore::open(path, notices);
    ASSERT_TRUE(opened.isValid()) << opened.error;
    // With the plain timestamp taken, the name gets a counter that starts at 2.
    EXPECT_TRUE(opened.movedAsideTo.ends_with("-2")) << opened.movedAsideTo;
    EXPECT_EQ(readBytes(opened.movedAsideTo), "newer garbage");
    for (const std::string& file : earlier) EXPECT_EQ(readBytes(file), "older garbage") << file;
}

TEST(SqliteStoreTest, FailuresToOpenNameThePathAndMoveNothing) {
    TempDir dir;
    writeBytes(dir.file("a-file"), "not a folder");
    fs::create_directory(dir.file("a-folder"));
    const std::string newer = dir.file("newer.db");
    // The returned result is a temporary, so the store is created and closed within this
    // statement, before runSql raises its version.
    SqliteStore::open(newer);
    runSql(newer, "PRAGMA user_version=2");
    const std::string newerBytes = readBytes(newer);

    struct Case {
        std::string path;
        std::string mentions;
    };
    // In order: a parent that is a regular file, a path that is itself a folder, a store with a
    // higher user_version, and no path at all.
    const Case cases[] = {
        {dir.file("a-file/progress.db"), dir.file("a-file")},
        {dir.file("a-folder"), dir.file("a-folder")},
        {newer, "newer version"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        std::ostringstream notices;
        auto opened = SqliteStore::open(c.path, notices);
        EXPECT_FALSE(opened.isValid()) << c.path;
        EXPECT_NE(opened.error.find(c.mentions), std::string::npos) << opened.error;
        EXPECT_EQ(notices.str(), "");
    }
    EXPECT_TRUE(movedAsideFiles(dir).empty());
    EXPECT_TRUE(fs::is_directory(dir.file("a-folder")));
    // A store with a higher version is readable data, so it must be refused without being moved or
    // changed by a single byte.
    EXPECT_EQ(readBytes(newer), newerBytes);
}

}  // namespace
