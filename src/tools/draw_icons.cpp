// Build-time tool: draws the game's icon with its own picture code, one PNG per size, laid
// out as an icon theme folder: OUTPUT/NxN/apps/motostreet.png.
// Usage: draw_icons OUTPUT SIZE...
#include <filesystem>
#include <iostream>
#include <string>

#include <stb_image_write.h>

#include "content/visuals/menu_pictures.h"
#include "engine/bitmap.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: draw_icons OUTPUT SIZE...\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string text = argv[i];
        int size = 0;
        try {
            size = std::stoi(text);
        } catch (const std::exception&) {
        }
        if (size < 16 || size > 1024 || std::to_string(size) != text) {
            std::cerr << "draw_icons: size '" << text << "' is not a whole number of pixels from 16 to 1024\n";
            return 2;
        }
        const std::filesystem::path folder = root / (text + "x" + text) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const auto picture = content::menu_pictures::iconPicture(size);
        const std::string file = (folder / "motostreet.png").string();
        if (ec || !stbi_write_png(file.c_str(), size, size, 4, picture->pixels().data(), size * 4)) {
            std::cerr << "draw_icons: cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
