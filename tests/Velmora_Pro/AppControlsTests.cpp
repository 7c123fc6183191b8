/*
 * Drives two custom controls in a test window and checks a four-character code type at compile
 * time and at run time. The slider tests place a vertical slider, which wraps a turned inner
 * slider, ask the inner one where its thumb is, and drag from that point in window coordinates, so
 * layout has to come before measuring and measuring before dragging. The curve and drawing tests
 * render views to images and read single pixels back.
 */
#include "Velmora_Pro/Controls/CurveView.h"
#include "Velmora_Pro/Controls/FourCharCode.h"
#include "Velmora_Pro/Controls/VerticalSlider.h"

#include "AppWindowTest.h"

#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>
#include <cmath>

using namespace UIKit;
using namespace VelmoraPro;

namespace {

class VerticalSliderTest : public AppWindowTest {
protected:
    // Layout runs from the outside in: root, then the control, then its inner slider. The thumb's
    // place depends on the bounds this leaves behind, so a drag measured earlier could start
    // beside the thumb.
    std::shared_ptr<VerticalSlider> place(bool ascending) {
        auto slider = std::make_shared<VerticalSlider>(CGRect{180, 40, 40, 220});
        slider->setAscending(ascending);
        root->addSubview(slider);
        root->layoutIfNeeded();
        slider->layoutIfNeeded();
        slider->slider().layoutIfNeeded();
        return slider;
    }
    // The centre of the inner slider's thumb in window coordinates.
    static CGPoint thumbCenter(VerticalSlider& slider) {
        auto& inner = slider.slider();
        inner.layoutIfNeeded();
        const auto thumb = inner.thumbRect(inner.bounds(), inner.trackRect(inner.bounds()), inner.value());
        // Converting to a null view gives window coordinates and passes through the turn of the
        // inner slider, so a thumb position along its horizontal track comes out as a height in
        // the window.
        return inner.convertPointToView(thumb.center(), nullptr);
    }
};

} // namespace

TEST_F(VerticalSliderTest, DraggingTowardsTheMaximumEndRaisesTheValue) {
    // Descending: the minimum at the bottom, so dragging up raises; ascending: dragging down raises.
    for (bool ascending : {false, true}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        auto slider = place(ascending);
        const auto start = thumbCenter(*slider);
        EXPECT_NEAR(start.x, 200, 1);
        // The control covers y from 40 to 260. The thumb's centre rests a little inside the end of
        // the track, hence the tolerance of 30.
        EXPECT_NEAR(start.y, ascending ? 40 : 260, 30) << "the minimum end";
        const CGFloat direction = ascending ? 1 : -1;
        // 100 of the 220 points is about 0.45 of the way, and somewhat more once the thumb's own
        // size shortens its travel. The bounds 0.35 and 0.65 leave room for both.
        drag(start, {start.x, start.y + direction * 100});
        EXPECT_GT(slider->value(), 0.35f);
        EXPECT_LT(slider->value(), 0.65f);
        // 400 points is longer than the whole control, so this drag runs past the end and the
        // value has to stop at exactly 1.
        drag(thumbCenter(*slider), {start.x, start.y + direction * 400});
        EXPECT_FLOAT_EQ(slider->value(), 1.0f);
        slider->removeFromSuperview();
    }
}

TEST_F(VerticalSliderTest, ActionsComeFromTheInnerSliderAndPropertiesReachIt) {
    auto slider = place(false);
    slider->setMinimumValue(-12);
    slider->setMaximumValue(12);
    slider->setContinuous(false);
    slider->setMinimumTrackTintColor(UIColor::redColor());
    EXPECT_EQ(slider->slider().minimumValue(), -12);
    EXPECT_FALSE(slider->slider().isContinuous);
    EXPECT_EQ(slider->slider().minimumTrackTintColor(), UIColor::redColor());

    std::vector<const UIControl*> senders;
    int tag = 0;
    // The address of `tag` serves as the target's identity; removeTarget() below has to be given
    // the same address to find this action again.
    slider->addTarget(
        &tag, [&](UIControl& sender, const UIEvent*) { senders.push_back(&sender); },
        UIControlEventValueChanged);
    const auto start = thumbCenter(*slider);
    drag(start, {start.x, start.y - 80});
    ASSERT_EQ(senders.size(), 1u) << "not continuous: one action at the end of the drag";
    // The sender is the inner slider and not the VerticalSlider, so a handler must not cast it to
    // the outer type.
    EXPECT_EQ(senders.front(), &slider->slider());
    EXPECT_GT(slider->value(), -12);

    slider->removeTarget(&tag, UIControlEventValueChanged);
    // The slider is dragged again after the removal; the count staying at 1 shows that the action
    // is gone.
    drag(thumbCenter(*slider), {start.x, start.y - 160});
    EXPECT_EQ(senders.size(), 1u);

    // Set from code: moves without an action.
    slider->setValue(3);
    TestSupport::advance(1);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(VerticalSliderTest, NaturalSizeIsTheInnerSliderTurned) {
    auto slider = place(false);
    const auto inner = slider->slider().intrinsicContentSize();
    const auto size = slider->intrinsicContentSize();
    EXPECT_EQ(size.width, inner.height);
    EXPECT_EQ(size.height, inner.width);
    // Bounds are measured before the turn, so the 220 points of the control's height appear here
    // as the inner slider's width.
    EXPECT_EQ(slider->slider().bounds().size.width, 220) << "the inner slider runs the control's height";
}

TEST_F(AppWindowTest, CurveViewKeepsOneBandSizedToTheView) {
    auto curve = std::make_shared<CurveView>(CGRect{0, 0, 200, 100});
    curve->setBackgroundColor(UIColor(0.1, 0.2, 0.4));
    root->addSubview(curve);
    curve->layoutIfNeeded();
    // Checks the band at the view's present size. An ASSERT inside the lambda leaves the lambda
    // alone, so the test goes on to its next size after such a failure.
    auto bandFor = [&](CGFloat w, CGFloat h) {
        SCOPED_TRACE(w);
        const auto& sublayers = curve->layer().sublayers();
        ASSERT_TRUE(curve->shapeLayer);
        EXPECT_EQ(
            std::count_if(sublayers.begin(), sublayers.end(),
                          [](const auto& l) { return dynamic_cast<CAShapeLayer*>(l.get()) != nullptr; }),
            1);
        EXPECT_EQ(sublayers.front(), curve->shapeLayer) << "the lowest sublayer";
        const auto box = curve->shapeLayer->path().boundingBox();
        EXPECT_NEAR(box.minX(), 0, 0.01);
        EXPECT_NEAR(box.maxX(), w, 0.01);
        EXPECT_NEAR(box.maxY(), h, 0.01);
        EXPECT_NEAR(box.minY(), h - 40, 0.01);
        EXPECT_EQ(curve->shapeLayer->fillColor(), UIColor::whiteColor());
        const auto image = renderViewToImage(*curve, 1);
        auto white = [&](CGFloat x, CGFloat y) {
            return image.pixelColor(int(x), int(y)).blue() > 0.9 &&
                   image.pixelColor(int(x), int(y)).red() > 0.9;
        };
        // For a height of 100 the band is white at y 82 but not at 77 in the middle, and white at
        // 62 but not at 57 near the edge: its upper rim dips from 40 points at the sides to 20 in
        // the centre.
        EXPECT_TRUE(white(w / 2, h - 18));
        EXPECT_FALSE(white(w / 2, h - 23)) << "20 points high in the middle";
        EXPECT_TRUE(white(1, h - 38)) << "40 points high at the edges";
        EXPECT_FALSE(white(1, h - 43));
    };
    bandFor(200, 100);
    // The second size goes to the same view, so the count of one shape layer shows that a new
    // layout reshapes the band instead of adding another.
    curve->setFrame({0, 0, 320, 180});
    curve->layoutIfNeeded();
    bandFor(320, 180);
}

TEST(FourCharCode, CharactersFillTheBytesFromTheTop) {
    // 'a', 'a', 'c' and the space are 0x61, 0x61, 0x63 and 0x20, with the first character in the
    // highest byte. A wrong packing stops the build.
    static_assert(FourCharCode("aac ").value() == 0x61616320);
    static_assert(FourCharCode("lpcm") == 0x6C70636D);
    static_assert(FourCharCode(u"lpcm") == 0x6C70636D);
    EXPECT_EQ(FourCharCode("aac ").text(), "aac ");
    EXPECT_EQ(FourCharCode(0x6C700000).text(), "lp") << "up to the first zero byte";
    EXPECT_EQ(FourCharCode(0x41E90000).text(), "A\xC3\xA9") << "a high byte as its Latin-1 character";
    EXPECT_EQ(FourCharCode(0).text(), "");
}

TEST_F(AppWindowTest, SmallControlsDrawTogether) {
    root->setBackgroundColor(UIColor(0.09, 0.16, 0.31));
    auto curve = std::make_shared<CurveView>(CGRect{0, 0, 400, 300});
    curve->setBackgroundColor(UIColor(0.09, 0.16, 0.31));
    root->addSubview(curve);
    const std::pair<float, bool> settings[] = {{0.25f, false}, {0.6f, false}, {0.85f, false}, {0.4f, true}};
    const UIColor tints[] = {UIColor(54 / 255.0, 149 / 255.0, 1),
                             UIColor(50 / 255.0, 123 / 255.0, 246 / 255.0), UIColor(1, 0, 104 / 255.0),
                             UIColor(0, 148 / 255.0, 184 / 255.0)};
    std::vector<std::shared_ptr<VerticalSlider>> sliders;
    for (std::size_t i = 0; i < std::size(settings); ++i) {
        auto slider = std::make_shared<VerticalSlider>(CGRect{70.0 + i * 75, 24, 40, 200});
        slider->setAscending(settings[i].second);
        slider->setMinimumTrackTintColor(tints[i]);
        slider->setMaximumTrackTintColor(UIColor::white(1, 0.25));
        slider->setValue(settings[i].first);
        root->addSubview(slider);
        sliders.push_back(slider);
    }
    TestSupport::advance(1);
    window->layoutIfNeeded();
    const auto image = renderViewToImage(*window, 1);
    // The filled part of the first (descending) slider runs up from the bottom of its track.
    const auto low = image.pixelColor(90, 24 + 190);
    // The first slider spans x 70 to 110 and y 24 to 224, so (90, 214) is on its centre line, 10
    // points above the bottom. At value 0.25 the fill reaches up roughly 50 points, well past it.
    EXPECT_NEAR(low.red(), 54 / 255.0, 0.05);
    EXPECT_NEAR(low.blue(), 1.0, 0.05);
    EXPECT_TRUE(renderToPNG(*window, screenshotFolder() / "app-small-controls.png", 2));
}
