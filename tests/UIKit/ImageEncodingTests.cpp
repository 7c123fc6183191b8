#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace UIKit;

// A drawing is stored premultiplied; its PNG (as bytes or as a file) keeps each translucent
// colour as drawn, not darkened by its alpha, and both forms are the same file.
TEST(ImageEncoding, APngOfATranslucentDrawingKeepsItsColours) {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder folder;
    const UIColor colours[] = {
        {1.0, 0.5, 0.25, 0.5}, {0.2, 0.8, 0.6, 0.25}, {0.9, 0.9, 0.1, 0.75}, {0.4, 0.0, 1.0, 1.0}};
    const int count = int(std::size(colours));
    const UIImage drawing = UIGraphicsImageRenderer({double(count) * 4, 4}, 1).image([&](CGContext& context) {
        for (int i = 0; i < count; ++i) {
            context.setFillColor(colours[i]);
            context.fill({double(i) * 4, 0, 4, 4});
        }
    });
    const auto bytes = drawing.pngData();
    ASSERT_TRUE(drawing.writePNG(folder / "drawing.png"));
    const std::string file = TestSupport::fileBytes(folder / "drawing.png");
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), bytes);

    const UIImage read = UIImage::fromData(bytes);
    ASSERT_FALSE(read.isNull());
    for (int i = 0; i < count; ++i) {
        const UIColor shown = read.pixelColor(i * 4 + 2, 2);
        const UIColor& drawn = colours[i];
        // Premultiplied to 8 bits and back loses up to 1 / (255 × alpha).
        const double tolerance = 1.5 / (255 * drawn.alpha());
        EXPECT_NEAR(shown.alpha(), drawn.alpha(), 1.0 / 255) << "colour " << i;
        EXPECT_NEAR(shown.red(), drawn.red(), tolerance) << "colour " << i;
        EXPECT_NEAR(shown.green(), drawn.green(), tolerance) << "colour " << i;
        EXPECT_NEAR(shown.blue(), drawn.blue(), tolerance) << "colour " << i;
    }
}
