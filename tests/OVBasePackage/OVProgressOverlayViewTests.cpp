/*
 * Checks the progress card and its ring by reading views and layers while the test moves time
 * forward. The fixture puts a fresh card in a window, and tests reach its parts by layer name. An
 * update sets the texts and the arc and, if the card is hidden, starts a fade; the model value is
 * then final at once, and the value on screen has to be read from the presented layer. The last
 * test builds a ring by itself to check its geometry and its timed fill.
 */
#include "OVBasePackage/UI/Overlays/OVCircularProgressView.h"
#include "OVBasePackage/UI/Overlays/OVProgressOverlayView.h"

#include "UIKit/Controllers/UINib.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

using namespace UIKit;
using namespace OVBasePackage;
using TestSupport::advance;

namespace {

// Compares all four components with a small tolerance, so rounding in colour arithmetic does not
// count as a difference.
bool sameColor(const UIColor& a, const UIColor& b) {
    return std::abs(a.red() - b.red()) < 1e-6 && std::abs(a.green() - b.green()) < 1e-6 &&
           std::abs(a.blue() - b.blue()) < 1e-6 && std::abs(a.alpha() - b.alpha()) < 1e-6;
}

class OVProgressOverlayViewTest : public ::testing::Test {
protected:
    OVProgressOverlayViewTest()
        : window(std::make_shared<UIWindow>(CGRect{0, 0, 390, 700})), root(std::make_shared<UIView>()) {
        window->setRootView(root);
        UINib::reset(); // the card brings its own nib back
        card = PinnedBaseView::create<OVProgressOverlayView>();
        root->addSubview(card);
        card->pinEdges(*root);
        // Lays the card out now, so tests start with real frames.
        window->layoutIfNeeded();
    }

    // A part of the card's nib, by the name it has there.
    template <typename View> View& part(const std::string& name) {
        View* found = find<View>(*card, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // Searches depth first and returns the first match. A view with the right name but another
    // type gives null for its branch, and the search goes on with its siblings.
    template <typename View> static View* find(UIView& view, const std::string& name) {
        if (view.layer().name == name)
            return dynamic_cast<View*>(&view);
        for (const auto& sub : view.subviews()) {
            if (auto* found = find<View>(*sub, name))
                return found;
        }
        return nullptr;
    }
    std::string text(const std::string& name) { return part<UILabel>(name).text(); }
    // The ring's track (below) and progress arc (above).
    CAShapeLayer& ringLayer(std::size_t index) {
        // The reference cast and at() both throw, so a missing sublayer or one of another type
        // fails the test instead of being read.
        return dynamic_cast<CAShapeLayer&>(
            *part<OVCircularProgressView>("circularProgress").layer().sublayers().at(index));
    }
    // Gives the opacity at this moment of a fade, whereas alpha() gives the value the fade is
    // heading for.
    double shownAlpha() const { return card->layer().presented<double>("opacity"); }

    // Declared first, so it is set up before the views and outlives them.
    TestSupport::TestRuntime runtime;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> root;
    std::shared_ptr<OVProgressOverlayView> card;
};

TEST_F(OVProgressOverlayViewTest, StartsHiddenAndEmptyWithItsCloseButtonOff) {
    EXPECT_TRUE(card->isHidden());
    EXPECT_EQ(card->alpha(), 0);
    EXPECT_TRUE(sameColor(card->backgroundColor(), UIColor::darkGrayColor().withAlphaComponent(0.75)));
    EXPECT_EQ(text("titleLabel"), "");
    EXPECT_EQ(text("subtitleLabel"), "");
    EXPECT_EQ(text("bottomLabel"), "");
    EXPECT_EQ(text("progressLabel"), "0%");
    // The track is a full circle and the arc an empty one, which matches the "0%" text.
    EXPECT_EQ(ringLayer(0).strokeEnd(), 1);
    EXPECT_EQ(ringLayer(1).strokeEnd(), 0);
    const UIColor orange = UIColor::hex(0xEC5E32);
    EXPECT_TRUE(sameColor(ringLayer(1).strokeColor(), orange));
    EXPECT_TRUE(sameColor(ringLayer(0).strokeColor(), orange.withAlphaComponent(0.3)));
    EXPECT_FALSE(card->showCloseButton());
    EXPECT_TRUE(part<UIButton>("closeButton").isHidden());
    EXPECT_TRUE(part<UIView>("closeButtonLine").isHidden());
    EXPECT_EQ(part<UIButton>("closeButton").titleForState(UIControlStateNormal), "Close");
}

TEST_F(OVProgressOverlayViewTest, UpdatesKeepAbsentTextsClearTheBottomLineAndFadeInOnce) {
    card->updateProgress(0.25f, 5, "Transcribing", "Uploading the file", std::string("1 of 2"));
    EXPECT_FALSE(card->isHidden());
    advance(0.15);
    // The bounds are wide on purpose: they prove that a fade is under way without fixing its
    // curve.
    EXPECT_GT(shownAlpha(), 0.1);
    EXPECT_LT(shownAlpha(), 0.9);
    advance(0.2);
    EXPECT_DOUBLE_EQ(shownAlpha(), 1);
    EXPECT_EQ(text("progressLabel"), "25%");
    EXPECT_DOUBLE_EQ(ringLayer(1).strokeEnd(), 0.25);
    EXPECT_EQ(text("bottomLabel"), "1 of 2");

    // An absent title or subtitle means "keep the old one", but an absent bottom line means "clear
    // it".
    card->updateProgress(0.5f, 0, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(text("titleLabel"), "Transcribing");
    EXPECT_EQ(text("subtitleLabel"), "Uploading the file");
    EXPECT_EQ(text("bottomLabel"), "");
    EXPECT_EQ(text("progressLabel"), "50%");
    EXPECT_TRUE(card->layer().animationKeys().empty()); // already shown: no second fade
}

TEST_F(OVProgressOverlayViewTest, AnUpdateDuringTheHideFadeLeavesItHiddenUntilTheNextOne) {
    card->updateProgress(0.1f, 0, "Working", "", std::nullopt);
    // Lets the fade in finish, so that the hide starts from a fully shown card.
    advance(0.3);
    card->hide(true);
    advance(0.1);
    // Arrives 0.1 seconds into the fade out. The new percentage is taken, but the running hide
    // still wins and the card ends up hidden.
    card->updateProgress(0.2f, 0, std::nullopt, std::nullopt, std::nullopt);
    advance(0.3);
    EXPECT_TRUE(card->isHidden());
    EXPECT_EQ(card->alpha(), 0);
    EXPECT_EQ(text("progressLabel"), "20%");

    // With the hide finished, the same kind of update brings the card back.
    card->updateProgress(0.3f, 0, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(card->isHidden());
    advance(0.3);
    EXPECT_DOUBLE_EQ(shownAlpha(), 1);

    // Without animation the card is hidden by the time the call returns, so no time is advanced
    // here.
    card->hide(false);
    EXPECT_TRUE(card->isHidden());
    EXPECT_EQ(card->alpha(), 0);
}

TEST_F(OVProgressOverlayViewTest, StyleAndColoursRecolourTheirParts) {
    card->setStyle(OVProgressOverlayStyle::blackWhite);
    EXPECT_EQ(part<UIView>("container").backgroundColor(), UIColor::hex(0x061933));
    for (const char* label : {"titleLabel", "subtitleLabel", "progressLabel", "bottomLabel"}) {
        EXPECT_EQ(part<UILabel>(label).textColor(), UIColor::labelColor()) << label;
    }
    // Both styles share the container colour; what changes is the label colour, from the system's
    // label colour to plain white.
    card->setStyle(OVProgressOverlayStyle::darkBlue);
    EXPECT_EQ(part<UIView>("container").backgroundColor(), UIColor::hex(0x061933));
    for (const char* label : {"titleLabel", "subtitleLabel", "progressLabel", "bottomLabel"}) {
        EXPECT_EQ(part<UILabel>(label).textColor(), UIColor::whiteColor()) << label;
    }

    card->setProgressColor(UIColor::hex(0x327BF6));
    EXPECT_TRUE(sameColor(ringLayer(1).strokeColor(), UIColor::hex(0x327BF6)));
    // A colour set later gives the track an alpha of 0.2, not the 0.3 it starts with.
    EXPECT_TRUE(sameColor(ringLayer(0).strokeColor(), UIColor::hex(0x327BF6, 0.2)));
}

TEST_F(OVProgressOverlayViewTest, CloseButtonShowsOnRequestAndCallsTheHandler) {
    int closes = 0;
    card->closeHandler = [&] { ++closes; };
    card->setShowCloseButton(true);
    card->updateProgress(0.6f, 0, "Exporting", "", std::nullopt);
    advance(0.3);
    // Showing the button changes the layout, and its centre is converted to window coordinates
    // below, so the frames must be current before the tap.
    window->layoutIfNeeded();
    auto& close = part<UIButton>("closeButton");
    EXPECT_FALSE(close.isHidden());
    EXPECT_FALSE(part<UIView>("closeButtonLine").isHidden());
    // Tapping through the window tests that the button can be reached on the card, not just that
    // its handler is connected.
    window->tap(close.convertPointToView(close.bounds().center(), window.get()));
    EXPECT_EQ(closes, 1);

    const auto folder = TestSupport::screenshotFolder();
    card->setStyle(OVProgressOverlayStyle::darkBlue);
    // Fills in all the texts so that the picture shows the card complete.
    card->updateProgress(0.6f, 0, "Exporting", "Writing the mastered file",
                         std::string("About 20 seconds left"));
    EXPECT_TRUE(renderToPNG(*window, folder / "progress-card.png", 2));
}

TEST(OVCircularProgressViewTest, RingIsLaidOutForItsFirstFrameAndAnimatesItsArc) {
    TestSupport::TestRuntime runtime;
    OVCircularProgressView ring(CGRect{0, 0, 100, 100});
    // Stops the test here if the count is wrong, since the next line indexes the second layer.
    ASSERT_EQ(ring.layer().sublayers().size(), 2u);
    auto& progress = dynamic_cast<CAShapeLayer&>(*ring.layer().sublayers()[1]);
    EXPECT_EQ(ring.layer().cornerRadius(), 50);
    EXPECT_EQ(progress.lineWidth(), 10);
    // A circle of radius (100 − 1.5) / 2 about the centre, starting at the top.
    const CGRect box = progress.path().boundingBox();
    EXPECT_NEAR(box.midX(), 50, 0.5);
    EXPECT_NEAR(box.midY(), 50, 0.5);
    const CGPoint start = progress.path().elements().front().points[0];
    EXPECT_NEAR(start.x, 50, 1e-6);
    EXPECT_NEAR(start.y, 50 - 49.25, 1e-6);

    // The path keeps its centre at 50; one computed again for the new size would have it at 100.
    ring.setFrame({0, 0, 200, 200}); // not recomputed
    EXPECT_NEAR(progress.path().boundingBox().midX(), 50, 0.5);

    ring.setProgressWithAnimation(2, 0.8);
    const CABasicAnimation* fill = progress.animationForKey("animateCircle");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->keyPath, "strokeEnd");
    // The model value jumps to the target at once, and the animation only covers the way there.
    EXPECT_DOUBLE_EQ(progress.strokeEnd(), 0.8);
    advance(1);
    // One of two seconds has passed, so the arc stands at half of 0.8.
    EXPECT_NEAR(progress.presented<double>("strokeEnd"), 0.4, 1e-6); // linear
    // Now 2.5 seconds in, past the end: the arc rests on the model value and does not fall back to
    // 0.
    advance(1.5);
    EXPECT_DOUBLE_EQ(progress.presented<double>("strokeEnd"), 0.8);
}

} // namespace
