/*
 * Checks that a picture carrying an EXIF orientation is turned into one whose pixels are already
 * upright, and that drawing the tagged picture directly shows the same result. A small board of
 * coloured blocks is stored once as a JPEG, copied and tagged with each orientation from 1 to 8,
 * and loaded again. The middle of each stored block is then mapped by displayed() to where it
 * should appear, and its colour is compared there. The tagging runs exiftool, so that program must
 * be installed.
 */
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "Velmora_Pro/ReelExport/UprightImage.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace UIKit;

namespace {

// A stored picture of 4 × 3 blocks of 12 points, each of its own colour, so that every turn and
// mirror of it tells itself apart.
constexpr int blocksAcross = 4, blocksDown = 3, block = 12;

// Red grows with the column (0, 1/3, 2/3, 1), green with the row (0, 1/2, 1), and blue alternates
// like a chessboard. Block (1, 2), for example, has red 1/3, green 1 and blue 1, since 1 + 2 is
// odd.
UIColor blockColor(int column, int row) {
    return {column / double(blocksAcross - 1), row / double(blocksDown - 1), (column + row) % 2 ? 1.0 : 0.0};
}

// Drawn at scale 1, so points and pixels are the same and the picture is 48 × 36 pixels.
UIImage storedPicture() {
    return UIGraphicsImageRenderer({blocksAcross * block, blocksDown * block}, 1, true)
        .image([](CGContext& c) {
            for (int row = 0; row < blocksDown; ++row)
                for (int column = 0; column < blocksAcross; ++column) {
                    c.setFillColor(blockColor(column, row));
                    c.fill({double(column * block), double(row * block), block, block});
                }
        });
}

// Where the stored pixel (x, y) of a w × h picture lands when EXIF orientation `exif` is shown.
CGPoint displayed(int exif, double x, double y, double w, double h) {
    // Works on continuous coordinates, hence w - x and not w - 1 - x. For orientation 6 the middle
    // of the first block, (6, 6) in the 48 × 36 picture, lands at (36 - 6, 6) = (30, 6), the top
    // right block of a picture now 36 wide.
    switch (exif) {
    case 2:
        return {w - x, y}; // mirrored left to right
    case 3:
        return {w - x, h - y}; // half a turn
    case 4:
        return {x, h - y}; // mirrored top to bottom
    case 5:
        return {y, x}; // transposed
    case 6:
        return {h - y, x}; // a quarter turn clockwise
    case 7:
        return {h - y, w - x}; // transversed
    case 8:
        return {y, w - x}; // a quarter turn anticlockwise
    default:
        return {x, y};
    }
}

bool near(const UIColor& a, const UIColor& b) {
    // Still far below the smallest step between two different block values, a third in red, so a
    // block in the wrong place cannot pass as a JPEG error.
    const double tolerance = 0.12; // JPEG
    return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance &&
           std::abs(a.blue() - b.blue()) < tolerance;
}

} // namespace

TEST(UprightImage, EachExifOrientationIsTurnedAndMirroredUprightAndDrawnSo) {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    const UIImage stored = storedPicture();
    const double w = stored.size().width, h = stored.size().height;
    const auto base = scratch / "base.jpg";
    const auto jpeg = stored.jpegData(1.0);
    std::ofstream(base, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    // Indexed by the EXIF value minus one. The order matters: 5 and 7 are the mirrored quarter
    // turns, 6 and 8 the plain ones.
    const UIImageOrientation expected[] = {UIImageOrientation::up,
                                           UIImageOrientation::upMirrored,
                                           UIImageOrientation::down,
                                           UIImageOrientation::downMirrored,
                                           UIImageOrientation::leftMirrored,
                                           UIImageOrientation::right,
                                           UIImageOrientation::rightMirrored,
                                           UIImageOrientation::left};

    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE("EXIF orientation " + std::to_string(exif));
        const auto tagged = scratch / ("tagged-" + std::to_string(exif) + ".jpg");
        // Each round starts from the untagged file, so no orientation from an earlier round can
        // remain in it.
        std::filesystem::copy_file(base, tagged, std::filesystem::copy_options::overwrite_existing);
        // The # after the tag name makes exiftool take the value as the raw number instead of as a
        // description in words.
        ASSERT_EQ(TestSupport::runCommand("exiftool -q -overwrite_original -Orientation#=" +
                                          std::to_string(exif) + " " + TestSupport::shellQuoted(tagged))
                      .status,
                  0);
        const UIImage picture = UIImage::contentsOfFile(tagged);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.imageOrientation(), expected[exif - 1]);
        // Orientations 5 to 8 include a quarter turn, so width and height change places: 48 × 36
        // is shown as 36 × 48.
        const bool quarter = exif >= 5;
        EXPECT_EQ(picture.size(), (quarter ? CGSize{h, w} : CGSize{w, h}));

        const UIImage upright = VelmoraPro::uprightImage(picture);
        ASSERT_FALSE(upright.isNull());
        EXPECT_EQ(upright.imageOrientation(), UIImageOrientation::up);
        // Asserted and not just expected, because the pixels read below are inside the picture
        // only if its size is right.
        ASSERT_EQ(upright.pixelWidth(), int(picture.size().width));
        ASSERT_EQ(upright.pixelHeight(), int(picture.size().height));
        // What a view shows of the tagged picture is the upright one.
        const UIImage drawn = UIGraphicsImageRenderer(picture.size(), 1, true).image([&](CGContext& c) {
            c.drawImage(picture, {{0, 0}, picture.size()});
        });
        for (int row = 0; row < blocksDown; ++row)
            for (int column = 0; column < blocksAcross; ++column) {
                // The middle of a block is 6 pixels from its edges, away from the colours that
                // JPEG compression smears across a border.
                const CGPoint at = displayed(exif, (column + 0.5) * block, (row + 0.5) * block, w, h);
                const UIColor want = blockColor(column, row);
                EXPECT_TRUE(near(upright.pixelColor(int(at.x), int(at.y)), want))
                    << "block " << column << "," << row << " upright";
                EXPECT_TRUE(near(drawn.pixelColor(int(at.x), int(at.y)), want))
                    << "block " << column << "," << row << " drawn";
            }
    }
}

TEST(UprightImage, AnUprightPictureComesBackAsItIs) {
    TestSupport::TestRuntime runtime;
    const UIImage stored = storedPicture();
    // A picture that is already upright must compare equal to its result, and a null picture must
    // give a null picture back.
    EXPECT_EQ(VelmoraPro::uprightImage(stored), stored);
    EXPECT_TRUE(VelmoraPro::uprightImage(UIImage()).isNull());
}
