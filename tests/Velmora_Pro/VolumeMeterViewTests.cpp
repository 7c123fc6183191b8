/*
 * Feeds levels to a meter and reads the colours of its boxes back as strings, so a whole column is
 * compared at once. The setters take a raw level and scale it by 1.8 times the square root of 2
 * before any segment is lit, while volumeColors is given the scaled level directly, which lets the
 * thresholds be tried to the last bit. A layout in a real window then shows that index 0 is the
 * bottom segment.
 */
#include "Velmora_Pro/Meter/VolumeMeterView.h"

#include "UIKit/Views/UIWindow.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace UIKit;
using namespace OVBasePackage;
using namespace VelmoraPro;

namespace {

class VolumeMeterViewTest : public ::testing::Test {
protected:
    VolumeMeterViewTest() : meter(PinnedBaseView::create<VolumeMeterView>()) {}

    // A column as one letter per segment from the bottom: . unlit, g green, y yellow, r red.
    std::string column(const VolumeMeterView::Column& boxes) const {
        std::string shown;
        for (const auto& box : boxes) {
            const UIColor c = box->backgroundColor();
            // A colour that is none of the four becomes a question mark, so it fails the
            // comparison in plain sight.
            shown += c == meter->silentColor   ? '.'
                     : c == meter->greenColor  ? 'g'
                     : c == meter->yellowColor ? 'y'
                     : c == meter->redColor    ? 'r'
                                               : '?';
        }
        return shown;
    }

    // Declared ahead of the meter, so it is built before the view is created and destroyed after
    // it.
    TestSupport::TestRuntime runtime;
    std::shared_ptr<VolumeMeterView> meter;
};

TEST_F(VolumeMeterViewTest, FreshMeterShowsEverySegmentUnlit) {
    for (const auto& box : meter->leftBoxes())
        ASSERT_TRUE(box);
    for (const auto& box : meter->rightBoxes())
        ASSERT_TRUE(box);
    EXPECT_EQ(column(meter->leftBoxes()), "....................");
    EXPECT_EQ(column(meter->rightBoxes()), "....................");
}

TEST_F(VolumeMeterViewTest, GivenLevelsLightTheirColumn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Segment k is lit when the scaled level is above k * 0.05: 0.236 becomes 0.6008 and lights
    // segments 0 to 12, 0.3 becomes 0.7637 and lights 16. Negative and NaN levels light none.
    const struct {
        double level;
        const char* shown;
    } cases[] = {
        {0, "...................."},      {-0.5, "...................."},
        {nan, "...................."},    {0.1, "gggggg.............."}, // shown as 0.2546
        {0.2357, "gggggggggggg........"},                                // just below the first yellow
        {0.236, "ggggggggggggy......."},  {0.3, "ggggggggggggyyyy...."},
        {0.4, "ggggggggggggyyyyyyyr"},    {1, "ggggggggggggyyyyyyyr"},
    };
    for (const auto& c : cases) {
        meter->setLeftVolume(c.level);
        EXPECT_EQ(column(meter->leftBoxes()), c.shown) << "level " << c.level;
        // The right column has been given no level yet, so a setter that lit both would fail here.
        EXPECT_EQ(column(meter->rightBoxes()), "....................") << "level " << c.level;
    }
    meter->setRightVolume(0.1);
    EXPECT_EQ(column(meter->rightBoxes()), "gggggg..............");
    EXPECT_NEAR(meter->internalRightVolume(), 0.1 * 1.8 * std::sqrt(2.0), 1e-15);
    EXPECT_EQ(meter->rightVolume(), 0.1);
}

// The products are doubles: 12 * 0.05 gives 0.6000000000000001 and 19 * 0.05 gives
// 0.9500000000000001, but 18 * 0.05 gives 0.9. Decimal constants in their place would move
// segments 12 and 19 by one bit.
TEST_F(VolumeMeterViewTest, ThresholdsAreRoundedProducts) {
    const struct {
        double level;
        const char* shown;
    } cases[] = {
        {0.6, "gggggggggggg........"},                // segment 12 starts just above 0.6
        {0.6000000000000001, "gggggggggggg........"}, // not above its own threshold
        {0.9, "ggggggggggggyyyyyy.."},
        {0.9000000000000001, "ggggggggggggyyyyyyy."},
        {0.9500000000000001, "ggggggggggggyyyyyyy."},
        {0.9500000000000002, "ggggggggggggyyyyyyyr"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& color : meter->volumeColors(c.level)) {
            shown += color == meter->silentColor   ? '.'
                     : color == meter->greenColor  ? 'g'
                     : color == meter->yellowColor ? 'y'
                                                   : 'r';
        }
        EXPECT_EQ(shown, c.shown) << "level " << c.level;
    }
}

TEST_F(VolumeMeterViewTest, SegmentsStackFromTheBottomInTwoColumns) {
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 40, 200});
    auto root = std::make_shared<UIView>();
    window->setRootView(root);
    root->addSubview(meter);
    meter->pinEdges(*root);
    window->layoutIfNeeded();
    const auto& left = meter->leftBoxes();
    const auto& right = meter->rightBoxes();
    EXPECT_DOUBLE_EQ(left[0]->frame().maxY(), 200);
    EXPECT_NEAR(left[19]->frame().minY(), 0, 10);
    EXPECT_GE(left[19]->frame().minY(), 0);
    EXPECT_DOUBLE_EQ(left[0]->frame().minX(), 0);
    EXPECT_DOUBLE_EQ(right[0]->frame().maxX(), 40);
    EXPECT_LT(left[0]->frame().maxX(), right[0]->frame().minX());
    // Starts at 1, as each segment is compared with the one below it. y grows downwards, and the
    // strict comparison asks for a gap between the two.
    for (int k = 1; k < VolumeMeterView::segmentCount; ++k) {
        EXPECT_LT(left[k]->frame().maxY(), left[k - 1]->frame().minY()) << k;
        EXPECT_DOUBLE_EQ(left[k]->frame().minY(), right[k]->frame().minY()) << k;
    }
}

} // namespace
