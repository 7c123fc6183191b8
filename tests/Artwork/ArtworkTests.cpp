#include "Artwork/CardPictures.h"
#include "Artwork/ControlPictures.h"
#include "Artwork/OnboardingPictures.h"
#include "Artwork/PictureCatalogue.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "support/BuildPaths.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

using namespace UIKit;
using namespace Artwork;
namespace fs = std::filesystem;

namespace {

UIImage drawn(const Picture& picture, int scale) {
    return UIGraphicsImageRenderer(picture.size, scale).image(picture.draw);
}

// Runs the artwork tool as a bundle's build does: `files` drawn into `folder`.
TestSupport::CommandResult runTool(const fs::path& folder, const std::vector<std::string>& files) {
    std::string command = TestSupport::shellQuoted(TestSupport::builtProgram("velmora-artwork")) + " " +
                          TestSupport::shellQuoted(folder);
    for (const auto& file : files)
        command += " " + TestSupport::shellQuoted(file);
    return TestSupport::runCommand(command + " 2>&1");
}

// Mean colour distance of two equally sized images over a grid of samples.
double meanDifference(const UIImage& a, const UIImage& b) {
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

// A sheet of `pictures` as the screens show them (drawn at 2x), each fitted into a cell of the
// cards' size and labelled, on a dark ground.
bool writeContactSheet(const std::vector<Picture>& pictures, int columns, const std::string& file) {
    const CGFloat gap = 12, label = 18;
    const int rows = int((pictures.size() + columns - 1) / columns);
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
            const CGFloat fit = std::min(kCardPictureSize.width / picture.size.width,
                                         kCardPictureSize.height / picture.size.height);
            const CGSize shown{picture.size.width * fit, picture.size.height * fit};
            context.drawImage(drawn(picture, 2),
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
    TestSupport::ScratchFolder scratch(false);
    std::vector<std::string> files;
    for (const auto& picture : allPictures()) {
        files.push_back(picture.name + ".png");
        files.push_back(picture.name + "@2x.png");
    }
    const auto run = runTool(scratch / "bundle", files);
    ASSERT_EQ(run.status, 0) << run.output;
    for (const auto& picture : allPictures())
        expectBothScales(scratch / "bundle", picture);
}

TEST(Artwork, EachPictureHasANameOfItsOwnAndTheToolRefusesOneItDoesNotDraw) {
    std::set<std::string> names;
    for (const auto& picture : allPictures()) {
        EXPECT_TRUE(names.insert(picture.name).second) << picture.name << " names two pictures";
        EXPECT_EQ(pictureNamed(picture.name), &picture);
    }
    EXPECT_EQ(pictureNamed("on@2x"), nullptr);

    TestSupport::ScratchFolder scratch(false);
    for (const std::string wrong : {"no-such-picture.png", "on.jpg"}) {
        const auto run = runTool(scratch.path(), {"off.png", wrong});
        EXPECT_EQ(run.status, 1) << wrong;
        EXPECT_NE(run.output.find("velmora-artwork: "), std::string::npos) << run.output;
    }
    EXPECT_EQ(runTool(scratch.path(), {}).status, 2) << "no file asked for";
}

TEST(Artwork, CardPicturesAreOpaqueAndEachDifferent) {
    std::vector<UIImage> cards;
    for (const auto& picture : cardPictures()) {
        cards.push_back(drawn(picture, 1));
        ASSERT_FALSE(cards.back().isNull()) << picture.name;
        for (const auto& [x, y] : {std::pair{0, 0}, {319, 0}, {0, 199}, {319, 199}, {160, 100}}) {
            EXPECT_NEAR(cards.back().pixelColor(x, y).alpha(), 1.0, 1e-6)
                << picture.name << " has a hole at " << x << "," << y;
        }
    }
    for (std::size_t a = 0; a < cards.size(); ++a) {
        for (std::size_t b = a + 1; b < cards.size(); ++b) {
            EXPECT_GT(meanDifference(cards[a], cards[b]), 0.04)
                << cardPictures()[a].name << " looks like " << cardPictures()[b].name;
        }
    }
}

TEST(Artwork, ContactSheets) {
    EXPECT_TRUE(writeContactSheet(cardPictures(), 4, "card-pictures.png"));
    EXPECT_TRUE(writeContactSheet(controlPictures(), 3, "control-pictures.png"));
    EXPECT_TRUE(writeContactSheet(packagePictures(), 2, "package-pictures.png"));
    EXPECT_TRUE(writeContactSheet(onboardingPictures(), 3, "onboarding-pictures.png"));
}
