/*
 * Checks which view's tip a window point yields. The fixture's window and root hold a small tree
 * of views, and toolTipAt finds the view a touch would reach, then climbs its superviews to the
 * nearest tip. Tips, covers and hiding change between lookups, so the order of the steps matters.
 */
#include "UIKitTesting.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Views/ToolTip.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

using namespace UIKit;

namespace {

class ToolTips : public UIKitTest {};

TEST_F(ToolTips, ThePointerShowsTheTipOfTheViewATouchWouldReachOrOfTheNearestAboveIt) {
    auto panel = make<UIView>(CGRect{100, 50, 200, 200});
    root->addSubview(panel);
    auto button = UIButton::systemButton();
    button->setFrame({20, 30, 120, 40});
    button->toolTip = "Delay: on";
    panel->addSubview(button);
    auto dot = make<UIImageView>(CGRect{4, 4, 10, 10}); // takes no touches: the button's tip
    // In the window the button starts at (120, 80) and this dot at (124, 84), so both button
    // points in the table land on the dot.
    button->addSubview(dot);
    auto label = make<UILabel>(CGRect{20, 100, 120, 40});
    label->toolTip = "a label takes no touches, so the panel answers";
    panel->addSubview(label);

    const struct {
        CGPoint at;
        std::optional<std::string> text;
    } cases[] = {
        {{130, 90}, "Delay: on"},
        {{126, 86}, "Delay: on"},
        {{130, 170}, std::nullopt},
        {{20, 20}, std::nullopt},
    };
    // The point (130, 170) lies on the label, yet gives no tip while the panel has none; (20, 20)
    // is outside the panel.
    for (const auto& c : cases) {
        const auto tip = toolTipAt(*window, c.at);
        EXPECT_EQ(tip ? std::optional(tip->text) : std::nullopt, c.text) << c.at.x << "," << c.at.y;
    }
    const auto tip = toolTipAt(*window, {126, 86});
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->area, (CGRect{120, 80, 120, 40})) << "the button's area in the window";

    panel->toolTip = "Effects";
    EXPECT_EQ(toolTipAt(*window, {130, 170})->text, "Effects");

    // A view laid over the button takes the pointer as it takes touches.
    auto cover = make<UIView>(CGRect{0, 0, 400, 300});
    root->addSubview(cover);
    EXPECT_FALSE(toolTipAt(*window, {130, 90}));
    cover->setHidden(true);
    EXPECT_EQ(toolTipAt(*window, {130, 90})->text, "Delay: on");
}

} // namespace
