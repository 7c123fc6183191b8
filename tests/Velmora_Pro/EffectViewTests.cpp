/*
 * Drives an effect card in a test window through its own outlets and through simulated touches,
 * then reads the outcome from its frames, pixels and constraints. The fixture builds and lays out
 * the card, and it records the numbers the card's handler reports. Thumbnail state is judged by
 * comparing image pixels with the "on" and "off" pictures, so a test checks what is drawn as well
 * as the stored preset. The last test moves the card into a paged controller to check the refit
 * from there.
 */
#include "MasteringFrontEnd/Cards/EffectView.h"
#include "Velmora_Pro/Paging/ParallaxViewController.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Events/UILongPressGestureRecognizer.h"
#include "UIKit/Views/ToolTip.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace UIKit;
using namespace OVBasePackage;
using namespace VelmoraPro;
using TestSupport::advance;

namespace {

UIImage plainImage(CGSize size, const UIColor& color) {
    return UIGraphicsImageRenderer(size, 1).image([&](CGContext& c) {
        c.setFillColor(color);
        c.fill({0, 0, size.width, size.height});
    });
}

// A card filling a phone-wide window. The thumbnails' pictures "on" and "off" are the bundle's,
// else stand-ins of two colours; they are told apart by their pixels.
class EffectViewTest : public ::testing::Test {
protected:
    EffectViewTest() : window(std::make_shared<UIWindow>(CGRect{0, 0, 390, 320})) {
        UIImage::registerNamed("on", plainImage({30, 30}, UIColor::systemGreenColor()));
        UIImage::registerNamed("off", plainImage({30, 30}, UIColor::darkGrayColor()));
        // Read back through the lookup, not taken from the images just registered, so that lit()
        // compares with whichever pictures the lookup yields. If the two were equal, lit() would
        // count every thumbnail as on.
        onPixels = imageNamed("on", Foundation::Bundle::main()).pngData();
        offPixels = imageNamed("off", Foundation::Bundle::main()).pngData();
        EXPECT_NE(onPixels, offPixels);
        auto root = std::make_shared<UIView>();
        window->setRootView(root);
        card = PinnedBaseView::create<EffectView>();
        root->addSubview(card);
        card->pinEdges(*root);
        card->presetChangeHandler = [this](int n) { reported.push_back(n); };
        // The tests aim at view centres, which mean nothing until the constraints have given the
        // views their frames.
        window->layoutIfNeeded();
    }

    // Which thumbnails show "on", as 1 to 3.
    std::vector<int> lit() const {
        std::vector<int> numbers;
        const std::shared_ptr<UIImageView> thumbnails[] = {card->preset1Image, card->preset2Image,
                                                           card->preset3Image};
        for (int n = 1; n <= 3; ++n) {
            const auto pixels = thumbnails[n - 1]->image().pngData();
            // A thumbnail showing neither picture fails here; otherwise it would pass silently as
            // one that is off.
            EXPECT_TRUE(pixels == onPixels || pixels == offPixels) << n;
            if (pixels == onPixels)
                numbers.push_back(n);
        }
        return numbers;
    }
    void tap(const UIView& view) {
        // The point is converted because the touch enters at the window, in window coordinates,
        // and has to find its way to the view.
        window->tap(view.convertPointToView(view.bounds().center(), window.get()));
    }

    // Must stay the first member: members are built in order and destroyed in reverse, so the
    // runtime exists before the window and card and outlives them.
    TestSupport::TestRuntime runtime;
    std::vector<std::uint8_t> onPixels, offPixels;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<EffectView> card;
    std::vector<int> reported;
};

TEST_F(EffectViewTest, FreshCardLightsIntensityTwo) {
    ASSERT_TRUE(card->view());
    ASSERT_TRUE(card->imageView && card->titleLabel && card->presetContainer && card->imageHeight &&
                card->imageAspect);
    ASSERT_TRUE(card->preset1Image && card->preset2Image && card->preset3Image);
    EXPECT_EQ(card->preset, 2);
    card->updatePresetImages();
    EXPECT_EQ(lit(), std::vector<int>{2});
    card->preset = 3;
    card->updatePresetImages();
    EXPECT_EQ(lit(), std::vector<int>{3});
    EXPECT_TRUE(reported.empty()); // the owner's changes are not reported back

    // The pointer resting on a thumbnail names its intensity and whether it is the selected one.
    const std::pair<const UIImageView*, std::string> tips[] = {
        {card->preset1Image.get(), "Intensity 1: light"},
        {card->preset2Image.get(), "Intensity 2: medium"},
        {card->preset3Image.get(), "Intensity 3: strong (selected)"},
    };
    // The preset is still 3 here, so only the third text ends in "(selected)". Converting to a
    // null view gives window coordinates. A missing tip becomes "no tip", which fails as a
    // readable mismatch and not as a null dereference.
    for (const auto& [thumbnail, text] : tips) {
        const auto tip =
            toolTipAt(*window, thumbnail->convertPointToView(thumbnail->bounds().center(), nullptr));
        EXPECT_EQ(tip ? tip->text : "no tip", text);
    }
}

TEST_F(EffectViewTest, TappingAThumbnailSelectsAndReportsItsIntensityEveryTime) {
    card->updatePresetImages();
    const std::shared_ptr<UIImageView> thumbnails[] = {card->preset1Image, card->preset2Image,
                                                       card->preset3Image};
    // The second 3 taps the thumbnail already selected: nothing changes on the card, yet the tap
    // must be reported again.
    for (int n : {1, 3, 3, 2}) {
        tap(*thumbnails[n - 1]);
        advance(1);
        EXPECT_EQ(card->preset, n);
        EXPECT_EQ(lit(), std::vector<int>{n});
    }
    EXPECT_EQ(reported, (std::vector<int>{1, 3, 3, 2}));
}

TEST_F(EffectViewTest, PictureKeepsItsProportionsAndTakesALongPress) {
    card->imageView->setImage(plainImage({300, 100}, UIColor::systemBlueColor()));
    int presses = 0;
    // Counts only the began state, since the recognizer calls its handler again when the press
    // ends.
    auto press = std::make_shared<UILongPressGestureRecognizer>([&](UIGestureRecognizer& r) {
        if (r.state() == UIGestureRecognizerState::began)
            ++presses;
    });
    press->minimumPressDuration = 0.25;
    card->imageView->addGestureRecognizer(press);
    // No layout pass is asked for between this call and the frames read below, so the new
    // proportions must already show in them.
    card->updateImageAspect();

    // The 300 by 100 picture gives a ratio of 3. With margins of 16 in a width of 390 it is 358
    // wide, hence about 119.3 high.
    const CGRect picture = card->imageView->frame();
    ASSERT_GT(picture.size.height, 0);
    EXPECT_NEAR(picture.size.width / picture.size.height, 3.0, 1e-9);
    // Too wide for the height the card leaves it: as wide as the card allows, in the middle.
    EXPECT_NEAR(picture.minX(), 16, 1e-9);
    EXPECT_NEAR(picture.maxX(), 390 - 16, 1e-9);
    const CGRect strip = card->presetContainer->frame();
    EXPECT_GT(card->titleLabel->frame().minY(), 40);
    // The slack above the title, beyond its margin of 10, equals the slack below the strip, beyond
    // its margin of 12. A title at 60 leaves 50, so the strip must end at 258.
    EXPECT_NEAR(card->titleLabel->frame().minY() - 10, 320 - strip.maxY() - 12,
                1e-9); // the nib's own margins
    EXPECT_TRUE(card->imageView->isUserInteractionEnabled());
    EXPECT_EQ(card->imageAspect->multiplier(), 3.0);
    EXPECT_EQ(card->imageAspect->holder(), card->imageView.get());

    const CGPoint centre =
        card->imageView->convertPointToView(card->imageView->bounds().center(), window.get());
    // Held for 0.3 against a minimum of 0.25, so the press begins before the touch ends.
    window->sendTouch(UITouchPhase::began, centre);
    advance(0.3);
    window->sendTouch(UITouchPhase::ended, centre);
    EXPECT_EQ(presses, 1);
}

// An image without height has no ratio to divide out, so the existing constraint must stay: the
// same object, still active.
TEST_F(EffectViewTest, PictureWithoutHeightKeepsTheAspectItHad) {
    const auto before = card->imageAspect;
    card->imageView->setImage(UIImage::empty());
    card->updateImageAspect();
    EXPECT_EQ(card->imageAspect, before);
    EXPECT_TRUE(card->imageAspect->isActive());
}

// The paged base refits every card among its pages and skips the other pages.
class RefitScreen : public ParallaxViewController {
public:
    // Names UIViewController's version, bypassing whatever the direct base does in loadView, and
    // supplies both scroll views by hand.
    void loadView() override {
        UIViewController::loadView();
        bgScrollView = std::make_shared<UIScrollView>(CGRect{0, 0, 390, 320});
        mainScrollView = std::make_shared<UIScrollView>(CGRect{0, 0, 390, 320});
        view().addSubview(bgScrollView);
        view().addSubview(mainScrollView);
    }
};

TEST_F(EffectViewTest, PagedBaseRefitsTheCardsAmongItsPages) {
    auto screen = std::make_shared<RefitScreen>();
    screen->loadViewIfNeeded();
    card->removeFromSuperview();
    card->imageView->setImage(plainImage({200, 100}, UIColor::systemBlueColor()));
    auto other = std::make_shared<UIView>();
    // The plain view goes in ahead of the card, so the refit has to pass over a page that is no
    // card before it reaches the one whose ratio becomes 200 / 100 = 2.
    screen->mainScrollView->addSubview(other);
    screen->mainScrollView->addSubview(card);
    screen->updateContentViews();
    EXPECT_EQ(card->imageAspect->multiplier(), 2.0);
    EXPECT_TRUE(card->imageView->isUserInteractionEnabled());
}

} // namespace
