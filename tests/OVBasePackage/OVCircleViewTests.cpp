/*
 * Checks that the circle view's corner radius is half its width after layout, and follows a resize
 * from 40 to 64, so 20 becomes 32.
 */
#include "OVBasePackage/UI/CircleView.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace OVBasePackage;

namespace {

TEST(OVCircleViewTest, CornerRadiusFollowsHalfTheWidthOnEveryLayout) {
    TestSupport::TestRuntime runtime;
    CircleView circle(UIKit::CGRect{0, 0, 40, 40});
    circle.layoutIfNeeded();
    EXPECT_EQ(circle.layer().cornerRadius(), 20);
    circle.setFrame({0, 0, 64, 64});
    circle.layoutIfNeeded();
    EXPECT_EQ(circle.layer().cornerRadius(), 32);
}

} // namespace
