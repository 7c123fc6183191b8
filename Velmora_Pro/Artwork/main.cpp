// Draws the application's pictures into its resources folder at build time.
//   velmora-artwork <resources folder>

#include "Velmora_Pro/Artwork/NowPlayingIcon.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-artwork <resources folder>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    if (!drawNowPlayingIcon().writePNG(folder / "vl-pro-nowplaying-icon.png")) {
        std::fprintf(stderr, "velmora-artwork: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
