/*
 * Tests a set of small views, layers and blink effects, mostly through what they show: presented
 * opacity, current picture, frames or rendered pixels. Effects are started by a call, then
 * runUntilIdle lets queued main-queue work run and advance moves time on, so each step of a cycle
 * can be checked in turn. The two blinking controls share one typed test through a small adapter
 * that hides how each takes and returns its picture. The last test draws most of the controls
 * together into one screenshot.
 */
#include "OVBasePackage/UI/BlinkImageView.h"
#include "OVBasePackage/UI/CircleButton.h"
#include "OVBasePackage/UI/CircleView.h"
#include "OVBasePackage/UI/CurveView.h"
#include "OVBasePackage/UI/LCTextLayer.h"
#include "OVBasePackage/UI/UIImageViewAligned.h"
#include "OVBasePackage/UI/UIPaddedTextField.h"
#include "OVBasePackage/UI/UIViewBlink.h"

#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

using namespace UIKit;
using namespace OVBasePackage;
using TestSupport::advance;
using TestSupport::runUntilIdle;

namespace {

class OVSmallViewsTest : public ::testing::Test {
protected:
    OVSmallViewsTest()
        : window(std::make_shared<UIWindow>(CGRect{0, 0, 400, 300})), root(std::make_shared<UIView>()) {
        window->setRootView(root);
    }

    // Drawn at scale 1, so the size in points is also the size in pixels.
    static UIImage swatch(CGSize size, const UIColor& color) {
        return UIGraphicsImageRenderer(size, 1).image([&](CGContext& c) {
            c.setFillColor(color);
            c.fill({0, 0, size.width, size.height});
        });
    }
    // The model alpha can already be at its final value while an animation runs, so blink tests
    // compare this with alpha().
    static double shownAlpha(const UIView& view) { return view.layer().presented<double>("opacity"); }
    // The first and last rows of `picture` with a pixel darker than half grey.
    static std::optional<std::pair<int, int>> inkRows(const UIImage& picture) {
        std::optional<std::pair<int, int>> rows;
        for (int y = 0; y < picture.pixelHeight(); ++y) {
            for (int x = 0; x < picture.pixelWidth(); ++x) {
                const UIColor c = picture.pixelColor(x, y);
                // Red alone stands for brightness, which is enough for black text on white.
                // Transparent pixels do not count.
                if (c.alpha() > 0.5 && c.red() < 0.5) {
                    // The first row with ink sets both ends and later ones move only the second,
                    // so ink from row 40 to row 58 gives {40, 58}. A picture without ink gives no
                    // value.
                    if (!rows)
                        rows = std::pair{y, y};
                    rows->second = y;
                    break;
                }
            }
        }
        return rows;
    }

    TestSupport::TestRuntime runtime;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> root;
};

TEST_F(OVSmallViewsTest, ViewBlinkFadesInAndOutFromTheNextTurnOfTheMainQueue) {
    auto hint = std::make_shared<UIView>(CGRect{0, 0, 50, 50});
    root->addSubview(hint);
    // The work is queued rather than done in the call, so alpha and screen stay as they were until
    // the queue runs.
    blink(*hint);
    EXPECT_DOUBLE_EQ(hint->alpha(), 1); // nothing happens before the main queue runs
    runUntilIdle();
    EXPECT_DOUBLE_EQ(hint->alpha(), 1);
    EXPECT_NEAR(shownAlpha(*hint), 0, 1e-9);
    // Each way takes 0.9 seconds, so half of that shows an opacity of about 0.5.
    advance(0.45);
    EXPECT_NEAR(shownAlpha(*hint), 0.5, 0.05);
    advance(0.45);
    EXPECT_NEAR(shownAlpha(*hint), 1, 1e-6);
    advance(0.9); // autoreversed back down
    EXPECT_NEAR(shownAlpha(*hint), 0, 1e-6);
    advance(10);
    EXPECT_FALSE(hint->layer().animationKeys().empty()); // repeats until removed
    // Ending the pulse from outside leaves the view transparent, unlike the label's pulse in the
    // next test, which ends fully visible.
    hint->layer().removeAllAnimations();
    runUntilIdle();
    EXPECT_DOUBLE_EQ(hint->alpha(), 0);
}

TEST_F(OVSmallViewsTest, LabelBlinkDimsAtOnceAndEndsFullyVisible) {
    auto label = std::make_shared<UILabel>(CGRect{0, 0, 100, 20});
    root->addSubview(label);
    std::shared_ptr<UIView> asView = label;
    blink(*asView); // the label's own pulse, even when reached as a plain view
    // The model value drops to 0.4 immediately, while the screen still shows 1 and fades towards
    // it.
    EXPECT_DOUBLE_EQ(label->alpha(), 0.4);
    EXPECT_NEAR(shownAlpha(*label), 1, 1e-9);
    // Half of the 1.2 seconds down: midway between 1 and 0.4 is 0.7.
    advance(0.6);
    EXPECT_NEAR(shownAlpha(*label), 0.7, 0.05);
    advance(0.6);
    EXPECT_NEAR(shownAlpha(*label), 0.4, 1e-6);
    label->layer().removeAllAnimations();
    runUntilIdle();
    EXPECT_DOUBLE_EQ(label->alpha(), 1);
}

TEST_F(OVSmallViewsTest, BlinkOfAViewGoneBeforeTheMainQueueRunsDoesNothing) {
    auto hint = std::make_shared<UIView>();
    blink(*hint);
    // This was the sole owner, so the queued work finds the view gone and must not touch it.
    hint.reset();
    runUntilIdle();
    advance(2);
    // Getting here without a crash is the result being tested.
    SUCCEED();
}

// Both blinking controls run the same cycle over the picture they show.
template <typename Control> struct BlinkingCase {
    // The branch for the other type is discarded at compile time, so each control needs to offer
    // just the calls made for it.
    static std::shared_ptr<Control> make(const UIImage& own) {
        auto control = std::make_shared<Control>();
        if constexpr (std::is_same_v<Control, CircleButton>)
            control->setImage(own, UIControlStateNormal);
        else
            control->setImage(own);
        return control;
    }
    static UIImage shown(const Control& control) {
        if constexpr (std::is_same_v<Control, CircleButton>)
            return control.imageForState(UIControlStateNormal);
        else
            return control.image();
    }
};

// Derives from the plain fixture to get its runtime and swatch helper for both control types.
template <typename Control> class BlinkingControlTest : public OVSmallViewsTest {};
using BlinkingControls = ::testing::Types<BlinkImageView, CircleButton>;
TYPED_TEST_SUITE(BlinkingControlTest, BlinkingControls);

TYPED_TEST(BlinkingControlTest, AlternatesEverySecondAndStopsAtTheNextStep) {
    using Case = BlinkingCase<TypeParam>;
    // The base class depends on the type parameter here, so its members are found only through
    // this.
    const UIImage own = this->swatch({10, 10}, UIColor::blackColor());
    const UIImage flash = this->swatch({10, 10}, UIColor::redColor());
    auto control = Case::make(own);
    EXPECT_FALSE(control->isBlinking);
    EXPECT_FALSE(control->shouldBlink);

    control->blink(flash);
    control->blink(own); // ignored: a cycle runs
    EXPECT_TRUE(control->isBlinking);
    // The flag is set at once, but the picture changes when the main queue runs.
    EXPECT_EQ(Case::shown(*control), own);
    runUntilIdle();
    EXPECT_EQ(Case::shown(*control), flash);
    advance(1.0);
    EXPECT_EQ(Case::shown(*control), own);
    advance(1.0); // the next cycle starts with the same blink picture
    // The new cycle also goes through the main queue, so time alone does not bring the blink
    // picture back.
    runUntilIdle();
    EXPECT_EQ(Case::shown(*control), flash);
    EXPECT_TRUE(control->isBlinking);

    control->stopBlink(); // in the blink half: the blink picture stays
    // Stopping is a request that the next step honours. Half a second later the cycle still counts
    // as running, and it ends once the full second is up.
    advance(0.5);
    EXPECT_TRUE(control->isBlinking);
    advance(0.5);
    EXPECT_FALSE(control->isBlinking);
    EXPECT_EQ(Case::shown(*control), flash);
    advance(5);
    EXPECT_EQ(Case::shown(*control), flash);

    // A pending step keeps the control alive after its owner lets go.
    control->blink(own);
    // A weak pointer adds no owner, so it shows when the last pending step lets go.
    std::weak_ptr<TypeParam> weak = control;
    control.reset();
    runUntilIdle();
    EXPECT_FALSE(weak.expired());
    // Without this the cycle would go on scheduling steps, and each would keep the control alive.
    weak.lock()->stopBlink();
    advance(2);
    EXPECT_TRUE(weak.expired());
}

TEST_F(OVSmallViewsTest, CircleButtonIsRoundAtEveryWidth) {
    CircleButton button(CGRect{0, 0, 44, 44});
    button.layoutIfNeeded();
    EXPECT_EQ(button.layer().cornerRadius(), 22);
    button.setFrame({0, 0, 80, 80});
    // The radius is set during layout, so a new frame needs a layout pass before it shows: 80 wide
    // gives 40.
    button.layoutIfNeeded();
    EXPECT_EQ(button.layer().cornerRadius(), 40);
}

TEST_F(OVSmallViewsTest, CurveViewFillsTheBandBelowItsCurveBeneathItsOtherLayers) {
    auto curve = std::make_shared<OVBasePackage::CurveView>(CGRect{0, 0, 100, 100});
    curve->fillColor = UIColor::hex(0x327BF6);
    // Gives the view another sublayer, so that finding the shape at the front of the list proves
    // it lies beneath the content.
    auto content = std::make_shared<UIView>(CGRect{0, 0, 10, 10});
    curve->addSubview(content);
    root->addSubview(curve);
    curve->layoutIfNeeded();
    // Forces a second layout. If that added a layer instead of replacing the first, the count
    // below would be 2.
    curve->setNeedsLayout();
    curve->layoutIfNeeded(); // rebuilt, not stacked
    ASSERT_NE(curve->shapeLayer(), nullptr);
    EXPECT_FALSE(curve->once);
    EXPECT_EQ(curve->layer().sublayers().front(), curve->shapeLayer());
    int bands = 0;
    for (const auto& sub : curve->layer().sublayers())
        bands += dynamic_cast<CAShapeLayer*>(sub.get()) != nullptr;
    EXPECT_EQ(bands, 1);

    const UIImage picture = renderViewToImage(*curve, 1);
    // The fill's blue is 0xF6, about 0.96, so 0.8 leaves room for smoothing at the edge; pixels
    // above the curve are transparent.
    const auto filled = [&](int x, int y) {
        return picture.pixelColor(x, y).alpha() > 0.5 && picture.pixelColor(x, y).blue() > 0.8;
    };
    // The curve runs from (0, 60) through (50, 80) to (100, 60).
    EXPECT_TRUE(filled(2, 62));
    // The probes sit a few pixels either side of the edge: at x = 50 the curve is at 80, so 78 is
    // empty and 82 is filled.
    EXPECT_FALSE(filled(2, 57));
    EXPECT_TRUE(filled(50, 82));
    EXPECT_FALSE(filled(50, 78));
    EXPECT_TRUE(filled(97, 62));
    EXPECT_TRUE(filled(50, 99));
    EXPECT_FALSE(filled(50, 50));
}

TEST_F(OVSmallViewsTest, LCTextLayerSetsItsTextInTheVerticalMiddle) {
    // Draws the same text in the same frame for either layer class, so any difference between the
    // results comes from the class.
    const auto inkOf = [](std::shared_ptr<CATextLayer> text) {
        text->font = UIFont::systemFont(20);
        text->string = NSAttributedString("Hg");
        text->setForegroundColor(UIColor::blackColor());
        text->setFrame({0, 0, 120, 100});
        auto holder = std::make_shared<UIView>(CGRect{0, 0, 120, 100});
        // The white ground leaves the letters as the only dark pixels.
        holder->setBackgroundColor(UIColor::whiteColor());
        holder->layer().addSublayer(text);
        return inkRows(renderViewToImage(*holder, 1));
    };
    const auto plain = inkOf(std::make_shared<CATextLayer>());
    const auto centred = inkOf(std::make_shared<LCTextLayer>());
    ASSERT_TRUE(plain && centred);
    // Moved down by (100 − 20) / 2 − 20 / 10 = 38 points.
    EXPECT_NEAR(centred->first - plain->first, 38, 1);
    // The bottom row has to move as far as the top one, which shows the text was shifted and not
    // resized.
    EXPECT_NEAR(centred->second - plain->second, 38, 1);
}

TEST_F(OVSmallViewsTest, AlignmentMaskRawValuesAndSetForm) {
    using M = UIImageViewAlignmentMask;
    EXPECT_EQ(M::center.rawValue, 0);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((M{M::top, M::left}), M::topLeft);
    // Each side has a bit of its own: 6 is top 4 plus right 2, and 9 is bottom 8 plus left 1.
    EXPECT_EQ((M{M::top, M::right}).rawValue, 6);
    EXPECT_EQ((M{M::bottom, M::left}).rawValue, 9);
    EXPECT_EQ(M::bottomRight.rawValue, 10);
    EXPECT_TRUE(M::bottomRight.contains(M::right));
    EXPECT_FALSE(M::bottomRight.contains(M::left));
}

TEST_F(OVSmallViewsTest, AlignedImageViewPinsTheSizedPictureToItsEdges) {
    using M = UIImageViewAlignmentMask;
    // In the first row the spare width is 200 - 50 = 150, all of it left of the picture. For
    // bottomLeft with aspect fill the height exceeds the view, so y is 100 - 400 = -300. When
    // opposite sides are both set, left wins over right and top over bottom.
    struct Case {
        M alignment;
        UIViewContentMode mode;
        CGRect expected;
    };
    // A 50 × 100 picture in a 200 × 100 view; aspect fit keeps it 50 × 100, aspect fill makes it 200 × 400.
    const Case cases[] = {
        {M::topRight, UIViewContentMode::scaleAspectFit, {150, 0, 50, 100}},
        {M::center, UIViewContentMode::scaleAspectFit, {75, 0, 50, 100}},
        {M{M::left, M::right}, UIViewContentMode::scaleAspectFit, {0, 0, 50, 100}},
        {M::bottomLeft, UIViewContentMode::scaleAspectFill, {0, -300, 200, 400}},
        {M{M::top, M::bottom}, UIViewContentMode::scaleAspectFill, {0, 0, 200, 400}},
        {M::right, UIViewContentMode::center, {150, 0, 50, 100}},
        {M::bottom, UIViewContentMode::scaleToFill, {0, 0, 200, 100}},
    };
    for (const auto& [alignment, mode, expected] : cases) {
        SCOPED_TRACE(alignment.rawValue);
        auto view = std::make_shared<UIImageViewAligned>(CGRect{0, 0, 200, 100});
        view->setContentMode(mode);
        view->setImage(swatch({50, 100}, UIColor::redColor()));
        view->setAlignment(alignment);
        root->addSubview(view);
        view->layoutIfNeeded();
        EXPECT_EQ(view->realImageView()->frame(), expected);
        EXPECT_TRUE(view->UIImageView::image().size() == CGSize{}); // only the inner view draws
        view->removeFromSuperview();
    }
}

TEST_F(OVSmallViewsTest, AlignedImageViewRelaysOutOnlyWhenItsAlignmentChanges) {
    auto view = std::make_shared<UIImageViewAligned>(swatch({40, 40}, UIColor::redColor()));
    view->setFrame({0, 0, 100, 100});
    view->setContentMode(UIViewContentMode::center);
    root->addSubview(view);
    view->layoutIfNeeded();
    EXPECT_EQ(view->realImageView()->frame(), (CGRect{30, 30, 40, 40}));

    // An odd frame serves as a marker, since any new layout would overwrite it.
    view->realImageView()->setFrame({1, 2, 3, 4});
    view->setAlignment(UIImageViewAlignmentMask::center);
    EXPECT_EQ(view->realImageView()->frame(), (CGRect{1, 2, 3, 4}));
    // No layout call follows, so the setter itself has to move the picture: y goes from 30 to 0
    // and x stays centred.
    view->setAlignTop(true);
    EXPECT_EQ(view->alignment(), UIImageViewAlignmentMask::top);
    EXPECT_EQ(view->realImageView()->frame(), (CGRect{30, 0, 40, 40}));
    view->setAlignRight(true);
    // Clearing top leaves right alone: x stays at 100 - 40 = 60 and y returns to the middle at 30.
    view->setAlignTop(false);
    EXPECT_TRUE(view->alignRight());
    EXPECT_FALSE(view->alignTop());
    EXPECT_EQ(view->realImageView()->frame(), (CGRect{60, 30, 40, 40}));
}

TEST_F(OVSmallViewsTest, Screenshot) {
    root->setBackgroundColor(UIColor::hex(0xF2F4F8));
    // A caption is 120 wide with centred text, so its x is the control's centre minus 60: the
    // button spans 40 to 100, its centre is 70 and its caption starts at 10.
    const auto caption = [&](const std::string& text, CGFloat x, CGFloat y) {
        auto label = std::make_shared<UILabel>(CGRect{x, y, 120, 16});
        label->setText(text);
        label->setFont(UIFont::systemFont(11));
        label->setTextColor(UIColor::hex(0x4A5568));
        label->setTextAlignment(NSTextAlignment::center);
        root->addSubview(label);
    };
    // The note is white and so needs a coloured ground, which the button has and the aligned
    // picture paints for itself further down.
    const UIImage note = UIGraphicsImageRenderer({40, 40}, 2).image([](CGContext& c) {
        c.setFillColor(UIColor::whiteColor());
        c.fillEllipse({8, 24, 12, 10});
        // The stem ends at x = 20, flush with the right edge of the note's head.
        c.fill({17, 8, 3, 21});
        c.fill({17, 8, 14, 4});
    });

    auto button = std::make_shared<CircleButton>(CGRect{40, 24, 60, 60});
    button->setBackgroundColor(UIColor::hex(0x327BF6));
    button->setImage(note);
    root->addSubview(button);
    caption("CircleButton", 10, 90);

    auto circle = std::make_shared<CircleView>(CGRect{170, 24, 60, 60});
    circle->setBackgroundColor(UIColor::whiteColor());
    root->addSubview(circle);
    caption("CircleView", 140, 90);

    auto blinking = std::make_shared<BlinkImageView>(swatch({60, 60}, UIColor::hex(0xEC5E32)));
    blinking->setFrame({300, 24, 60, 60});
    blinking->layer().setCornerRadius(8);
    // A corner radius alone rounds the background, and the picture needs clipping to follow it.
    blinking->setClipsToBounds(true);
    root->addSubview(blinking);
    caption("BlinkImageView", 270, 90);

    auto aligned = std::make_shared<UIImageViewAligned>(CGRect{20, 130, 100, 70});
    aligned->setBackgroundColor(UIColor::white(0.85));
    aligned->setContentMode(UIViewContentMode::center);
    aligned->setImage(UIGraphicsImageRenderer({28, 28}, 2).image([&](CGContext& c) {
        c.setFillColor(UIColor::hex(0x327BF6));
        c.fill({0, 0, 28, 28});
        c.drawImage(note, {0, 0, 28, 28});
    }));
    // Center mode keeps the picture at 28 by 28, so it should appear at (72, 42) in the 100 by 70
    // view.
    aligned->setAlignment(UIImageViewAlignmentMask::bottomRight);
    root->addSubview(aligned);
    caption("UIImageViewAligned", 10, 206);

    auto textHolder = std::make_shared<UIView>(CGRect{150, 130, 100, 70});
    textHolder->setBackgroundColor(UIColor::hex(0x061933));
    textHolder->layer().setCornerRadius(6);
    // No text colour is set, so the layer's default white shows on the dark holder.
    auto text = std::make_shared<LCTextLayer>();
    text->setFrame({0, 0, 100, 70});
    text->font = UIFont::boldSystemFont(18);
    text->string = NSAttributedString("-3.0 dB");
    text->alignmentMode = CATextLayerAlignment::center;
    textHolder->layer().addSublayer(text);
    root->addSubview(textHolder);
    caption("LCTextLayer", 140, 206);

    auto field = std::make_shared<UIPaddedTextField>();
    field->setFrame({270, 150, 120, 30});
    field->font = UIFont::systemFont(14);
    field->setBackgroundColor(UIColor::whiteColor());
    field->layer().setBorderColor(UIColor::hex(0xC5CCD8));
    field->layer().setBorderWidth(1);
    field->layer().setCornerRadius(4);
    field->placeholder = "Preset name";
    root->addSubview(field);
    caption("UIPaddedTextField", 270, 206);

    // Placed so that its lower edge meets the bottom of the 300 point window.
    auto curve = std::make_shared<OVBasePackage::CurveView>(CGRect{0, 230, 400, 70});
    curve->fillColor = UIColor::hex(0x061933);
    root->addSubview(curve);

    const auto folder = TestSupport::screenshotFolder();
    // The check covers writing the file; how the controls look is left to whoever opens the
    // picture.
    EXPECT_TRUE(renderToPNG(*window, folder / "small-views.png", 2));
}

} // namespace
