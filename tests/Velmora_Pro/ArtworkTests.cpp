/*
 * Checks the picture files in the main and package bundles against the lists that describe them,
 * then draws them on sheets. Files are first read by path to compare pixel sizes and scales, then
 * looked up by name through `imageNamed`. The card pictures are also sampled for transparency and
 * compared with one another. The contact sheets are written to the screenshot folder, where only
 * the success of the writing is tested.
 */
#include "Foundation/Bundle.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "UIKit/BundleResources.h"
#include "UIKit/UIGraphicsImageRenderer.h"
#include "UIKit/UIKitTesting.h"
#include "Velmora_Pro/Artwork/CardPictures.h"
#include "Velmora_Pro/Artwork/ControlPictures.h"
#include "Velmora_Pro/Artwork/MicPictures.h"
#include "Velmora_Pro/Artwork/OnboardingPictures.h"
#include "support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace UIKit;
using namespace VelmoraPro::Artwork;
namespace fs = std::filesystem;

namespace {

const Foundation::Bundle& packageBundle() {
    return sharedPackageBundle();
}

// Mean colour distance of two equally sized images over a grid of samples.
double meanDifference(const UIImage& a, const UIImage& b) {
    // The sum runs over three channels of every fourth pixel in both directions, hence the
    // division by samples and by 3. Positions come from `a` alone, so `b` must be at least as
    // large. An image without pixels gives 0 / 0, which is not a number and fails a greater-than
    // expectation.
    double total = 0;
    int samples = 0;
    for (int y = 0; y < a.pixelHeight(); y += 4) {
        for (int x = 0; x < a.pixelWidth(); x += 4) {
            const UIColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            total += std::fabs(p.red() - q.red()) + std::fabs(p.green() - q.green()) +
                     std::fabs(p.blue() - q.blue());
            ++samples;
        }
    }
    return total / samples / 3;
}

// A failed ASSERT leaves only this function, so a missing file skips its own size checks while the
// caller goes on to the next picture. The trace adds the picture's name to each failure, which
// would otherwise show the same line for all of them.
void expectBothScales(const fs::path& folder, const Picture& picture) {
    SCOPED_TRACE(picture.name);
    const UIImage single = UIImage::contentsOfFile(folder / (picture.name + ".png"));
    const UIImage twice = UIImage::contentsOfFile(folder / (picture.name + "@2x.png"));
    ASSERT_FALSE(single.isNull());
    ASSERT_FALSE(twice.isNull());
    EXPECT_EQ(single.pixelWidth(), std::lround(picture.size.width));
    EXPECT_EQ(single.pixelHeight(), std::lround(picture.size.height));
    EXPECT_EQ(twice.size(), picture.size) << "the 2x file holds twice the pixels of the same points";
    EXPECT_EQ(twice.scale(), 2);
}

// A sheet of `pictures` as the screens load them by name, each fitted into a cell of the cards'
// size and labelled, on a dark ground.
bool writeContactSheet(const std::vector<Picture>& pictures, const Foundation::Bundle& bundle, int columns,
                       const std::string& file) {
    const CGFloat gap = 12, label = 18;
    // Rounds up so that a part-filled last row gets its space: 5 pictures in 4 columns give (5 + 4
    // - 1) / 4 = 2 rows.
    const int rows = int((pictures.size() + columns - 1) / columns);
    // Each cell carries the gap to its right and below it. The sheet adds one more gap for the
    // left and top edges, which is where the cell origins start.
    const CGSize cell{kCardPictureSize.width + gap, kCardPictureSize.height + label + gap};
    const CGSize size{cell.width * columns + gap, cell.height * rows + gap};
    const UIImage sheet = UIGraphicsImageRenderer(size, 1, true).image([&](CGContext& context) {
        context.setFillColor(UIColor::hex(0x202020));
        context.fill(CGRect{{0, 0}, size});
        TextStyle style;
        style.font = UIFont::systemFont(12);
        style.color = UIColor::white(0.85);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const CGPoint origin{gap + (i % columns) * cell.width, gap + (i / columns) * cell.height};
            const auto& picture = pictures[i];
            // The smaller ratio keeps the whole picture inside the cell without distortion, and
            // small pictures are enlarged. In a 320 by 200 cell, a 50 by 50 picture gets min(6.4,
            // 4) = 4, is shown at 200 by 200 and starts 60 points in from the left.
            const CGFloat fit = std::min(kCardPictureSize.width / picture.size.width,
                                         kCardPictureSize.height / picture.size.height);
            const CGSize shown{picture.size.width * fit, picture.size.height * fit};
            context.drawImage(imageNamed(picture.name, bundle),
                              CGRect{{origin.x + (kCardPictureSize.width - shown.width) / 2,
                                      origin.y + (kCardPictureSize.height - shown.height) / 2},
                                     shown});
            context.drawText(
                NSAttributedString(picture.name), style,
                CGRect{origin.x, origin.y + kCardPictureSize.height + 2, kCardPictureSize.width, label});
        }
    });
    return sheet.writePNG(TestSupport::screenshotFolder() / file);
}

} // namespace

TEST(Artwork, EveryPictureIsWrittenAtOneAndTwoTimes) {
    const fs::path main = Foundation::Bundle::main().resourcePath();
    for (const auto* list : {&cardPictures(), &controlPictures(), &onboardingPictures(), &micPictures()}) {
        for (const auto& picture : *list)
            expectBothScales(main, picture);
    }
    // The package pictures have a resource folder of their own, so they cannot join the loop over
    // the main bundle.
    for (const auto& picture : packagePictures())
        expectBothScales(packageBundle().resourcePath(), picture);
}

TEST(Artwork, ScreensFindEveryPictureTheyAskForByName) {
    std::vector<std::string> names = {"on",
                                      "off",
                                      "headphones",
                                      "sliderButton_horizontal",
                                      "onboarding-background",
                                      "vl-pro-nowplaying-icon",
                                      "vl-tell-a-friend-icon-small",
                                      "fr-tell-a-friend-icon-large"};
    int presetPictures = 0;
    for (const auto& filter : VelmoraPro::FilterConstructor::buildFilters()) {
        if (filter->image.empty())
            continue;
        names.push_back(filter->image);
        ++presetPictures;
    }
    // Filters without an image are skipped above, so lost image names would go unnoticed without
    // this count. A new preset with a picture must raise the number.
    EXPECT_EQ(presetPictures, 17);
    for (const auto& name : names) {
        const UIImage image = imageNamed(name, Foundation::Bundle::main());
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.size().width, 0) << name;
    }
    EXPECT_EQ(imageNamed("OVCheckmarkWhite", packageBundle()).size(), (CGSize{50, 50}));
    // The same name is also looked up in the main bundle by the loop above, so each bundle needs
    // its own copy of the picture.
    EXPECT_FALSE(imageNamed("sliderButton_horizontal", packageBundle()).isNull());
    EXPECT_EQ(imageNamed("spectra_sonics_v610", Foundation::Bundle::main()).size(), kCardPictureSize);
}

TEST(Artwork, CardPicturesAreOpaqueAndEachDifferent) {
    std::vector<UIImage> cards;
    for (const auto& picture : cardPictures()) {
        cards.push_back(
            UIImage::contentsOfFile(Foundation::Bundle::main().resourcePath() / (picture.name + ".png")));
        // Stops the whole test, because the pixel reads and the pairwise comparison below need
        // every image. It also keeps the indices of `cards` in step with those of
        // `cardPictures()`.
        ASSERT_FALSE(cards.back().isNull()) << picture.name;
        // The four corners and the centre of a 320 by 200 pixel image, the corners being where
        // rounded or unfilled edges would show.
        for (const auto& [x, y] : {std::pair{0, 0}, {319, 0}, {0, 199}, {319, 199}, {160, 100}}) {
            EXPECT_NEAR(cards.back().pixelColor(x, y).alpha(), 1.0, 1e-6)
                << picture.name << " has a hole at " << x << "," << y;
        }
    }
    for (std::size_t a = 0; a < cards.size(); ++a) {
        // Starting after `a` compares each pair once and no card with itself: four cards make six
        // comparisons.
        for (std::size_t b = a + 1; b < cards.size(); ++b) {
            // On a channel scale of 0 to 1, 0.04 is an average difference of about 10 levels out
            // of 255.
            EXPECT_GT(meanDifference(cards[a], cards[b]), 0.04)
                << cardPictures()[a].name << " looks like " << cardPictures()[b].name;
        }
    }
}

TEST(Artwork, ContactSheets) {
    const auto& main = Foundation::Bundle::main();
    EXPECT_TRUE(writeContactSheet(cardPictures(), main, 4, "card-pictures.png"));
    EXPECT_TRUE(writeContactSheet(controlPictures(), main, 3, "control-pictures.png"));
    EXPECT_TRUE(writeContactSheet(packagePictures(), packageBundle(), 2, "package-pictures.png"));
    EXPECT_TRUE(writeContactSheet(onboardingPictures(), main, 3, "onboarding-pictures.png"));
}
