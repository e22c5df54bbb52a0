#include "app/man_page.h"

#include <sstream>

#include <CLI/CLI.hpp>

namespace {

// Plain text as roff: backslashes and minus signs escaped (so options copy as typed), and a
// line never starts with a control character.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

// Paragraphs of filled text; runs of lines indented by two spaces stay as they are.
void writeProse(std::ostream& out, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool verbatim = false;
    bool paragraphOpen = false;
    while (std::getline(lines, line)) {
        const bool indented = line.rfind("  ", 0) == 0;
        if (line.empty()) {
            if (verbatim) out << ".fi\n.RE\n";
            verbatim = false;
            paragraphOpen = false;
            continue;
        }
        if (indented && !verbatim) {
            out << ".RS 2\n.nf\n";
            verbatim = true;
        } else if (!indented && verbatim) {
            out << ".fi\n.RE\n";
            verbatim = false;
            paragraphOpen = false;  // text after an example starts a paragraph of its own
        }
        if (!verbatim && !paragraphOpen) {
            out << ".PP\n";
            paragraphOpen = true;
        }
        out << escaped(verbatim ? line.substr(2) : line) << "\n";
    }
    if (verbatim) out << ".fi\n.RE\n";
}

}  // namespace

std::string manPageOf(const CLI::App& cli, const ManPageText& text) {
    std::ostringstream out;
    out << ".TH " << text.title << " " << text.section << " \"\" \"" << escaped(text.source) << "\" \"Games\"\n";
    // Left-aligned and unhyphenated: the page is full of paths and option names.
    out << ".ad l\n.nh\n";
    out << ".SH NAME\n" << escaped(cli.get_name()) << " \\- " << escaped(text.summary) << "\n";
    out << ".SH SYNOPSIS\n";
    for (const std::string& line : text.synopsis) out << escaped(line) << "\n.br\n";
    out << ".SH DESCRIPTION\n";
    writeProse(out, cli.get_description());
    out << ".SH OPTIONS\n";
    // The same formatter --help uses, so names and value labels read alike in both.
    const CLI::Formatter formatter;
    for (const CLI::Option* option : cli.get_options()) {
        out << ".TP\n\\fB" << escaped(formatter.make_option_name(option, false)) << "\\fR\\fI"
            << escaped(formatter.make_option_opts(option)) << "\\fR\n"
            << escaped(formatter.make_option_desc(option)) << "\n";
    }
    if (!cli.get_footer().empty()) {
        out << ".SH NOTES\n";
        writeProse(out, cli.get_footer());
    }
    for (const ManPageText::Section& section : text.sections) {
        out << ".SH " << escaped(section.title) << "\n";
        writeProse(out, section.body);
    }
    return out.str();
}
