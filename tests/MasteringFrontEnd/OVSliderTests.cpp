/*
 * Exercises the slider controls by placing them in a window or alone, setting values or sending
 * touches, and reading back thumb positions, hit tests, track images and pixels. The fixture owns
 * a 400 by 300 window and a root view whose coordinates the tests also use for touches. Time moves
 * only when a test advances it, so a vertical slider's animated value has to be given time before
 * its thumb is measured. The last test draws a gallery to a picture file and compares no pixels.
 */
#include "MasteringFrontEnd/Sliders/CenterOriginSlider.h"
#include "MasteringFrontEnd/Sliders/CenterOriginThumbTextSlider.h"
#include "MasteringFrontEnd/Sliders/ExtendedUISlider.h"
#include "MasteringFrontEnd/Sliders/OVScrollViewSlider.h"
#include "MasteringFrontEnd/Sliders/OVVerticalSlider.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"

#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UIWindow.h"

#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace UIKit;
using namespace OVBasePackage;

namespace {

class OVSliderTest : public ::testing::Test {
protected:
    OVSliderTest()
        : window(std::make_shared<UIWindow>(CGRect{0, 0, 400, 300})), root(std::make_shared<UIView>()) {
        window->setRootView(root);
    }

    // The slider joins the root before the layout passes, so its thumb and label have their places
    // when the caller gets it. The second pass asks the slider itself, in case the root's pass
    // left it something to do.
    template <typename Slider> std::shared_ptr<Slider> place(const CGRect& frame) {
        auto slider = std::make_shared<Slider>(frame);
        root->addSubview(slider);
        root->layoutIfNeeded();
        slider->layoutIfNeeded();
        return slider;
    }
    // The centre of a vertical slider's thumb picture in the root's coordinates.
    CGPoint thumbCenter(OVVerticalSlider& slider) const {
        // Both the outer and the inner slider are laid out first, because a test may have changed
        // the value or direction just before. The thumb is taken to be the inner slider's last
        // subview, and the midpoint of its bounds is converted through the view tree, which takes
        // account of any transform on the way.
        slider.layoutIfNeeded();
        slider.slider().layoutIfNeeded();
        const UIView& thumb = *slider.slider().subviews().back();
        return thumb.convertPointToView({thumb.bounds().midX(), thumb.bounds().midY()}, root.get());
    }
    void drag(CGPoint from, CGPoint to) {
        window->sendTouch(UITouchPhase::began, from);
        // Eight even moves, 0.02 s apart. A drag of 110 points goes in steps of 13.75, and the
        // eighth move already lands on `to`, so the ending touch adds no distance.
        for (int i = 1; i <= 8; ++i) {
            TestSupport::advance(0.02);
            window->sendTouch(UITouchPhase::moved,
                              {from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
        }
        window->sendTouch(UITouchPhase::ended, to);
    }
    // Compares the three colour channels within 0.05 and leaves alpha out, so small rounding in
    // drawing does not matter.
    static bool isColor(const UIImage& picture, int x, int y, const UIColor& expected) {
        const UIColor c = picture.pixelColor(x, y);
        return std::abs(c.red() - expected.red()) < 0.05 && std::abs(c.green() - expected.green()) < 0.05 &&
               std::abs(c.blue() - expected.blue()) < 0.05;
    }

    // Declared before the window and root, so it is constructed before them and destroyed after
    // them.
    TestSupport::TestRuntime runtime;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> root;
};

TEST_F(OVSliderTest, VerticalSliderPutsItsMaximumAtTheTopUnlessAscending) {
    auto slider = place<OVVerticalSlider>({50, 20, 40, 240});
    slider->setMaximumValue(10);
    slider->setValue(10);
    // Lets the animation started by setValue finish. The slider spans y 20 to 260, so the maximum
    // belongs near 20 here and near 260 once ascending.
    TestSupport::advance(0.5);
    EXPECT_LT(thumbCenter(*slider).y, 60);

    slider->setAscending(true);
    EXPECT_GT(thumbCenter(*slider).y, 220) << "the maximum moves to the bottom at once";
    EXPECT_NEAR(thumbCenter(*slider).x, 70, 1);
}

TEST_F(OVSliderTest, VerticalSliderActionsComeFromTheInnerSliderAndDraggingUpRaisesTheValue) {
    auto slider = place<OVVerticalSlider>({50, 20, 40, 240});
    slider->setValue(0);
    TestSupport::advance(0.5);
    const UIControl* sender = nullptr;
    int calls = 0;
    // The fixture's address serves as the target key, and removeTarget below must be given the
    // same key and event to take this handler off again.
    slider->addTarget(
        this, [&](UIControl& from, const UIEvent*) { sender = &from, ++calls; }, UIControlEventValueChanged);
    const CGPoint thumb = thumbCenter(*slider);
    // The travel is at most 240 points, so going up 110 raises the value by at least 110 / 240 =
    // 0.458, above the 0.4 asked for below.
    drag(thumb, {thumb.x, thumb.y - 110});
    EXPECT_GT(calls, 0);
    EXPECT_EQ(sender, &slider->slider());
    // A tolerance of 0 asks for equality: the outer value must be the inner slider's value, not a
    // copy that could lag behind.
    EXPECT_NEAR(slider->value(), slider->slider().value(), 0);
    EXPECT_GT(slider->value(), 0.4);

    slider->removeTarget(this, UIControlEventValueChanged);
    calls = 0;
    // The thumb goes from the upper part of the slider to near its bottom, so the value does
    // change and a handler still attached would be called.
    drag(thumbCenter(*slider), {70, 250});
    EXPECT_EQ(calls, 0);
}

TEST_F(OVSliderTest, WritingTheVerticalValueAnimatesTheThumb) {
    auto slider = place<OVVerticalSlider>({50, 20, 40, 240});
    slider->setValue(0);
    TestSupport::advance(0.5);
    slider->setValue(1);
    // Read before time advances, while the animation is still pending on the thumb's layer.
    EXPECT_FALSE(slider->slider().subviews().back()->layer().animationKeys().empty());
    TestSupport::advance(0.5);
    EXPECT_LT(thumbCenter(*slider).y, 60);
}

TEST_F(OVSliderTest, ThumbLabelRidesAboveTheThumb) {
    // The label is 20 points wider than the thumb on both sides, 31 + 40 = 71, and sits 25 points
    // higher, 5 - 25 = -20, with the height unchanged.
    EXPECT_EQ(ThumbTextSlider::labelFrame({100, 5, 31, 31}), (CGRect{80, -20, 71, 31}));

    auto slider = place<ThumbTextSlider>({20, 100, 300, 40});
    slider->setValue(0.5);
    slider->layoutIfNeeded();
    const CGRect thumb = slider->thumbRect(slider->bounds(), slider->trackRect(slider->bounds()), 0.5);
    EXPECT_EQ(slider->thumbTextLabel().frame(), ThumbTextSlider::labelFrame(thumb));
    EXPECT_GT(slider->thumbTextLabel().layer().zPosition(), slider->layer().zPosition());
}

TEST_F(OVSliderTest, CenterOriginLabelStyleIsRestoredOnEveryLayout) {
    auto slider = place<CenterOriginThumbTextSlider>({20, 100, 300, 40});
    slider->thumbTextLabel().setTextColor(UIColor::redColor());
    // A colour change alone need not ask for layout, so the pass that puts the white back is
    // requested here.
    slider->setNeedsLayout();
    slider->layoutIfNeeded();
    EXPECT_EQ(slider->thumbTextLabel().textColor(), UIColor::whiteColor());
}

TEST_F(OVSliderTest, TouchOnTheTrackStartsTrackingOnThePlainAndTheExtendedSlider) {
    auto plain = place<UISlider>({20, 40, 300, 40});
    auto extended = place<ExtendedUISlider>({20, 140, 300, 40});
    plain->setValue(0);
    extended->setValue(0);
    // With the value at 0 the thumb is at the left end, far from x 260. Ending at 280 gives about
    // (280 - 20) / 300 = 0.87, whereas moving the thumb by just the 20 points dragged would give
    // about 0.07.
    drag({260, 60}, {280, 60});
    drag({260, 160}, {280, 160});
    EXPECT_GT(plain->value(), 0.8) << "the thumb follows a drag that began far from it";
    EXPECT_GT(extended->value(), 0.8);
}

TEST_F(OVSliderTest, ThumbOnlySliderLeavesTrackTouchesToTheViewBehind) {
    auto behind = std::make_shared<UIView>(CGRect{0, 0, 400, 300});
    root->addSubview(behind);
    auto slider = place<OVScrollViewSlider>({20, 100, 300, 40});
    slider->setValue(0);
    slider->layoutIfNeeded();
    // This point lies within the slider's frame but off its thumb, so the hit goes to the view
    // added before it. At x 36 the thumb of value 0 is under the touch and the slider keeps it.
    EXPECT_EQ(window->hitTest({250, 120}, nullptr), behind.get());
    EXPECT_EQ(window->hitTest({36, 120}, nullptr), slider.get());

    auto alone = std::make_shared<OVScrollViewSlider>(CGRect{0, 0, 300, 40});
    EXPECT_EQ(alone->hitTest({250, 20}, nullptr), nullptr) << "no superview, no endless asking";
}

TEST_F(OVSliderTest, CenterOriginHapticFiresOnlyWhenAChangeLandsOnTheCentre) {
    auto slider = place<CenterOriginSlider>({20, 100, 300, 40});
    slider->setMinimumValue(-1);
    slider->setMaximumValue(1);
    slider->setValue(-0.01f);
    slider->sendActions(UIControlEventValueChanged);
    // Going from -0.01 to 0.02 jumps over the centre 0 without stopping there, so the count stays
    // at 0.
    slider->setValue(0.02f);
    slider->sendActions(UIControlEventValueChanged);
    EXPECT_EQ(slider->centerImpactCount(), 0);
    slider->setValue(0);
    slider->sendActions(UIControlEventValueChanged);
    EXPECT_EQ(slider->centerImpactCount(), 1);
    slider->setCenterFeedbackEnabled(false);
    // The value is still exactly 0, so the disabled feedback is what keeps the count at 1.
    slider->sendActions(UIControlEventValueChanged);
    EXPECT_EQ(slider->centerImpactCount(), 1);
}

TEST_F(OVSliderTest, CenterOriginTrackFillsFromTheCentreToTheThumb) {
    struct Case {
        float value;
        int filledX, emptyX; // points of the track, slider coordinates
    } cases[] = {{8, 175, 100}, {2, 115, 200}};
    for (const auto& c : cases) {
        auto slider = std::make_shared<CenterOriginSlider>(CGRect{0, 0, 300, 40});
        slider->setMaximumValue(10);
        slider->setTrackHeight(4);
        // Both halves get the same pair of colours, so the result does not depend on which half's
        // image covers a point.
        slider->setMinimumTrackForegroundColor(UIColor::redColor());
        slider->setMaximumTrackForegroundColor(UIColor::redColor());
        slider->setMinimumTrackBackgroundColor(UIColor::blueColor());
        slider->setMaximumTrackBackgroundColor(UIColor::blueColor());
        slider->setValue(c.value);
        // At scale 1 a pixel index equals a point coordinate, and row 20 is the middle of the 40
        // point height, inside the 4 point track.
        const UIImage picture = renderViewToImage(*slider, 1);
        EXPECT_TRUE(isColor(picture, int(c.filledX), 20, UIColor::redColor())) << c.value;
        EXPECT_TRUE(isColor(picture, int(c.emptyX), 20, UIColor::blueColor())) << c.value;
        EXPECT_TRUE(isColor(picture, 10, 20, UIColor::blueColor())) << c.value;
        EXPECT_TRUE(isColor(picture, 290, 20, UIColor::blueColor())) << c.value;
    }
}

TEST_F(OVSliderTest, ResizingACenterOriginSliderRebuildsItsTrackForTheNewWidth) {
    auto slider = std::make_shared<CenterOriginSlider>(CGRect{0, 0, 200, 40});
    slider->setValue(0.9f);
    slider->setFrame({0, 0, 300, 40});
    slider->layoutIfNeeded();
    // Half the new width plus 3 is 153. An image kept from the old width of 200 would measure 103.
    EXPECT_NEAR(slider->minimumTrackImage(UIControlStateNormal).size().width, 150 + 3, 0.01);
}

// Every slider on the editor's dark panel, for a person to look at.
TEST_F(OVSliderTest, Gallery) {
    auto panel = std::make_shared<UIView>(CGRect{0, 0, 440, 300});
    panel->setBackgroundColor(UIColor::hex(0x1C1C1E));
    const UIColor accent = UIColor::hex(0x327BF6);
    const UIColor track = UIColor::white(0.32);

    for (int i = 0; i < 2; ++i) {
        auto vertical = std::make_shared<OVVerticalSlider>(CGRect{20.0 + i * 50, 20, 40, 260});
        vertical->setAscending(i == 1);
        vertical->setMinimumTrackTintColor(accent);
        vertical->setMaximumTrackTintColor(track);
        vertical->setValue(0.7f);
        panel->addSubview(vertical);
    }
    auto thumbText = std::make_shared<ThumbTextSlider>(CGRect{130, 40, 290, 40});
    thumbText->setMinimumTrackTintColor(accent);
    thumbText->setMaximumTrackTintColor(track);
    thumbText->setValue(0.35f);
    thumbText->thumbTextLabel().setText("-3.5 dB");
    panel->addSubview(thumbText);

    auto extended = std::make_shared<ExtendedUISlider>(CGRect{130, 95, 290, 40});
    extended->setMinimumTrackTintColor(accent);
    extended->setMaximumTrackTintColor(track);
    extended->setValue(0.6f);
    panel->addSubview(extended);

    auto centred = std::make_shared<CenterOriginSlider>(CGRect{130, 150, 290, 40});
    centred->setMaximumValue(10);
    centred->setTrackHeight(4);
    for (auto setter : {&CenterOriginSlider::setMinimumTrackBackgroundColor,
                        &CenterOriginSlider::setMaximumTrackBackgroundColor})
        (centred.get()->*setter)(track);
    for (auto setter : {&CenterOriginSlider::setMinimumTrackForegroundColor,
                        &CenterOriginSlider::setMaximumTrackForegroundColor})
        (centred.get()->*setter)(accent);
    centred->setValue(7.5f);
    panel->addSubview(centred);

    auto centredText = std::make_shared<CenterOriginThumbTextSlider>(CGRect{130, 220, 290, 40});
    centredText->setMinimumValue(-12);
    centredText->setMaximumValue(12);
    centredText->track().trackHeight = 4;
    centredText->track().minimumTrackBackgroundColor = track;
    centredText->track().maximumTrackBackgroundColor = track;
    centredText->track().minimumTrackForegroundColor = accent;
    centredText->track().maximumTrackForegroundColor = accent;
    // The track was styled by writing its fields, so its images are rebuilt once after the last of
    // them is set.
    centredText->track().rebuild();
    centredText->setValue(-5);
    centredText->thumbTextLabel().setText("-5.0 dB");
    panel->addSubview(centredText);

    // Gives the vertical sliders' animated values time to settle before the picture is taken.
    TestSupport::advance(0.5);
    const auto folder = TestSupport::screenshotFolder();
    ASSERT_TRUE(renderToPNG(*panel, folder / "ov-sliders.png", 2));
}

} // namespace
