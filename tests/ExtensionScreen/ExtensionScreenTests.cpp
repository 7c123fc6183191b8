// The plug-in's screen classes under the offscreen platform: the paging base's placeholder,
// parallax, page across a resize and rotation, the frequency prompt, the thumb slider, the
// parameters the screen mirrors, and renders of the screen with the placeholder and with pages.
#include "Velmora_Pro_Extension/UI/AudioUnitViewController.h"
#include "Velmora_Pro_Extension/UI/ExtensionBundle.h"
#include "Velmora_Pro_Extension/UI/ExtensionEffectView.h"
#include "Velmora_Pro_Extension/UI/ExtensionParallaxViewController.h"
#include "Velmora_Pro_Extension/UI/ThumbTextSlider.h"

#include "AudioToolbox/AudioUnit/AUParameterMirror.h"
#include "Foundation/Log.h"
#include "MasteringFrontEnd/CustomEffect/FrequencyPrompt.h"
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"
#include "MasteringModel/Parameters/MasteringParameters.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Views/UIWindow.h"

#include "support/BuildPaths.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace UIKit;
using namespace VelmoraExtension;
using AudioToolbox::AUParameterMirror;
using TestSupport::advance;
using namespace OVBasePackage;

namespace {

// The paging base with a plain interface: both scroll views fill the view.
class PlainPagingScreen : public ExtensionParallaxViewController {
public:
    // The base's viewDidLoad sets up the scroll views, so they must exist before it is called. The
    // background is added first and so lies behind the pages.
    void viewDidLoad() override {
        mainScrollView = std::make_shared<UIScrollView>();
        bgScrollView = std::make_shared<UIScrollView>();
        view().addSubview(bgScrollView);
        view().addSubview(mainScrollView);
        ExtensionParallaxViewController::viewDidLoad();
    }
    void viewWillLayoutSubviews() override {
        // The base must run before the frames change, because it works out the current page from
        // the old width. With page 4 at offset 1280 and a new width of 500, 1280 / 500 = 2.56
        // would be taken for page 3.
        ExtensionParallaxViewController::viewWillLayoutSubviews();
        const CGRect b = view().bounds();
        mainScrollView->setFrame(b);
        bgScrollView->setFrame(b);
    }
};

// Shows the plain paging screen in a 320 by 480 window and collects the log's lines, since the
// base reports its layout passes and the end of a rotation there.
class ExtensionPaging : public ::testing::Test {
protected:
    ExtensionPaging() {
        // Set before the screen is shown, so that the lines of its first layout are kept too.
        Foundation::setLogSink([this](std::string_view line) { log.emplace_back(line); });
        UIViewController::setRootViewController(*window, screen);
        window->layoutIfNeeded();
    }
    // The sink writes into this fixture's `log`, so it is removed before the members are
    // destroyed.
    ~ExtensionPaging() override { Foundation::setLogSink(nullptr); }
    UIScrollView& pages() { return *screen->mainScrollView; }
    // Gives the paging view `count` pages as wide as it is.
    void givePages(int count) {
        // The width is known only after the constructor's layout. The content keeps this size when
        // the window is resized, unless the screen changes it.
        const CGFloat width = pages().bounds().size.width;
        pages().setContentSize({width * count, pages().bounds().size.height});
    }
    std::shared_ptr<UIAlertController> alert() {
        // Null when nothing is presented or when what is presented is no alert, so tests use it to
        // check that a prompt has closed as well.
        return std::dynamic_pointer_cast<UIAlertController>(screen->presentedViewController());
    }

    TestSupport::TestRuntime runtime;
    std::vector<std::string> log;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 480});
    std::shared_ptr<PlainPagingScreen> screen = std::make_shared<PlainPagingScreen>();
};

TEST_F(ExtensionPaging, LoadingLeavesAPagingPlaceholderWithoutIndicators) {
    // Until real pages are added, one subview of 3000 by 300 stands in for them, and the content
    // has the same size.
    ASSERT_EQ(pages().subviews().size(), 1u);
    EXPECT_EQ(pages().subviews().front()->frame(), (CGRect{0, 0, 3000, 300}));
    EXPECT_EQ(pages().contentSize(), (CGSize{3000, 300}));
    EXPECT_TRUE(pages().isPagingEnabled);
    EXPECT_FALSE(pages().showsHorizontalScrollIndicator);
    EXPECT_FALSE(pages().showsVerticalScrollIndicator);
}

TEST_F(ExtensionPaging, TheBackgroundKeepsOneMarginAtEachEnd) {
    // 18 pages of 320 points, a root view 320 wide (margin 64), a background 1000 wide.
    givePages(18);
    screen->bgScrollView->setContentSize({1000, 480});
    // The pages can scroll 17 x 320 = 5440 points. Over that way the background goes from 64 to
    // 1000 - 320 - 64 = 616, a travel of 552. One page on, at 320, it has moved 552 / 17, about
    // 32.5, and stands near 96.5.
    const struct {
        CGFloat offset;
        CGFloat background;
    } cases[] = {{0, 64}, {5440, 616}, {2720, 64 + 0.5 * 552}, {320, 64 + 320.0 / 5440 * 552}};
    for (const auto& c : cases) {
        pages().setContentOffset({c.offset, 0});
        EXPECT_NEAR(screen->bgScrollView->contentOffset().x, c.background, 1e-9) << c.offset;
    }
    // Nothing to scroll: the background stays where it was.
    pages().setContentSize({320, 480});
    // The content is now as wide as the view, so the way to scroll is 0 and the share scrolled
    // would be a division by zero. The expected place is that of the last case above, offset 320.
    pages().setContentOffset({0, 0});
    EXPECT_NEAR(screen->bgScrollView->contentOffset().x, 64 + 320.0 / 5440 * 552, 1e-9);
}

TEST_F(ExtensionPaging, ThePageIsTheOffsetOverTheWidthRoundedAndLogged) {
    givePages(5);
    // The halfway point belongs to the next page: 1.49 is page 1 and 1.5 is page 2.
    const struct {
        CGFloat pages;
        long page;
    } cases[] = {{1.49, 1}, {1.5, 2}, {0, 0}, {3.7, 4}};
    for (const auto& c : cases) {
        pages().setContentOffset({320 * c.pages, 0});
        // Both the window and its root view are marked, so that the pass below runs the
        // controller's layout methods even though no size has changed.
        window->setNeedsLayout();
        window->rootView()->setNeedsLayout();
        window->layoutIfNeeded();
        EXPECT_EQ(screen->currentPageBeforeLayoutUpdate, c.page) << c.pages;
        EXPECT_NE(std::find(log.begin(), log.end(), "View will layout subviews " + std::to_string(c.page)),
                  log.end());
        EXPECT_NE(std::find(log.begin(), log.end(), "View did layout subviews " + std::to_string(c.page)),
                  log.end());
    }
}

TEST_F(ExtensionPaging, AResizeAndARotationKeepThePage) {
    givePages(6);
    pages().setContentOffset({320 * 4, 0});
    window->setFrame({0, 0, 500, 480});
    window->layoutIfNeeded();
    // Page 4 began at 1280 and now begins at 2000, so the offset must be moved along with the
    // width.
    EXPECT_EQ(pages().contentOffset().x, 500 * 4) << "the same page after the window grew";

    screen->willRotate(0.4);
    // A quarter of the turn has passed, and the pages must already be fading.
    advance(0.1);
    EXPECT_LT(pages().alpha(), 1);
    window->setFrame({0, 0, 700, 480});
    window->layoutIfNeeded();
    // Throws the place away in the middle of the turn. Only the page recorded by willRotate can
    // then bring the offset to 700 x 4 = 2800.
    pages().setContentOffset({0, 0});
    advance(0.4);
    EXPECT_EQ(pages().contentOffset().x, 700 * 4) << "the page recorded when the turn began";
    // The pages fade back in only after the offset has been corrected, so a further wait is needed
    // before they are fully visible.
    advance(0.4);
    EXPECT_EQ(pages().alpha(), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "Update after rotation"), log.end());
}

TEST(ExtensionFrequencyText, OnlyAWholeDecimalNumberCounts) {
    // Zero is the answer for text that is not wholly a number, including spaces at either end, a
    // decimal comma, hexadecimal and "1e40", which is too large for a float. A negative number is
    // returned as it is, so the range has to be checked separately.
    const struct {
        const char* text;
        float value;
    } cases[] = {{"1000", 1000}, {" 1000", 0}, {"1000 ", 0}, {"1e3", 1000}, {"12abc", 0},
                 {"", 0},        {"-20", -20}, {"+20", 20},  {"2.5", 2.5f}, {"2,5", 0},
                 {"nan", 0},     {"inf", 0},   {"0x10", 0},  {"1e40", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(typedFrequency(c.text), c.value) << "'" << c.text << "'";
}

TEST_F(ExtensionPaging, ThePromptAcceptsTheRangeAndComesBackAfterARefusal) {
    auto editor = PinnedBaseView::create<OVCustomEffectView>();
    // Band 3 alone gets the range 500 to 5000, the one the prompt is opened with. The others get
    // 20 to 20000, so a check against the wrong band would let 12000 through.
    for (int band = 0; band < 6; ++band)
        editor->set(2500, band == 3 ? 500 : 20, band == 3 ? 5000 : 20000, 0.8f, 0, true, band);
    std::vector<float> reported;
    editor->frequencyChangedHandler = [&](float frequency, int) { reported.push_back(frequency); };
    editor->setActivatedSlider(3);
    // Both ends of the range count as inside it: 500 and 5000 are taken, 499.9 is not. Text that
    // cannot be read is refused in the same way as a number out of range.
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"500", true}, {"5000", true},  {"1e3", true},    {"12000", false},
                 {"", false},   {" 800", false}, {"499.9", false}, {"12abc", false}};
    for (const auto& c : cases) {
        reported.clear();
        screen->showFrequencyInput(2500, 500, 5000, 3, editor);
        // Presenting and dismissing take time, so the clock is moved on after each step before the
        // presented alert is looked at.
        advance(1);
        auto prompt = alert();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->title, "Enter preferred frequency");
        EXPECT_EQ(prompt->textFields().front()->text(), "2500");
        prompt->textFields().front()->setText(c.typed);
        // The first action confirms the typed text, and the last one cancels.
        prompt->choose(prompt->actions().front());
        advance(1);
        // An accepted value is reported once and leaves no alert open, so the next case can start
        // at once.
        if (c.accepted) {
            EXPECT_FALSE(alert()) << c.typed;
            EXPECT_EQ(reported.size(), 1u) << c.typed;
            continue;
        }
        EXPECT_TRUE(reported.empty()) << c.typed;
        auto refusal = alert();
        ASSERT_TRUE(refusal) << c.typed;
        EXPECT_EQ(refusal->message(),
                  "The frequency you entered is not within the range of this slider (500 - 5000 Hz).");
        // Closing the refusal must bring the prompt back with the frequency it was opened with,
        // not with the refused text.
        refusal->choose(refusal->actions().front());
        advance(1);
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->textFields().front()->text(), "2500") << "the prompt as first opened";
        // Leaves nothing presented, as the next case needs to open its own prompt.
        alert()->choose(alert()->actions().back()); // "Cancel"
        advance(1);
    }
}

TEST_F(ExtensionPaging, ThePromptHoldsItsEditorWeakly) {
    auto editor = PinnedBaseView::create<OVCustomEffectView>();
    for (int band = 0; band < 6; ++band)
        editor->set(2500, band == 3 ? 500 : 20, band == 3 ? 5000 : 20000, 0.8f, 0, true, band);
    int reported = 0;
    editor->frequencyChangedHandler = [&](float, int) { ++reported; };
    screen->showFrequencyInput(2500, 500, 5000, 3, editor);
    advance(1);
    auto prompt = alert();
    ASSERT_TRUE(prompt);
    prompt->textFields().front()->setText("800");
    const std::weak_ptr<OVCustomEffectView> watched = editor;
    // This is the last strong reference outside the prompt, so the editor must be destroyed here
    // although the prompt is still open.
    editor.reset();
    EXPECT_TRUE(watched.expired()) << "the prompt kept its editor alive";
    // 800 is within the range, so only the missing editor can keep it from being reported. The
    // prompt must still close.
    prompt->choose(prompt->actions().front());
    advance(1);
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(alert());
}

TEST(ExtensionThumbSlider, TheLabelRidesTwentyFivePointsAboveTheThumbAsWideAsIt) {
    TestSupport::TestRuntime runtime;
    auto slider = std::make_shared<ThumbTextSlider>(CGRect{0, 0, 200, 30});
    // The label exists from the start but joins the slider only in awakeFromNib, which code that
    // makes a slider without an interface file has to call itself.
    EXPECT_EQ(slider->thumbTextLabel->superview(), nullptr) << "no label before the interface wakes it";
    slider->awakeFromNib();
    ASSERT_EQ(slider->thumbTextLabel->superview(), slider.get());
    // The label must be drawn over the slider, not under it.
    EXPECT_GT(slider->thumbTextLabel->layer().zPosition(), slider->layer().zPosition());
    // Both ends and the middle of the track, since the label's place is worked out anew from the
    // thumb at each layout.
    for (float value : {0.0f, 0.5f, 1.0f}) {
        slider->setValue(value);
        slider->thumbTextLabel->setText("100%");
        slider->layoutSubviews();
        const CGRect thumb = slider->thumbRect(slider->bounds(), slider->trackRect(slider->bounds()), value);
        // The label takes the thumb's own size and x and lies 25 points higher, so it follows the
        // thumb without any measuring of its text.
        EXPECT_EQ(slider->thumbTextLabel->frame(),
                  (CGRect{thumb.origin.x, thumb.origin.y - 25, thumb.size.width, thumb.size.height}))
            << value;
    }
    EXPECT_EQ(slider->thumbTextLabel->font().pointSize(), 10);
    EXPECT_EQ(slider->thumbTextLabel->textAlignment(), NSTextAlignment::center);
}

TEST(ExtensionParameters, HostValuesAreKeptInRangeAndOnlyEditsAreWrittenBack) {
    std::vector<std::pair<uint64_t, float>> writes, heard;
    // Each parameter is given as address, name, minimum, maximum and first value. The addresses
    // need not be consecutive, and 1 is left out here.
    AUParameterMirror mirror({{0, "selectedFilter", 0, 1000, 0}, {2, "gain", 0, 10, 1}},
                             [&](uint64_t address, float value) { writes.emplace_back(address, value); });
    const auto token =
        mirror.addObserver([&](uint64_t address, float value) { heard.emplace_back(address, value); });
    EXPECT_EQ(mirror.value(2), 1.0f);
    // A finite value out of range is accepted and moved to the nearest limit: 20 becomes 10. A
    // value that is not finite is refused and leaves the stored one alone.
    EXPECT_TRUE(mirror.receiveValue(2, 20));
    EXPECT_EQ(mirror.value(2), 10.0f);
    EXPECT_FALSE(mirror.receiveValue(2, NAN));
    EXPECT_FALSE(mirror.receiveValue(2, INFINITY));
    EXPECT_FALSE(mirror.receiveValue(7, 1)) << "no parameter at 7";
    EXPECT_EQ(mirror.value(2), 10.0f);
    EXPECT_TRUE(writes.empty()) << "a host value is never echoed";
    // setValue is the screen's side. It brings -5 to 0 and writes that, although the parameter
    // already stood at 0, so an edit is passed on even when it changes nothing.
    EXPECT_TRUE(mirror.setValue(0, -5));
    EXPECT_EQ(writes, (std::vector<std::pair<uint64_t, float>>{{0, 0.0f}}));
    // Observers hear changes from both sides, in order and already in range. The refused values
    // are not among them.
    EXPECT_EQ(heard, (std::vector<std::pair<uint64_t, float>>{{2, 10.0f}, {0, 0.0f}}));
    mirror.removeObserver(token);
    mirror.receiveValue(0, 3);
    // Still two entries: the value received after the observer was removed did not reach it.
    EXPECT_EQ(heard.size(), 2u);
}

// Shows the real screen over a mirror built from the full parameter table and stops before the
// pages are built, so that a test can look at the placeholder first.
class ExtensionScreenRender : public ::testing::Test {
protected:
    ExtensionScreenRender() {
        useExtensionBundle(TestSupport::pluginBundlesFolder() / "velmora-pro.lv2");
        std::vector<AUParameterMirror::Parameter> list;
        // A parameter's address is its position in the table, so the order of the table decides
        // which address means what.
        for (size_t a = 0; a < MasteringModel::kMasteringParameters.size(); ++a) {
            const auto& p = MasteringModel::kMasteringParameters[a];
            list.push_back({a, p.identifier, p.minimum, p.maximum, p.initialValue});
        }
        parameters = std::make_shared<AUParameterMirror>(
            list, [this](uint64_t address, float value) { writes.emplace_back(address, value); });
        UIViewController::setRootViewController(*window, screen);
        // The parameters are handed over once the screen is in its window, but before any time has
        // passed, so the pages have yet to be built from them.
        screen->setParameters(parameters);
        window->layoutIfNeeded();
    }
    TestSupport::TestRuntime runtime;
    std::vector<std::pair<uint64_t, float>> writes;
    std::shared_ptr<AUParameterMirror> parameters;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 420, 620});
    std::shared_ptr<AudioUnitProViewController> screen = std::make_shared<AudioUnitProViewController>();
};

TEST_F(ExtensionScreenRender, ThePlaceholderStandsUntilThePagesAreBuiltThenTheCardsFollowTheHost) {
    EXPECT_TRUE(screen->filterSets().empty());
    EXPECT_TRUE(
        renderToPNG(*window, TestSupport::screenshotFolder() / "plugin-screen-offscreen-placeholder.png", 2));
    // Just short of the 0.3 s the pages take. The next step reaches it.
    advance(0.29);
    EXPECT_TRUE(screen->filterSets().empty()) << "the pages come 0.3 s after the screen appears";
    advance(0.01);

    // All three values arrive before the loop runs again, so a single turn has to bring the page,
    // the intensity and the gain up to date together.
    parameters->receiveValue(0, 5);
    parameters->receiveValue(1, 3);
    parameters->receiveValue(2, 1.37f);
    advance(0);
    window->layoutIfNeeded();
    ASSERT_EQ(screen->filterSets().size(), 18u);
    EXPECT_EQ(screen->frontPage(), 5);
    // The cast gives null when the page is of another class, and the check after it then ends the
    // test before the card is used.
    auto* card = dynamic_cast<ExtensionEffectView*>(screen->mainScrollView->subviews()[5].get());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->className(), "ExtensionEffectView");
    ASSERT_TRUE(card->imageView);
    EXPECT_FALSE(card->imageView->image().isNull()) << "the picture comes from the plug-in's bundle";
    EXPECT_EQ(card->preset, 3);
    EXPECT_EQ(screen->gainSlider->thumbTextLabel->text(), "137%");
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(
        renderToPNG(*window, TestSupport::screenshotFolder() / "plugin-screen-offscreen-pages.png", 2));

    // The card wrote nothing while it followed the host. The tap is the first edit, so it must be
    // the only entry: intensity 1 at address 1.
    card->preset1Tapped(*std::make_shared<UITapGestureRecognizer>([](UIGestureRecognizer&) {}));
    EXPECT_EQ(writes, (std::vector<std::pair<uint64_t, float>>{{1, 1.0f}}));

    // The host's window grows: the same card stays in view.
    window->setFrame({0, 0, 520, 620});
    window->layoutIfNeeded();
    EXPECT_EQ(screen->frontPage(), 5);
}

} // namespace
