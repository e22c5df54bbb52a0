#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

// What a man page says beyond the option table: the page's own sections in roff-free plain
// text (paragraphs split by blank lines; lines that start with two spaces are kept as they
// are, like the examples of --help).
struct ManPageText {
    std::string title;                  // "MOTOSTREET"
    std::string section;                // "6": games
    std::string source;                 // "motostreet 0.1.0"
    std::string summary;                // the NAME line after the dash
    std::vector<std::string> synopsis;  // one way to call the program a line
    // Titled sections after OPTIONS and the footer of --help, in order: {"FILES", "..."}.
    struct Section {
        std::string title;
        std::string body;
    };
    std::vector<Section> sections;
};

// The page in roff (man(7) macros): NAME, SYNOPSIS, DESCRIPTION (the table's description),
// OPTIONS (every option of the table with the same name, value and description --help
// prints), NOTES (the table's footer), then text.sections.
std::string manPageOf(const CLI::App& cli, const ManPageText& text);
