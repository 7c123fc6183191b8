/*
 * Compares a table of named palette colours with their expected components on the 0 to 255 scale,
 * and checks that each is fully opaque and not dynamic.
 */
#include "Velmora_Pro/Palette/UIColorPL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace VelmoraPro;

TEST(UIColorPL, NamedColoursAreOpaqueWithTheirComponents) {
    struct Case {
        std::string name;
        UIKit::UIColor color;
        int red, green, blue;
    };
    const Case cases[] = {
        {"filterButtonColor", UIColorPL::filterButtonColor(), 54, 149, 255},
        {"accentColor", UIColorPL::accentColor(), 255, 0, 104},
        {"darkTextColor", UIColorPL::darkTextColor(), 0, 148, 184},
        {"navigationBackgroundColor", UIColorPL::navigationBackgroundColor(), 50, 123, 246},
        {"congratsColor", UIColorPL::congratsColor(), 50, 123, 246},
    };
    for (const auto& c : cases) {
        // Components are fractions of 1, so they are scaled and rounded before the comparison; 54
        // / 255 is about 0.2118 and comes back as 54.
        EXPECT_EQ(std::lround(c.color.red() * 255), c.red) << c.name;
        EXPECT_EQ(std::lround(c.color.green() * 255), c.green) << c.name;
        EXPECT_EQ(std::lround(c.color.blue() * 255), c.blue) << c.name;
        EXPECT_DOUBLE_EQ(c.color.alpha(), 1.0) << c.name;
        EXPECT_FALSE(c.color.isDynamic()) << c.name;
    }
}
