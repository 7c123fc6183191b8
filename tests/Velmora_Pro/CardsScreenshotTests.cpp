// Pictures of the preset cards, the paged row and the stereo meter, for a person to look at.
#include "MasteringFrontEnd/Cards/EffectView.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "Velmora_Pro/Meter/VolumeMeterView.h"

#include "Foundation/Log.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"

#include "PagedScreen.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace UIKit;
using namespace OVBasePackage;
using namespace VelmoraPro;

namespace {

// The studio backdrop behind the pages: a deep blue-grey wash, lighter at the top, with a soft
// glow that drifts by as the background scrolls.
class Backdrop : public UIView {
public:
    using UIView::UIView;
    void draw(const CGRect&) override {
        auto* c = UIGraphicsGetCurrentContext();
        const CGRect b = bounds();
        c->drawLinearGradient({{UIColor::hex(0x20252f), 0}, {UIColor::hex(0x0d0f14), 1}}, {0, 0},
                              {0, b.size.height});
        // The glows sit at 15, 40, 65 and 90 percent of the width, alternating between 30 and 75
        // percent of the height. Their outer stop is the same blue at zero alpha, so each fades
        // out without a visible rim.
        for (int i = 0; i < 4; ++i) {
            const CGPoint centre{b.size.width * (0.15 + 0.25 * i), b.size.height * (i % 2 ? 0.75 : 0.3)};
            c->drawRadialGradient({{UIColor::hex(0x3a6ea5, 0.22), 0}, {UIColor::hex(0x3a6ea5, 0), 1}}, centre,
                                  b.size.height * 0.9);
        }
    }
};

// Three preset cards on the pages of a paged screen, filled as the main screen fills them.
class CardRow : public PagedScreen {
public:
    CardRow() : PagedScreen(3, 1.8) {}
    void loadView() override {
        // Runs first because the backdrop is added to `bgScrollView`, which belongs to the base
        // class.
        PagedScreen::loadView();
        backdrop = std::make_shared<Backdrop>();
        bgScrollView->addSubview(backdrop);
    }
    void viewDidLoad() override {
        // Calls the `ParallaxViewController` version directly and so bypasses any `PagedScreen`
        // step, since the cards below take the place of the pages.
        ParallaxViewController::viewDidLoad();
        // Walks over a copy of the list, because removing a page changes the scroll view's own
        // list during the loop.
        for (const auto& page : std::vector(mainScrollView->subviews()))
            page->removeFromSuperview();
        const auto filters = MasteringModel::FilterConstructor::buildFilters();
        UIView* left = nullptr;
        // Starts at 1, leaving out the first filter, and needs at least four filters. The card's
        // preset number is the filter's index.
        for (int i = 1; i <= 3; ++i) {
            auto card = PinnedBaseView::create<EffectView>();
            card->titleLabel->setText(filters[i]->title);
            card->imageView->setImage(imageNamed(filters[i]->image, Foundation::Bundle::main()));
            card->preset = i;
            card->updatePresetImages();
            mainScrollView->addSubview(card);
            // Each card is as large as the scroll view and starts where the previous one ends. In
            // a scroll view 390 points wide, the cards begin at 0, 390 and 780.
            NSLayoutConstraint::activate({
                card->widthAnchor().constraintEqualTo(mainScrollView->widthAnchor()),
                card->heightAnchor().constraintEqualTo(mainScrollView->heightAnchor()),
                card->topAnchor().constraintEqualTo(mainScrollView->topAnchor()),
                left ? card->leadingAnchor().constraintEqualTo(left->trailingAnchor())
                     : card->leadingAnchor().constraintEqualTo(mainScrollView->leadingAnchor()),
            });
            // A plain pointer is enough here, as `cards` keeps the card alive.
            left = card.get();
            cards.push_back(card);
        }
    }
    void viewDidLayoutSubviews() override {
        const CGSize size = mainScrollView->bounds().size;
        // The backdrop has no constraints, so its frame is renewed on every layout pass from the
        // current page size, before the base class does its own layout.
        backdrop->setFrame({0, 0, size.width * backgroundWidths, size.height});
        PagedScreen::viewDidLayoutSubviews();
    }

    std::shared_ptr<Backdrop> backdrop;
    std::vector<std::shared_ptr<EffectView>> cards;
};

// The runtime is a member, so every test gets a fresh one that outlives the window and views
// created in the test body.
class CardsScreenshotTest : public ::testing::Test {
protected:
    TestSupport::TestRuntime runtime;
};

TEST_F(CardsScreenshotTest, PagedRowOfThreeCards) {
    // The pages' size on a phone-sized main screen.
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 390, 400});
    auto screen = std::make_shared<CardRow>();
    UIViewController::setRootViewController(*window, screen);
    // The first pass gives the views their sizes, `updateContentViews` then works with those
    // sizes, and the second pass settles whatever it changed.
    window->layoutIfNeeded();
    screen->updateContentViews();
    window->layoutIfNeeded();
    ASSERT_EQ(screen->cards.size(), 3u);

    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "preset-card.png", 2));

    // The three pages side by side, as the row pages through them, and a moment between two pages.
    const CGFloat width = window->bounds().size.width, height = window->bounds().size.height;
    std::vector<UIImage> pages;
    for (int page = 0; page < 3; ++page) {
        // Each page is rendered right after the offset changes, so the images hold the offsets 0,
        // 390 and 780.
        screen->mainScrollView->setContentOffset({width * page, 0});
        pages.push_back(renderViewToImage(*window, 2));
    }
    const CGFloat gap = 6;
    // Three pages and two gaps make 3 * 390 + 2 * 6 = 1182 points. The pages start at 0, 396 and
    // 792, and the black fill shows through as the dividers.
    const UIImage row = UIGraphicsImageRenderer({3 * width + 2 * gap, height}, 2).image([&](CGContext& c) {
        c.setFillColor(UIColor::blackColor());
        c.fill({0, 0, 3 * width + 2 * gap, height});
        for (int page = 0; page < 3; ++page)
            c.drawImage(pages[page], {page * (width + gap), 0, width, height});
    });
    EXPECT_TRUE(row.writePNG(TestSupport::screenshotFolder() / "preset-card-row.png"));
    // At 0.55 of a page the offset is 214.5 points, so slightly more of the second card shows than
    // of the first.
    screen->mainScrollView->setContentOffset({width * 0.55, 0});
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "preset-card-row-scrolling.png", 2));
}

TEST_F(CardsScreenshotTest, MeterAtSeveralLevels) {
    // Left and right levels for each meter, from silence upwards. The louder side changes between
    // pairs, so swapped channels would show in the picture.
    const double levels[][2] = {{0, 0}, {0.05, 0.04}, {0.1, 0.12}, {0.2, 0.17}, {0.26, 0.3}, {0.34, 0.4}};
    constexpr CGFloat meterWidth = 26, meterHeight = 150, pitch = 64;
    // Six columns of 64 points and a margin of 8 give a width of 392. The extra 56 points of
    // height hold the 16 above the meters and the captions below.
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, pitch * std::size(levels) + 8, meterHeight + 56});
    auto root = std::make_shared<Backdrop>();
    window->setRootView(root);
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        auto meter = PinnedBaseView::create<VolumeMeterView>();
        root->addSubview(meter);
        // Centres the meter over its caption, which is 56 points wide: (64 - 8 - 26) / 2 = 15, so
        // the first meter starts at 23 and both have their middle at 36.
        const CGFloat x = 8 + pitch * i + (pitch - 8 - meterWidth) / 2;
        NSLayoutConstraint::activate({
            meter->leadingAnchor().constraintEqualTo(root->leadingAnchor(), x),
            meter->topAnchor().constraintEqualTo(root->topAnchor(), 16),
            meter->widthAnchor().constraintEqualToConstant(meterWidth),
            meter->heightAnchor().constraintEqualToConstant(meterHeight),
        });
        meter->setLeftVolume(levels[i][0]);
        meter->setRightVolume(levels[i][1]);
        // The meter ends at 16 + 150 = 166 and the caption starts at 176, leaving 10 points
        // between them.
        auto caption = std::make_shared<UILabel>(CGRect{8 + pitch * i, meterHeight + 26, pitch - 8, 18});
        caption->setText(Foundation::stringWithFormat("%.2f / %.2f", levels[i][0], levels[i][1]));
        caption->setFont(UIFont::monospacedDigitSystemFont(10));
        caption->setTextColor(UIColor::white(1, 0.7));
        caption->setTextAlignment(NSTextAlignment::center);
        root->addSubview(caption);
    }
    // The captions have fixed frames, but the meters get theirs from constraints, so a layout pass
    // has to come before the rendering.
    window->layoutIfNeeded();
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "stereo-meter-levels.png", 2));
}

} // namespace
