/*
 * Checks the geometry and structure of the view tree: hit testing, frames under transforms, order
 * and removal of subviews, layout constraints and the placing of images. Each test adds its own
 * views to the fixture's root in a 400 × 300 window and works out the expected positions from that
 * size. Constraint results are read after a layout pass on the window, while transforms, frames
 * and subview changes are checked straight after they are set.
 */
#include "UIKitTesting.h"
#include "support/ScopedLocale.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <numbers>

using namespace UIKit;

using ViewTree = UIKitTest;

TEST_F(ViewTree, HitTestingFollowsRotatedAndMirroredViews) {
    // A 100 × 20 bar turned a quarter turn about its centre (200, 150): it now stands upright,
    // covering x 190…210, y 100…200. Inside it, a marker on its original left end.
    auto bar = make<UIView>(CGRect{150, 140, 100, 20});
    auto leftEnd = make<UIView>(CGRect{0, 0, 10, 20});
    bar->addSubview(leftEnd);
    root->addSubview(bar);
    bar->setTransform(
        CGAffineTransform::rotation(-std::numbers::pi / 2)); // counter-clockwise: left end at the bottom

    // With the bar's centre at (200, 150), the marker's middle lies 45 points to the left of it.
    // The turn carries that to 45 points below, which is (200, 195), and leaves the bar's other
    // end at the top.
    EXPECT_EQ(window->hitTest({200, 195}, nullptr), leftEnd.get());
    EXPECT_EQ(window->hitTest({200, 105}, nullptr), bar.get());
    EXPECT_EQ(window->hitTest({240, 150}, nullptr), root.get()) << "the bar's old extent no longer counts";
    // With nullptr as the view, the point is taken in window coordinates. Undoing the turn gives
    // (5, 10), the middle of the 10 × 20 marker.
    const CGPoint local = bar->convertPointFromView({200, 195}, nullptr);
    EXPECT_NEAR(local.x, 5, 1e-9);
    EXPECT_NEAR(local.y, 10, 1e-9);

    // Mirrored in y and then turned +90°: the left end goes to the top instead.
    bar->setTransform(
        CGAffineTransform::scale(1, -1).concatenating(CGAffineTransform::rotation(std::numbers::pi / 2)));
    // The order of the two steps decides the result. Mirroring in y leaves the marker's middle at
    // (-45, 0) from the centre and the turn then takes it to (0, -45), the top; turning first and
    // mirroring second would put it at the bottom.
    EXPECT_EQ(window->hitTest({200, 105}, nullptr), leftEnd.get());
    EXPECT_EQ(window->hitTest({200, 195}, nullptr), bar.get());
    const CGRect frame = bar->frame();
    EXPECT_NEAR(frame.origin.x, 190, 1e-9);
    EXPECT_NEAR(frame.size.height, 100, 1e-9);
}

// A frame given to a turned, scaled or mirrored view is the area the view then covers: its
// bounds take the size that the transform turns into the frame, so it draws and takes touches
// there.
TEST_F(ViewTree, AFrameSetOnATransformedViewIsTheAreaItCovers) {
    struct Case {
        const char* name;
        CGAffineTransform transform;
        CGSize bounds;
    };
    // Not square, so that a quarter turn has to swap the sides of the bounds: 24 × 48 turned
    // covers 48 × 24.
    const CGRect frame{300, 40, 48, 24};
    for (const Case& c : {Case{"half turn", CGAffineTransform::rotation(std::numbers::pi), {48, 24}},
                          Case{"quarter turn", CGAffineTransform::rotation(-std::numbers::pi / 2), {24, 48}},
                          Case{"doubled", CGAffineTransform::scale(2, 2), {24, 12}},
                          Case{"mirrored", CGAffineTransform::scale(-1, 1), {48, 24}}}) {
        SCOPED_TRACE(c.name);
        auto button = make<UIButton>();
        int taps = 0;
        button->addAction([&](UIControl&, const UIEvent*) { ++taps; }, UIControlEventTouchUpInside);
        root->addSubview(button);
        // The transform has to be in place before the frame is set, since the frame is converted
        // to bounds through it. The other way round, the quarter turn would keep bounds of 48 × 24
        // and cover 24 × 48.
        button->setTransform(c.transform);
        button->setFrame(frame);
        // Sine and cosine of these angles are not exact in floating point, hence the small
        // tolerance.
        EXPECT_NEAR(button->bounds().size.width, c.bounds.width, 1e-9);
        EXPECT_NEAR(button->bounds().size.height, c.bounds.height, 1e-9);
        const CGRect covered = button->frame();
        EXPECT_NEAR(covered.origin.x, frame.origin.x, 1e-9);
        EXPECT_NEAR(covered.origin.y, frame.origin.y, 1e-9);
        EXPECT_NEAR(covered.size.width, frame.size.width, 1e-9);
        EXPECT_NEAR(covered.size.height, frame.size.height, 1e-9);
        // The point (340, 60) is close to the lower right corner. A quarter-turned button that had
        // kept bounds of 48 × 24 would cover only x 312 to 336 and miss the tap.
        window->tap({frame.origin.x + 40, frame.origin.y + 20});
        EXPECT_EQ(taps, 1);
        // The action refers to taps, which ends with this round, so the button leaves the tree in
        // the same round.
        button->removeFromSuperview();
    }
}

TEST_F(ViewTree, HiddenTransparentAndNonInteractiveViewsAreSkipped) {
    auto back = make<UIView>(CGRect{0, 0, 100, 100});
    auto front = make<UIView>(CGRect{0, 0, 100, 100});
    root->addSubview(back);
    root->addSubview(front);
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), front.get());
    for (int i = 0; i < 3; ++i) {
        // Each round switches on one reason to be skipped and resets the other two: hidden, then
        // alpha 0, then no interaction. A failure therefore points to a single cause.
        front->setHidden(i == 0);
        front->setAlpha(i == 1 ? 0 : 1);
        front->setUserInteractionEnabled(i != 2);
        EXPECT_EQ(window->hitTest({50, 50}, nullptr), back.get()) << "case " << i;
    }
}

TEST_F(ViewTree, TagsOrderAndRemoval) {
    auto a = make<UIView>(), b = make<UIView>(), c = make<UIView>();
    b->tag = 7;
    root->addSubview(a);
    root->addSubview(b);
    b->addSubview(c);
    c->tag = 9;
    EXPECT_EQ(root->viewWithTag(9), c.get());
    // The front view is the last in the list, and the layers must be reordered along with the
    // views or the drawing would disagree with hit testing.
    root->bringSubviewToFront(a.get());
    ASSERT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(root->subviews().back(), a);
    EXPECT_EQ(root->layer().sublayers().back().get(), &a->layer());
    EXPECT_EQ(c->window(), window.get());
    // Removing b takes its whole subtree along, so c loses its window and its tag is no longer
    // found from the root, although c is still a child of b.
    b->removeFromSuperview();
    EXPECT_EQ(c->window(), nullptr);
    EXPECT_EQ(root->viewWithTag(9), nullptr);
}

TEST_F(ViewTree, ConstraintsPinCentreAndScale) {
    auto card = make<UIView>();
    auto label = make<UILabel>();
    card->translatesAutoresizingMaskIntoConstraints = false;
    label->translatesAutoresizingMaskIntoConstraints = false;
    label->setText("Preset");
    root->addSubview(card);
    card->addSubview(label);
    // The label gets no width or height constraint and so takes its size from its text.
    NSLayoutConstraint::activate({
        card->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        card->topAnchor().constraintEqualTo(root->topAnchor(), 20),
        card->widthAnchor().constraintEqualTo(root->widthAnchor(), 0.5, 10),
        card->heightAnchor().constraintEqualTo(card->widthAnchor(), 0.5, 0),
        label->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 8),
        label->centerYAnchor().constraintEqualTo(card->centerYAnchor()),
    });
    window->layoutIfNeeded();
    // The width is 400 × 0.5 + 10 = 210 and the height half of that, 105. Centred on x 200, the
    // card starts at 95.
    EXPECT_EQ(card->frame(), (CGRect{95, 20, 210, 105}));
    const CGSize text = label->intrinsicContentSize();
    EXPECT_GT(text.width, 20);
    // The card's vertical middle is 105 / 2 = 52.5, in the card's own coordinates, as the label's
    // frame is.
    EXPECT_EQ(label->frame(), (CGRect{8, 52.5 - text.height / 2, text.width, text.height}));

    window->setFrame({0, 0, 600, 300});
    window->layoutIfNeeded();
    // The constraints stay in force after a resize: 600 × 0.5 + 10 = 310.
    EXPECT_EQ(card->frame().size.width, 310);
}

TEST_F(ViewTree, VisualFormatFillsEdgeToEdgeAndLowerPriorityGivesWay) {
    auto holder = make<UIView>(CGRect{10, 10, 200, 100});
    auto content = make<UIView>();
    content->translatesAutoresizingMaskIntoConstraints = false;
    root->addSubview(holder);
    holder->addSubview(content);
    const std::map<std::string, UIView*> views{{"view", content.get()}};
    auto h = NSLayoutConstraint::constraintsWithVisualFormat("H:|[view]|", views);
    auto v = NSLayoutConstraint::constraintsWithVisualFormat("V:|-8-[view]-8-|", views);
    NSLayoutConstraint::activate(h);
    NSLayoutConstraint::activate(v);
    // Conflicts with the edge constraints, which ask for the holder's full width of 200. Its low
    // priority makes it yield without disturbing them.
    auto weakWidth = content->widthAnchor().constraintEqualToConstant(50);
    weakWidth->priority = NSLayoutConstraint::defaultLow;
    weakWidth->setActive(true);
    window->layoutIfNeeded();
    // Vertically, 100 less a gap of 8 at each end leaves 84.
    EXPECT_EQ(content->frame(), (CGRect{0, 8, 200, 84}));

    NSLayoutConstraint::deactivate(h);
    window->layoutIfNeeded();
    EXPECT_EQ(content->frame().size.width, 50) << "with the edges released the weaker width applies";
}

// A format's numbers read the same under every locale: "8.5" is not 8 where the decimal mark is ",".
TEST_F(ViewTree, VisualFormatNumbersReadTheSameInEveryLocale) {
    auto content = make<UIView>();
    root->addSubview(content);
    const std::map<std::string, UIView*> views{{"view", content.get()}};
    for (const char* locale : {"C", "de_DE.UTF-8", "tr_TR.UTF-8"}) {
        TestSupport::ScopedLocale running(locale);
        const auto constraints =
            NSLayoutConstraint::constraintsWithVisualFormat("V:|-8.5-[view(20.25)]", views);
        // The gap comes first and the height second. Stopping here on a wrong count keeps the
        // indexing below within range.
        ASSERT_EQ(constraints.size(), 2u);
        EXPECT_EQ(constraints[0]->constant(), 8.5) << locale;
        EXPECT_EQ(constraints[1]->constant(), 20.25) << locale;
        // A comma is refused even under the German locale, where it is the decimal mark, so a
        // format is either valid everywhere or nowhere.
        EXPECT_THROW(NSLayoutConstraint::constraintsWithVisualFormat("V:|-8,5-[view]", views),
                     std::invalid_argument)
            << locale;
    }
}

TEST_F(ViewTree, ImageViewIntrinsicSizeAndContentModes) {
    // Drawn in points at scale 2: 40 × 20 points become 80 pixels across, and size() still answers
    // in points.
    const UIImage image = UIGraphicsImageRenderer({40, 20}, 2).image([](CGContext& c) {
        c.setFillColor(UIColor::redColor());
        c.fill({0, 0, 40, 20});
    });
    EXPECT_EQ(image.pixelWidth(), 80);
    EXPECT_EQ(image.size(), (CGSize{40, 20}));
    auto view = make<UIImageView>(image);
    EXPECT_EQ(view->intrinsicContentSize(), (CGSize{40, 20}));
    view->setFrame({0, 0, 100, 100});
    // The fitting scale is the smaller of 100 / 40 and 100 / 20, so 2.5 gives 100 × 50 with 25
    // points free above and below. Filling takes the larger, 5, which gives 200 × 100 and reaches
    // 50 points past each side. The last two modes keep the size of 40 × 20 and only place it.
    const std::vector<std::pair<UIViewContentMode, CGRect>> cases{
        {UIViewContentMode::scaleToFill, {0, 0, 100, 100}},
        {UIViewContentMode::scaleAspectFit, {0, 25, 100, 50}},
        {UIViewContentMode::scaleAspectFill, {-50, 0, 200, 100}},
        {UIViewContentMode::center, {30, 40, 40, 20}},
        {UIViewContentMode::bottomRight, {60, 80, 40, 20}},
    };
    for (const auto& [mode, expected] : cases) {
        view->setContentMode(mode);
        EXPECT_EQ(view->imageRect(), expected) << static_cast<int>(mode);
    }
}
