// Build-time tool: writes the game's man page from the option table --help prints.
// Usage: write_man_page OUTPUT.6
#include <fstream>
#include <iostream>

#include "app/launch_options.h"
#include "app/man_page.h"
#include "app/version.h"
#include "content/scenes/game_scenes.h"

namespace {

// Supplies the fixed wording of the page; the options are not listed here, since manPageOf
// receives them separately from the parser.
ManPageText pageText() {
    ManPageText text;
    text.title = "MOTOSTREET";
    // Manual section 6 is the one for games, and matches the .6 ending in the usage line.
    text.section = "6";
    text.source = std::string("motostreet ") + kMotoStreetVersion;
    text.summary = "3D motorbike street-racing game";
    text.synopsis = {"motostreet [options]",
                     "motostreet store [--store PATH] list | get-int KEY | set-int KEY VALUE | ... | clear"};
    // Each entry pairs a heading with its body; a blank line within a body separates its
    // paragraphs.
    text.sections = {
        {"FILES",
         "$XDG_DATA_HOME/motostreet/progress.db, or ~/.local/share/motostreet/progress.db without "
         "XDG_DATA_HOME: the saved progress (coins, bikes, upgrades, level results, settings), "
         "written the moment it changes. A file that cannot be read as a store is moved aside as "
         "progress.db.unreadable-YYYYMMDD-HHMMSS, never overwritten.\n\n"
         "../share/motostreet/data beside the folder of the program (/usr/share/motostreet/data "
         "for /usr/bin/motostreet): the game's data (tracks, levels, bikes, prices, menu), unless "
         "--data names another folder."},
        {"ENVIRONMENT",
         "XDG_DATA_HOME: where the progress file lives.\n\n"
         "DISPLAY, WAYLAND_DISPLAY: without a display the game says so in one line and races "
         "headless."},
        {"EXIT STATUS",
         "0 when the game ends normally or after --help and --version; 1 when the data cannot be "
         "loaded, a screenshot's time never came or a script step could not be applied; 2 for an "
         "unknown option, a bad value or a bad script line."},
    };
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program name too, so 2 means exactly one argument, the output path.
    if (argc != 2) {
        std::cerr << "usage: write_man_page OUTPUT.6\n";
        return 2;
    }
    std::string page;
    // The page is built inside the callback, where the parser is at hand, and kept in a string
    // that outlives the call.
    describeLaunchOptions(gameSceneNames(), [&](const CLI::App& cli) { page = manPageOf(cli, pageText()); });
    std::ofstream out(argv[1], std::ios::binary);
    out << page;
    // Closing before the check flushes the buffered text, so a write that fails only at that
    // point, as on a full disk, still gives exit status 1. A failed open is caught by the same
    // check, because the stream stays in its failed state.
    out.close();
    if (!out) {
        std::cerr << "write_man_page: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
