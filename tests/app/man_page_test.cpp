#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include "app/man_page.h"

namespace {

// A small table with the text a page must not pass to roff as it is: a leading dot, a
// backslash, minus signs, and an indented example in the footer.
TEST(ManPage, OptionsAndProseReachRoffEscaped) {
    CLI::App cli{"A test program.", "prog"};
    std::string path;
    bool flag = false;
    cli.add_option("--path", path, ".dot first, then a back\\slash");
    cli.add_flag("--flag", flag, "A flag");
    cli.footer("Example:\n  prog --flag\nDone.");
    ManPageText text;
    text.title = "PROG";
    text.section = "6";
    text.source = "prog 1.0";
    text.summary = "a test";
    text.synopsis = {"prog [options]"};
    text.sections = {{"FILES", "~/.prog: the settings"}};

    const std::string page = manPageOf(cli, text);
    EXPECT_EQ(page.rfind(".TH PROG 6 \"\" \"prog 1.0\" \"Games\"\n", 0), 0u) << page;
    EXPECT_NE(page.find(".SH NAME\nprog \\- a test\n"), std::string::npos) << page;
    EXPECT_NE(page.find(".TP\n\\fB\\-\\-path\\fR\\fI TEXT\\fR\n\\&.dot first, then a back\\eslash\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(".TP\n\\fB\\-\\-flag\\fR\\fI\\fR\nA flag\n"), std::string::npos) << page;
    // The footer's indented example keeps its line; the text around it is filled.
    EXPECT_NE(page.find(".SH NOTES\n.PP\nExample:\n.RS 2\n.nf\nprog \\-\\-flag\n.fi\n.RE\n.PP\nDone.\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(".SH FILES\n.PP\n~/.prog: the settings\n"), std::string::npos) << page;
}

}  // namespace
