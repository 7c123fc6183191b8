/*
 * Draws icon glyphs to images and checks their shape and colour pixel by pixel. coverage() turns
 * an image into a mask of covered pixels and differingPixels() compares two masks, so the tests
 * can tell an almost empty, solid or repeated glyph without reference pictures. The last test
 * writes the glyphs side by side to a PNG for viewing.
 */
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Text/IconFont.h"
#include "UIKit/UIKitTesting.h"
#include "support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace UIKit;

namespace {

// Which pixels a glyph covers.
std::vector<bool> coverage(const UIImage& image) {
    // Stored row by row, so pixel (x, y) is at y × width + x. The threshold of one half settles
    // the soft edges one way or the other.
    std::vector<bool> mask;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x)
            mask.push_back(image.pixelColor(x, y).alpha() > 0.5);
    }
    return mask;
}

std::size_t differingPixels(const std::vector<bool>& a, const std::vector<bool>& b) {
    std::size_t count = 0;
    // Compares up to the end of the shorter mask, so the counts mean something for images of equal
    // size.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += a[i] != b[i];
    return count;
}

} // namespace

TEST(IconFont, GlyphsFillTheirSquareInTheColourAsked) {
    const UIColor orange = UIColor::hex(0xFF8000);
    for (const char32_t codePoint : iconFontCodePoints()) {
        // Adds the code point in hex to a failure in this pass of the loop, which would otherwise
        // not say which glyph it was.
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << std::uint32_t(codePoint));
        const UIImage image = iconFontImage(codePoint, 40, orange);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), (CGSize{40, 40}));
        const auto mask = coverage(image);
        const auto covered = std::count(mask.begin(), mask.end(), true);
        EXPECT_GT(covered, long(mask.size() * 0.04)) << "glyph nearly empty";
        EXPECT_LT(covered, long(mask.size() * 0.7)) << "glyph fills its box";
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x) {
                const UIColor pixel = image.pixelColor(x, y);
                // Skips soft edge pixels and checks the colour where the glyph is nearly opaque.
                // Green is 0x80 / 255, about 0.502.
                if (pixel.alpha() > 0.9) {
                    ASSERT_NEAR(pixel.red(), 1.0, 0.02);
                    ASSERT_NEAR(pixel.green(), 0.5, 0.02);
                    ASSERT_NEAR(pixel.blue(), 0.0, 0.02);
                }
            }
        }
    }
}

TEST(IconFont, EveryCodePointTheScreensUseHasAShapeOfItsOwn) {
    const std::vector<char32_t> used = {0xF4CF, 0xF4CE, 0xF20E, 0xF4CA, 0xF41F, 0xF210,
                                        0xF215, 0xF478, 0xF488, 0xF4AB, 0xF46C, 0xF35C};
    for (const char32_t codePoint : used) {
        // begin() and end() come from separate calls, so iconFontCodePoints() must return a
        // reference to one and the same list.
        EXPECT_NE(std::find(iconFontCodePoints().begin(), iconFontCodePoints().end(), codePoint),
                  iconFontCodePoints().end())
            << std::hex << std::uint32_t(codePoint);
    }
    // The missing-glyph box of an unknown code point counts as one more shape.
    std::vector<char32_t> shapes = iconFontCodePoints();
    // This code point must stay out of the font's own list: a shape compared with itself differs
    // in 0 pixels and would fail.
    shapes.push_back(0xF000);
    std::vector<std::vector<bool>> masks;
    for (const char32_t codePoint : shapes)
        masks.push_back(coverage(iconFontImage(codePoint, 50, UIColor::whiteColor())));
    for (std::size_t a = 0; a < masks.size(); ++a) {
        for (std::size_t b = a + 1; b < masks.size(); ++b) {
            // Two shapes must differ in more than 2% of their pixels: over 50 for a mask of 2500.
            EXPECT_GT(differingPixels(masks[a], masks[b]), masks[a].size() / 50)
                << std::hex << std::uint32_t(shapes[a]) << " looks like " << std::uint32_t(shapes[b]);
        }
    }
}

TEST(IconFont, SheetOfEveryGlyph) {
    const auto& codePoints = iconFontCodePoints();
    const CGFloat cell = 64;
    const UIImage sheet =
        UIGraphicsImageRenderer(CGSize{cell * codePoints.size(), cell}, 2, true)
            .image([&](CGContext& context) {
                context.setFillColor(UIColor::hex(0x1B2233));
                context.fill(CGRect{0, 0, cell * codePoints.size(), cell});
                for (std::size_t i = 0; i < codePoints.size(); ++i) {
                    // A 50 pt glyph with 7 pt on each side fills the 64 pt cell, so glyph 2 starts
                    // at x = 135.
                    context.drawImage(iconFontImage(codePoints[i], 50, UIColor::whiteColor()),
                                      CGRect{i * cell + 7, 7, 50, 50});
                }
            });
    EXPECT_TRUE(sheet.writePNG(TestSupport::screenshotFolder() / "icon-font.png"));
}
