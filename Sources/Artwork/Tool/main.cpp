// Draws pictures of the artwork into a bundle's folder at build time, each file it is asked for:
// "<picture>.png" at 1x, "<picture>@2x.png" at 2x.
//   velmora-artwork <folder> <file>...

#include "Artwork/PictureCatalogue.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Writes `file` into `folder`; says why on standard error when it cannot.
bool writeFile(const fs::path& folder, const std::string& file) {
    std::string name = file;
    int scale = 1;
    if (!name.ends_with(".png")) {
        std::fprintf(stderr, "velmora-artwork: %s is not a PNG file's name\n", file.c_str());
        return false;
    }
    name.resize(name.size() - 4);
    if (name.ends_with("@2x")) {
        scale = 2;
        name.resize(name.size() - 3);
    }
    const Artwork::Picture* picture = Artwork::pictureNamed(name);
    if (!picture) {
        std::fprintf(stderr, "velmora-artwork: no picture is named \"%s\"\n", name.c_str());
        return false;
    }
    const UIKit::UIImage image = UIKit::UIGraphicsImageRenderer(picture->size, scale).image(picture->draw);
    if (!image.writePNG(folder / file)) {
        std::fprintf(stderr, "velmora-artwork: cannot write %s\n", (folder / file).c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: velmora-artwork <folder> <file>...\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path folder = argv[1];
    std::error_code code;
    fs::create_directories(folder, code);
    for (int i = 2; i < argc; ++i) {
        if (!writeFile(folder, argv[i]))
            return 1;
    }
    return 0;
}
