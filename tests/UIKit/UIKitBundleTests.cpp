/*
 * Writes a picture into a scratch bundle and loads it by name, checking that the @2x suffix sets
 * its scale and that an unknown name gives a null image.
 */
#include "UIKitTesting.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "support/ScratchFolder.h"

using namespace UIKit;

namespace {

TEST(BundleResources, PicturesComeFromTheBundleWithTheirScale) {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    const auto bundleFolder = scratch / "Shared.bundle";
    std::filesystem::create_directories(bundleFolder);
    // Drawn at scale 1, so the file holds exactly 10 by 10 pixels; read back at scale 2 that makes
    // 5 by 5 points.
    const auto square = UIGraphicsImageRenderer({10, 10}, 1).image([](CGContext& c) {
        c.setFillColor(UIColor::redColor());
        c.fill({0, 0, 10, 10});
    });
    ASSERT_TRUE(square.writePNG(bundleFolder / "Card@2x.png"));
    Foundation::Bundle bundle(bundleFolder);

    const auto card = imageNamed("Card", bundle);
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(card.scale(), 2);
    EXPECT_EQ(card.size(), (CGSize{5, 5}));
    EXPECT_TRUE(imageNamed("Missing", bundle).isNull());
}

} // namespace
