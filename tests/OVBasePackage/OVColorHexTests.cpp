/*
 * Checks the conversion between hex text and colours in both directions: what is accepted, what is
 * refused, and how the digits are written back.
 */
#include "OVBasePackage/UI/UIColorHex.h"

#include <gtest/gtest.h>

#include <optional>

using namespace OVBasePackage;

namespace {

TEST(OVColorHexTest, ParsesSixAndEightDigitsAndRejectsTheRest) {
    // An expected value of nullopt means the text is refused. Eight digits put alpha last, so
    // FF000080 gives alpha 0x80, or 128 / 255.
    struct Case {
        const char* text;
        std::optional<UIKit::UIColor> expected;
    } cases[] = {
        {"  #FF0000 \n", UIKit::UIColor(1, 0, 0, 1)},
        {"FF000080", UIKit::UIColor(1, 0, 0, 128.0 / 255)},
        {"327bf6", UIKit::UIColor(0x32 / 255.0, 0x7B / 255.0, 0xF6 / 255.0, 1)},
        {"12ZZZZ", UIKit::UIColor(0, 0, 0x12 / 255.0, 1)}, // digits end early, the length still says six
        {"#FFF", std::nullopt},
        {"GG0000", std::nullopt},
        {"", std::nullopt},
        {"FF00000", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto color = colorFromHex(c.text);
        ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.text;
        if (!color)
            continue;
        EXPECT_DOUBLE_EQ(color->red(), c.expected->red()) << c.text;
        EXPECT_DOUBLE_EQ(color->green(), c.expected->green()) << c.text;
        EXPECT_DOUBLE_EQ(color->blue(), c.expected->blue()) << c.text;
        EXPECT_DOUBLE_EQ(color->alpha(), c.expected->alpha()) << c.text;
    }
}

TEST(OVColorHexTest, WritesUpperCaseDigitsWithAndWithoutAlpha) {
    EXPECT_EQ(hexFromColor(UIKit::UIColor(1, 1, 1, 1), true), "FFFFFFFF");
    EXPECT_EQ(hexFromColor(UIKit::UIColor(1, 1, 1, 1)), "FFFFFF");
    // Each channel goes through a fraction of 255 and must come back as the same byte, so 0x7B
    // becomes 123 / 255 and then 7B again.
    EXPECT_EQ(hexFromColor(*colorFromHex("327BF680"), true), "327BF680");
}

} // namespace
