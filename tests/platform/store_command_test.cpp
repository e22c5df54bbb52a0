/*
 * Runs the store command in process through app::runStoreCommand and compares its exit code,
 * standard output and error output. The fixture seeds a store file with an int, a float and a
 * string, and closes it before a test starts; run() then carries out one whole command, with
 * withStore() pointing it at that file. Exit codes split the failures: 1 for a store or file that
 * cannot be used, 2 for a bad command line. Changes persist in the file between runs, so the order
 * of commands within a test counts.
 */
#include "store_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/sqlite_store.h"
#include "temp_dir.h"

namespace {

using Args = std::vector<std::string>;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome run(const Args& args) {
    std::ostringstream out, err;
    const int code = app::runStoreCommand(args, out, err);
    return {code, out.str(), err.str()};
}

// The brackets make an empty argument and stray spaces visible in a failure message.
std::string describe(const Args& args) {
    std::string text = "motostreet store";
    for (const std::string& arg : args) text += " [" + arg + "]";
    return text;
}

// Ordered by key, not by the order in which SetUp() writes them. Quotes are escaped, while the
// Chinese character is printed as it is.
constexpr const char* kSeededListing =
    "{\n"
    "  \"PL_AirTime\": 1.5,\n"
    "  \"PL_Money\": 250,\n"
    "  \"PL_PROFILE_NAME\": \"Ana \\\"quick\\\" 李\"\n"
    "}\n";

class StoreCommandTest : public testing::Test {
protected:
    void SetUp() override {
        auto opened = platform::SqliteStore::open(path);
        ASSERT_TRUE(opened.isValid()) << opened.error;
        opened.store->setInt("PL_Money", 250);
        opened.store->setFloat("PL_AirTime", 1.5f);
        opened.store->setString("PL_PROFILE_NAME", "Ana \"quick\" 李");
    }

    Args withStore(Args args) const {
        // Options stand before the command; after it, --store is plain data, as the set-string
        // case with that value shows.
        args.insert(args.begin(), {"--store", path});
        return args;
    }

    TempDir dir;
    std::string path = dir.file("progress.db");
};

TEST_F(StoreCommandTest, ReadsPrintTheValueOrItsDefault) {
    // A key that is absent, or holds another type, is no error: it reads as 0 or an empty line,
    // with exit code 0.
    const std::pair<Args, std::string> cases[] = {
        {{"list"}, kSeededListing},
        {{"get-int", "PL_Money"}, "250\n"},
        {{"get-float", "PL_AirTime"}, "1.5\n"},
        {{"get-string", "PL_PROFILE_NAME"}, "Ana \"quick\" 李\n"},
        {{"get-int", "never"}, "0\n"},
        {{"get-float", "never"}, "0\n"},
        {{"get-string", "never"}, "\n"},
        {{"get-float", "PL_Money"}, "0\n"},  // holds an int
    };
    for (const auto& [args, expected] : cases) {
        const Outcome result = run(withStore(args));
        EXPECT_EQ(result.code, 0) << describe(args) << "\n" << result.err;
        EXPECT_EQ(result.out, expected) << describe(args);
        EXPECT_EQ(result.err, "") << describe(args);
    }
    const Outcome equalsForm = run({"--store=" + path, "get-int", "PL_Money"});
    EXPECT_EQ(equalsForm.out, "250\n") << equalsForm.err;
}

TEST_F(StoreCommandTest, SetsReadBackThroughGets) {
    struct Case {
        Args set;
        Args get;
        std::string expected;
    };
    // The cases share one store and mostly the key k, so a later set also has to replace the
    // earlier value, whatever its type. 16777217 is 2^24 + 1, the first whole number that the 24
    // significant bits of a float cannot hold, so it is kept as 16777216.
    const Case cases[] = {
        {{"set-int", "k", "-2147483648"}, {"get-int", "k"}, "-2147483648\n"},
        {{"set-int", "k", "2147483647"}, {"get-int", "k"}, "2147483647\n"},
        {{"set-float", "k", "0.1"}, {"get-float", "k"}, "0.1\n"},
        {{"set-float", "k", "-1e-30"}, {"get-float", "k"}, "-1e-30\n"},
        {{"set-float", "k", "16777217"}, {"get-float", "k"}, "16777216\n"},  // nearest float
        {{"set-string", "k", "--store"}, {"get-string", "k"}, "--store\n"},
        {{"set-string", "it's \"键\"", "O'Brien"}, {"get-string", "it's \"键\""}, "O'Brien\n"},
        {{"set-string", "PL_Money", ""}, {"get-int", "PL_Money"}, "0\n"},  // replaced by a string
    };
    for (const Case& c : cases) {
        const Outcome set = run(withStore(c.set));
        EXPECT_EQ(set.code, 0) << describe(c.set) << "\n" << set.err;
        EXPECT_EQ(set.out + set.err, "") << describe(c.set);
        EXPECT_EQ(run(withStore(c.get)).out, c.expected) << describe(c.set);
    }
    EXPECT_EQ(run(withStore({"set-float", "PL_AirTime", "0.1"})).code, 0);
    // The comma right after 0.1 rules out the longer digits of the nearest float, such as
    // 0.100000001.
    EXPECT_NE(run(withStore({"list"})).out.find("\"PL_AirTime\": 0.1,"), std::string::npos);

    EXPECT_EQ(run(withStore({"clear"})).code, 0);
    EXPECT_EQ(run(withStore({"list"})).out, "{}\n");
}

TEST_F(StoreCommandTest, BadUsageExitsTwoAndTouchesNothing) {
    // Not created by the test, so its existence afterwards would mean that a rejected command had
    // opened a store.
    const std::string untouched = dir.file("untouched.db");
    auto on = [&](Args args) {
        args.insert(args.begin(), {"--store", untouched});
        return args;
    };
    // Two numbers lie past their range: 2147483648 is one more than the largest 32-bit int, and
    // 1e39 is above the float maximum of about 3.4e38. The byte strings each break UTF-8: \xc0\x80
    // is an overlong form of NUL, and \xe9 ends the text in the middle of a sequence.
    const std::pair<Args, std::string> cases[] = {
        {{}, "missing COMMAND"},
        {on({}), "missing COMMAND"},
        {on({"frobnicate"}), "unknown command 'frobnicate'"},
        {{"--bogus", "list"}, "unknown option '--bogus'"},
        {{"--store"}, "--store needs a PATH"},
        {{"--store=", "list"}, "--store needs a non-empty PATH"},
        {{"--store", untouched, "--store", path, "list"}, "more than once"},
        {on({"list", "extra"}), "too many arguments for list: 'extra'"},
        {on({"get-int"}), "get-int needs KEY"},
        {on({"get-int", "a", "b"}), "too many arguments for get-int: 'b'"},
        {on({"get-string", ""}), "KEY must not be empty"},
        {on({"get-int", "\xc0\x80"}), "KEY is not valid UTF-8"},
        {on({"set-int", "k"}), "set-int needs KEY VALUE"},
        {on({"set-int", "k", "12x"}), "'12x' is not a whole number"},
        {on({"set-int", "k", " 12"}), "' 12' is not a whole number"},
        {on({"set-int", "k", "1.5"}), "'1.5' is not a whole number"},
        {on({"set-int", "k", ""}), "'' is not a whole number"},
        {on({"set-int", "k", "2147483648"}), "'2147483648' is out of the 32-bit integer range"},
        {on({"set-float", "k", "abc"}), "'abc' is not a number"},
        {on({"set-float", "k", "nan"}), "'nan' is not finite"},
        {on({"set-float", "k", "-inf"}), "'-inf' is not finite"},
        {on({"set-float", "k", "1e39"}), "'1e39' is out of the 32-bit float range"},
        {on({"set-string", "k"}), "set-string needs KEY VALUE"},
        {on({"set-string", "k", "caf\xe9"}), "VALUE is not valid UTF-8"},
        {on({"set-string", "k", "\xed\xa0\x80"}), "VALUE is not valid UTF-8"},  // a surrogate
    };
    for (const auto& [args, mention] : cases) {
        const Outcome result = run(args);
        EXPECT_EQ(result.code, 2) << describe(args);
        EXPECT_EQ(result.out, "") << describe(args);
        EXPECT_NE(result.err.find(mention), std::string::npos) << describe(args) << "\n" << result.err;
        EXPECT_NE(result.err.find("usage: motostreet store"), std::string::npos) << describe(args);
    }
    EXPECT_FALSE(std::filesystem::exists(untouched));
    // The seeded store is named in the case with two --store options, and must be unchanged as
    // well.
    EXPECT_EQ(run(withStore({"list"})).out, kSeededListing);
}

TEST_F(StoreCommandTest, HelpGoesToOutAndStoreFailuresExitOne) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: motostreet store"), std::string::npos);

    writeBytes(dir.file("a-file"), "x");
    // A regular file stands where a folder is needed, so the command is well formed but the store
    // cannot be opened: exit code 1, not 2.
    const std::string blocked = dir.file("a-file/progress.db");
    const Outcome failed = run({"--store", blocked, "set-int", "k", "1"});
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find(dir.file("a-file")), std::string::npos) << failed.err;
}

TEST_F(StoreCommandTest, WithoutStoreUsesTheDataHome) {
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv may invalidate the pointer that getenv returned; after this, previous
    // serves just as a null check.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    const Outcome set = run({"set-int", "PL_Money", "7"});
    const Outcome get = run({"get-int", "PL_Money"});
    // Restored before the checks and in both forms, as an unset variable differs from an empty
    // one; later tests in this process would otherwise inherit the temporary folder.
    if (previous)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(get.out, "7\n");
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/motostreet/progress.db")));
}

}  // namespace

namespace {

TEST_F(StoreCommandTest, ExportClearImportGivesTheSameStore) {
    {
        auto opened = platform::SqliteStore::open(path);
        opened.store->setFloat("Level0_BT", 2.0f);  // a whole float stays a float
        opened.store->setString("digits", "42");    // and digits in a string stay a string
    }
    const std::string before = run(withStore({"list"})).out;
    const std::string file = dir.file("progress-export.json");
    ASSERT_EQ(run(withStore({"export", file})).code, 0);
    ASSERT_EQ(run(withStore({"clear"})).code, 0);
    // Proves the store empty, so a matching list afterwards must come from the import.
    ASSERT_EQ(run(withStore({"list"})).out, "{}\n");
    const Outcome imported = run(withStore({"import", file}));
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(run(withStore({"list"})).out, before);
    auto opened = platform::SqliteStore::open(path);
    EXPECT_FLOAT_EQ(opened.store->getFloat("Level0_BT"), 2.0f);
    // Reading a float as an int gives 0; had the import turned 2.0 into an int, this would be 2.
    EXPECT_EQ(opened.store->getInt("Level0_BT"), 0);
    EXPECT_EQ(opened.store->getString("digits"), "42");
}

TEST_F(StoreCommandTest, ABadImportIsOneLineAndChangesNothing) {
    const std::string listing = run(withStore({"list"})).out;
    // The start of a valid export. Cases built on it add their entries and the closing brackets;
    // the last one uses it alone as truncated JSON.
    const std::string head = R"({"format": "motostreet-store", "version": 1, "entries": [)";
    // Some cases put a valid entry before the bad one, so an import that wrote as it read would
    // leave the first behind. 1e39 fits a double, so it parses and fails the float range check,
    // while 1e999 already overflows in the JSON parser.
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {R"({"format": "motostreet-store", "version": 2, "entries": []})",
         R"(store export: field "version": 2 is not a version this game reads (1))"},
        {R"({"format": "other", "version": 1, "entries": []})", R"(field "format": "other" is not "motostreet-store")"},
        {head + R"({"key": "a", "type": "int", "value": 1}, {"key": "b", "type": "int", "value": 1.5}]})",
         R"(field "entries[1].value": 1.5 is not a whole number)"},
        {head + R"({"key": "a", "type": "int", "value": 2147483648}]})",
         R"(field "entries[0].value": 2147483648 is not a whole number in 32-bit range)"},
        {head + R"({"key": "a", "type": "float", "value": 1e39}]})",
         R"(field "entries[0].value": 1e+39 is not a number in float range)"},
        {head + R"({"key": "a", "type": "float", "value": 1e999}]})", "number overflow parsing '1e999'"},
        {head + R"({"key": "a", "type": "string", "value": 7}]})", R"(field "entries[0].value": 7 is not a text)"},
        {head + R"({"key": "a", "type": "bool", "value": true}]})",
         R"(field "entries[0].type": "bool" is not int, float or string)"},
        {head + R"({"key": "a", "type": "int", "value": 1}, {"key": "a", "type": "int", "value": 2}]})",
         R"(field "entries[1].key": "a" is in the file twice)"},
        {head + R"({"key": "", "type": "int", "value": 1}]})", R"(field "entries[0].key": "" must not be empty)"},
        {head + R"({"key": "a", "type": "int", "value": 1, "extra": 0}]})", R"(field "entries[0].extra": is not a known field)"},
        {head, "is not valid JSON"},
    };
    for (const auto& c : cases) {
        const std::string file = dir.file("bad.json");
        writeBytes(file, c.text);
        const Outcome result = run(withStore({"import", file}));
        EXPECT_EQ(result.code, 1) << c.text;
        EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(run(withStore({"list"})).out, listing) << "never half-applied: " << c.text;
    }
    EXPECT_EQ(run(withStore({"import", dir.file("missing.json")})).code, 1);
    EXPECT_EQ(run(withStore({"export", dir.file("no/such/folder/x.json")})).code, 1);
    // No file named is a usage error, hence 2; the two commands before it were well formed and
    // failed on the file, hence 1.
    EXPECT_EQ(run(withStore({"import"})).code, 2);
}

}  // namespace
