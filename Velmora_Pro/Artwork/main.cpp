// Draws the application's pictures into its resources folder at build time.
//   velmora-artwork <resources folder>

#include "Velmora_Pro/Artwork/CardPictures.h"
#include "Velmora_Pro/Artwork/NowPlayingIcon.h"
#include "UIKit/UIGraphicsImageRenderer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace UIKit;

// "<name>.png" at 1x and "<name>@2x.png" at 2x.
bool writeAtBothScales(const fs::path& folder, const std::string& name, CGSize size,
                       const std::function<void(CGContext&)>& draw) {
    for (const int scale : {1, 2}) {
        const UIImage image = UIGraphicsImageRenderer(size, scale).image(draw);
        if (!image.writePNG(folder / (name + (scale == 2 ? "@2x.png" : ".png")))) return false;
    }
    return true;
}

bool writeAll(const fs::path& folder) {
    if (!drawNowPlayingIcon().writePNG(folder / "vl-pro-nowplaying-icon.png")) return false;
    for (const auto& picture : VelmoraPro::Artwork::cardPictures()) {
        if (!writeAtBothScales(folder, picture.name, VelmoraPro::Artwork::kCardPictureSize, picture.draw)) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-artwork <resources folder>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    if (!writeAll(folder)) {
        std::fprintf(stderr, "velmora-artwork: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
