// Draws the application's pictures into its resources folder at build time.
//   velmora-artwork <resources folder> [<promotional movie frames folder>]

#include "UIKit/UIGraphicsImageRenderer.h"
#include "Velmora_Pro/Artwork/CardPictures.h"
#include "Velmora_Pro/Artwork/ControlPictures.h"
#include "Velmora_Pro/Artwork/MenuPictures.h"
#include "Velmora_Pro/Artwork/MicPictures.h"
#include "Velmora_Pro/Artwork/NowPlayingIcon.h"
#include "Velmora_Pro/Artwork/OnboardingPictures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace UIKit;

namespace VelmoraPro::Artwork {
namespace {

bool writeAtBothScales(const fs::path& folder, const Picture& picture) {
    for (const int scale : {1, 2}) {
        const UIImage image = UIGraphicsImageRenderer(picture.size, scale).image(picture.draw);
        if (!image.writePNG(folder / (picture.name + (scale == 2 ? "@2x.png" : ".png"))))
            return false;
    }
    return true;
}

bool writeAll(const fs::path& folder, const std::vector<Picture>& pictures) {
    fs::create_directories(folder);
    for (const auto& picture : pictures) {
        if (!writeAtBothScales(folder, picture))
            return false;
    }
    return true;
}

} // namespace
} // namespace VelmoraPro::Artwork

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr,
                     "usage: velmora-artwork <resources folder> [<promotional movie frames folder>]\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path folder = argv[1];
    using namespace VelmoraPro::Artwork;
    // The promotional movie is a portrait clip, one still per second.
    constexpr int promoWidth = 360, promoHeight = 640, promoFrames = 6;
    const bool written = writeAll(folder, cardPictures()) && writeAll(folder, controlPictures()) &&
                         writeAll(folder, onboardingPictures()) && writeAll(folder, micPictures()) &&
                         writeAll(folder / "OVBasePackage_OVBasePackage.bundle", packagePictures()) &&
                         writeAll(folder / "OVBasePackage_OVBasePackage.bundle", menuPictures()) &&
                         (argc < 3 || writePromoFrames(argv[2], promoWidth, promoHeight, promoFrames)) &&
                         VelmoraPro::drawNowPlayingIcon().writePNG(folder / "vl-pro-nowplaying-icon.png");
    if (!written) {
        std::fprintf(stderr, "velmora-artwork: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
