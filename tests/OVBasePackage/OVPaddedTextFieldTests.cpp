/*
 * Checks that a text field 200 points wide keeps its text, placeholder and editing rectangles 10
 * points in from both sides, 200 - 10 - 10 = 180, with the height unchanged.
 */
#include "OVBasePackage/UI/UIPaddedTextField.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace OVBasePackage;

namespace {

TEST(OVPaddedTextFieldTest, TextPlaceholderAndEditingKeepTenPointsFromTheSides) {
    TestSupport::TestRuntime runtime;
    UIPaddedTextField field;
    const UIKit::CGRect bounds{0, 0, 200, 34};
    const UIKit::CGRect expected{10, 0, 180, 34};
    EXPECT_EQ(field.textRectForBounds(bounds), expected);
    EXPECT_EQ(field.placeholderRectForBounds(bounds), expected);
    EXPECT_EQ(field.editingRectForBounds(bounds), expected);
}

} // namespace
