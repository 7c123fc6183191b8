/*
 * Builds the main screen's view tree and places it by hand for the current window size. loadView
 * creates the views, sets their look and connects their events to the controller's methods, but
 * leaves the frames empty. viewDidLayoutSubviews then computes the frames anew on each pass,
 * working up from the bottom edge: transport, waveform, effects, and the cards in what remains.
 * Both methods must agree on which view is whose child, because a child's frame is in its parent's
 * coordinates.
 */
#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "Velmora_Pro/MainScreen/MainScreenStyle.h"
#include "Velmora_Pro/Meter/VolumeMeterView.h"
#include "Velmora_Pro/Palette/UIColorPL.h"
#include "WaveformKit/WaveformPlotView.h"

#include <algorithm>

using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {

// The height the cards need for the equaliser's band strips to stay whole and apart with its
// frequency drawer open.
constexpr CGFloat editorCardHeight = 340;
// Windows shorter than this lay the transport out in two rows of this height.
constexpr CGFloat compactToolbarBelow = 700;
// Room for the progress slider, which ends at 34, and the play button, which runs from 38 to 94.
constexpr CGFloat compactToolbarHeight = 100;

// Digits of equal width keep a running time from shifting sideways as it counts.
std::shared_ptr<UILabel> label(const std::string& text, CGFloat size, const UIColor& color,
                               NSTextAlignment alignment = NSTextAlignment::left) {
    auto l = std::make_shared<UILabel>(CGRect{});
    l->setText(text);
    l->setFont(UIFont::monospacedDigitSystemFont(size, UIFont::Weight::medium));
    l->setTextColor(color);
    l->setTextAlignment(alignment);
    return l;
}

// Sets the shared look only; the caller connects the action and adds the indicator image.
std::shared_ptr<UIButton> effectButton(const std::string& title) {
    auto button = std::make_shared<UIButton>();
    button->setTitle(title);
    button->setTitleColor(UIColor::whiteColor());
    button->titleLabel().setFont(UIFont::systemFont(14, UIFont::Weight::semibold));
    button->setBackgroundColor(MainScreenStyle::surfaceColor());
    button->layer().setCornerRadius(12);
    return button;
}

} // namespace

void MainViewController::loadView() {
    UIViewController::loadView(); // the controller's own root view, which reports its layouts
    auto root = viewPointer();
    // A starting size only: the layout pass reads the view's actual bounds.
    root->setFrame({{0, 0}, {390, 844}});
    root->setBackgroundColor(MainScreenStyle::backgroundColor());
    // Views added later lie above earlier ones, so the order of the calls below is the stacking
    // order; the tutorial comes last to cover the rest. The view is returned so that it can be
    // stored in its member on the same line.
    const auto add = [&root](auto view) {
        root->addSubview(view);
        return view;
    };
    // Connects a member function without parameters to a control's events. The closure holds a
    // plain this, so the controller has to outlive its controls.
    const auto action = [this](UIControl& control, std::uint32_t events,
                               void (MainViewController::*member)()) {
        control.addAction([this, member](UIControl&, const UIEvent*) { (this->*member)(); }, events);
    };

    bgScrollView = add(std::make_shared<UIScrollView>(CGRect{}));
    // Lies behind mainScrollView with the same frame and must not take touches of its own.
    bgScrollView->setUserInteractionEnabled(false);
    mainScrollView = add(std::make_shared<UIScrollView>(CGRect{}));

    menuButton = add(std::make_shared<UIButton>());
    exportButton = add(std::make_shared<UIButton>());
    restartButton = add(std::make_shared<UIButton>());
    songLabel = add(label("", 16, UIColor::whiteColor(), NSTextAlignment::center));
    songLabel->setFont(UIFont::systemFont(16, UIFont::Weight::semibold));
    // Cutting in the middle keeps both the start of a long file name and its extension readable.
    songLabel->setLineBreakMode(NSLineBreakMode::byTruncatingMiddle);
    action(*menuButton, UIControlEventTouchUpInside, &MainViewController::menuTapped);
    action(*exportButton, UIControlEventTouchUpInside, &MainViewController::exportTapped);
    // Whatever its name suggests, this button opens the import, the same action as a tap on the
    // hint.
    action(*restartButton, UIControlEventTouchUpInside, &MainViewController::importTapped);
    exportButton->setHidden(true);
    restartButton->setHidden(true);

    previousButton = add(std::make_shared<UIButton>());
    nextButton = add(std::make_shared<UIButton>());
    for (auto* b : {previousButton.get(), nextButton.get()}) {
        b->setTitleColor(UIColor::whiteColor());
        b->titleLabel().setFont(UIFont::boldSystemFont(28));
    }
    previousButton->setTitle("‹");
    nextButton->setTitle("›");
    action(*previousButton, UIControlEventTouchUpInside, &MainViewController::previousTapped);
    action(*nextButton, UIControlEventTouchUpInside, &MainViewController::nextTapped);

    presetReverbButton = add(effectButton("Preset\nReverb"));
    customReverbButton = add(effectButton("Custom\nReverb"));
    customDelayButton = add(effectButton("Delay"));
    action(*presetReverbButton, UIControlEventTouchUpInside, &MainViewController::presetReverbTapped);
    action(*customReverbButton, UIControlEventTouchUpInside, &MainViewController::customReverbTapped);
    action(*customDelayButton, UIControlEventTouchUpInside, &MainViewController::customDelayTapped);
    // The indicators are children of their buttons, so they move with them and are placed in
    // button coordinates.
    presetReverbImage = std::make_shared<UIImageView>(CGRect{});
    customReverbImage = std::make_shared<UIImageView>(CGRect{});
    customDelayImage = std::make_shared<UIImageView>(CGRect{});
    presetReverbButton->addSubview(presetReverbImage);
    customReverbButton->addSubview(customReverbImage);
    customDelayButton->addSubview(customDelayImage);

    waveFormBar = add(std::make_shared<UIView>());
    waveFormBar->setBackgroundColor(MainScreenStyle::surfaceColor());
    waveFormBar->layer().setCornerRadius(14);
    // Keeps the plot from drawing over the rounded corners.
    waveFormBar->setClipsToBounds(true);
    // Invisible until fileChanged fades it in; clearFileViews sets it back to 0.
    waveFormBar->setAlpha(0);
    plot = std::make_shared<WaveformKit::WaveformPlotView>();
    plot->setColor(UIColorPL::navigationBackgroundColor());
    plot->setShouldCenterYAxis(true);
    waveFormBar->addSubview(plot);

    toolbar = add(std::make_shared<UIView>());
    toolbar->setBackgroundColor(MainScreenStyle::toolbarColor());
    toolbar->layer().setCornerRadius(20);
    // Serves as the stored height of the two-part transport: viewDidLayoutSubviews reads its
    // constant and sets the frame itself, so a new height belongs here.
    toolbarHeightConstraint = toolbar->heightAnchor().constraintEqualToConstant(190);
    progressLabel = label("00:00", 13, MainScreenStyle::secondaryTextColor());
    durationLabel = label("00:00", 13, MainScreenStyle::secondaryTextColor(), NSTextAlignment::right);
    progressSlider = std::make_shared<UISlider>(CGRect{});
    progressSlider->setMinimumTrackTintColor(UIColorPL::navigationBackgroundColor());
    progressSlider->setMaximumTrackTintColor(UIColor::white(1, 0.15));
    progressSlider->setThumbTintColor(UIColor::whiteColor());
    progressSlider->addAction([this](UIControl&, const UIEvent*) { sliderValueChanged(); },
                              UIControlEventValueChanged);
    progressSlider->addAction([this](UIControl&, const UIEvent*) { sliderStartDrag(); },
                              UIControlEventTouchDown);
    // Touch down starts a drag, and all three ways a touch can end must stop it; without the
    // cancel event an interrupted drag would stay open.
    progressSlider->addAction([this](UIControl&, const UIEvent*) { sliderStopDrag(); },
                              UIControlEventTouchUpInside | UIControlEventTouchUpOutside |
                                  UIControlEventTouchCancel);
    playPauseButton = std::make_shared<UIButton>();
    playPauseButton->setBackgroundColor(UIColorPL::navigationBackgroundColor());
    // Half of the 56-point side the layout gives the button, which makes it a circle.
    playPauseButton->layer().setCornerRadius(28);
    action(*playPauseButton, UIControlEventTouchUpInside, &MainViewController::togglePlayPause);
    bypassButton = std::make_shared<UIButton>();
    bypassButton->setTitle("Bypass");
    bypassButton->toolTip = "Hold to hear the recording without mastering";
    bypassButton->titleLabel().setFont(UIFont::systemFont(14, UIFont::Weight::semibold));
    bypassButton->layer().setCornerRadius(10);
    action(*bypassButton, UIControlEventTouchDown, &MainViewController::bypassPressed);
    // Every way a hold can end gives the processing back, a cancelled touch too.
    action(*bypassButton,
           UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel,
           &MainViewController::bypassReleased);
    volumeMeter = PinnedBaseView::create<VolumeMeterView>();
    minVolumeImage = std::make_shared<UIImageView>(CGRect{});
    maxVolumeImage = std::make_shared<UIImageView>(CGRect{});
    for (auto* icon : {minVolumeImage.get(), maxVolumeImage.get()})
        icon->setContentMode(UIViewContentMode::scaleAspectFit);
    gainSlider = std::make_shared<ThumbTextSlider>();
    gainSlider->setMinimumTrackTintColor(UIColorPL::navigationBackgroundColor());
    gainSlider->setMaximumTrackTintColor(UIColor::white(1, 0.15));
    gainSlider->thumbTextLabel().setTextColor(UIColor::whiteColor());
    gainSlider->thumbTextLabel().setFont(UIFont::monospacedDigitSystemFont(12, UIFont::Weight::semibold));
    gainSlider->addAction([this](UIControl&, const UIEvent*) { gainSliderChanged(); },
                          UIControlEventValueChanged);
    // These are children of the toolbar, so their frames are measured from its corner and not from
    // the window's.
    for (const auto& v : std::vector<std::shared_ptr<UIView>>{progressLabel, progressSlider, durationLabel,
                                                              bypassButton, playPauseButton, volumeMeter,
                                                              minVolumeImage, gainSlider, maxVolumeImage})
        toolbar->addSubview(v);

    importTutorialView = add(std::make_shared<UIView>());
    importTutorialView->setBackgroundColor(UIColorPL::navigationBackgroundColor().withAlphaComponent(0.18));
    importTutorialView->layer().setCornerRadius(16);
    importTutorialView->layer().setBorderColor(UIColorPL::navigationBackgroundColor());
    importTutorialView->layer().setBorderWidth(1.5);
    // The hint is the way in while no file is loaded: a tap on it opens the import.
    importTutorialView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { importTapped(); }));
    auto hint = label("Click here to open an audio file, or drop one on this window", 15,
                      UIColor::whiteColor(), NSTextAlignment::center);
    hint->setFont(UIFont::systemFont(15, UIFont::Weight::medium));
    hint->setNumberOfLines(2);
    // Lets the layout find this label without a member of its own. The tutorial's advice label has
    // the same tag, which works because each is looked up from its own parent.
    hint->tag = 1;
    importTutorialView->addSubview(hint);

    audioBusWarningView = add(std::make_shared<UIView>());

    tutorialView = add(std::make_shared<UIView>());
    tutorialView->setBackgroundColor(UIColor::blackColor().withAlphaComponent(0.82));
    tutorialHeadphoneImage = std::make_shared<UIImageView>(CGRect{});
    tutorialHeadphoneImage->setContentMode(UIViewContentMode::scaleAspectFit);
    tutorialView->addSubview(tutorialHeadphoneImage);
    auto advice = label("For the best results, listen with headphones.\nScroll through the presets, "
                        "pick an intensity, and hold a picture to hear the original.",
                        17, UIColor::whiteColor(), NSTextAlignment::center);
    advice->setFont(UIFont::systemFont(17));
    // Zero lifts the limit on lines, so the text wraps as often as its width requires.
    advice->setNumberOfLines(0);
    advice->tag = 1;
    tutorialView->addSubview(advice);
    tutorialButton = std::make_shared<UIButton>();
    tutorialButton->setTitle("Got it");
    tutorialButton->setTitleColor(UIColor::whiteColor());
    tutorialButton->titleLabel().setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    tutorialButton->layer().setBorderWidth(1.5);
    // Half of the button's height of 44, for fully round ends.
    tutorialButton->layer().setCornerRadius(22);
    action(*tutorialButton, UIControlEventTouchUpInside, &MainViewController::tutorialDoneTapped);
    tutorialView->addSubview(tutorialButton);
}

// The order of the steps matters, as each position builds on the ones before. A 1200 by 900 window
// gives a 760-point column at x 220, the toolbar at y 690, a waveform 120 high at 560, effects at
// 494 and cards from 72 to 486. At 800 by 600 the toolbar is at 480, waveform and effects share
// the row at 414, and the cards end at 406.
void MainViewController::viewDidLayoutSubviews() {
    const CGSize size = view().bounds().size;
    const CGFloat W = size.width, H = size.height;
    const bool wide = W >= 700;
    const CGFloat margin = wide ? 32 : 14;
    // On a wide window the transport keeps a comfortable width, centred under the cards.
    const CGFloat columnWidth = wide ? std::min<CGFloat>(W - 2 * margin, 760) : W - 2 * margin;
    const CGFloat columnX = (W - columnWidth) / 2;

    const CGFloat top = 16, barHeight = 48;
    // The buttons reach 4 points into the margin on either side.
    menuButton->setFrame({{margin - 4, top}, {barHeight, barHeight}});
    exportButton->setFrame({{W - margin + 4 - barHeight, top}, {barHeight, barHeight}});
    restartButton->setFrame({{W - margin + 4 - 2 * barHeight - 4, top}, {barHeight, barHeight}});
    // Leaves room for one button on the left and two on the right. With W = 800 the label runs
    // from 88 to 660, and restartButton begins at 672.
    songLabel->setFrame({{margin + barHeight + 8, top}, {W - 2 * margin - 3 * barHeight - 20, barHeight}});

    // A short wide window puts the transport in two rows, gain beside play, so the cards keep
    // the height their editor needs.
    const bool compactToolbar = wide && H < compactToolbarBelow;
    // The compact height wins over the constraint; 190 stands in when there is no constraint.
    const CGFloat toolbarHeight = compactToolbar            ? compactToolbarHeight
                                  : toolbarHeightConstraint ? toolbarHeightConstraint->constant()
                                                            : 190;
    // Clear of the window's bottom edge by as much on a short window as on a tall one.
    const CGFloat toolbarY = H - toolbarHeight - (wide ? 20 : 14);
    toolbar->setFrame({{columnX, toolbarY}, {columnWidth, toolbarHeight}});
    // A short wide window gives the waveform's height to the cards, whose editor needs it most.
    const CGFloat waveHeight = compactToolbar ? 56 : wide ? std::clamp<CGFloat>(H - 720, 64, 120) : 84;
    const CGFloat gap = 10, effectsHeight = 56;
    const CGFloat cardsY = top + barHeight + 8;
    // The height the cards would get with the effects in a row of their own. At 1200 by 900 it is
    // 690 − 20 − 120 − 56 − 8 − 72 = 414, enough for the editor; at 800 by 600 it is 480 − 20 − 56
    // − 56 − 8 − 72 = 268, below 340, so the effects move.
    const CGFloat separateRowsCardsHeight = toolbarY - 2 * gap - waveHeight - effectsHeight - 8 - cardsY;
    // Shorter still, the effects move into the waveform's row at its right.
    const bool effectsBesideWaveform = wide && separateRowsCardsHeight < editorCardHeight;
    const CGFloat waveY = toolbarY - waveHeight - gap;
    const CGFloat effectWidth = effectsBesideWaveform ? 110 : (columnWidth - 2 * gap) / 3;
    // Each effect takes its width and one gap from the waveform: a 736-point column leaves 736 − 3
    // · 120 = 376, and the last button ends exactly at the column's right edge.
    const CGFloat waveWidth = effectsBesideWaveform ? columnWidth - 3 * (effectWidth + gap) : columnWidth;
    const CGFloat effectsX = effectsBesideWaveform ? columnX + waveWidth + gap : columnX;
    const CGFloat effectsY = effectsBesideWaveform ? waveY : waveY - effectsHeight - gap;
    const CGFloat effectHeight = effectsBesideWaveform ? waveHeight : effectsHeight;
    waveFormBar->setFrame({{columnX, waveY}, {waveWidth, waveHeight}});
    plot->setFrame(CGRect{{12, 10}, {waveWidth - 24, waveHeight - 20}});
    // The two arrays run in parallel: the same index must mean the same effect in both.
    UIButton* effects[] = {presetReverbButton.get(), customReverbButton.get(), customDelayButton.get()};
    UIImageView* indicators[] = {presetReverbImage.get(), customReverbImage.get(), customDelayImage.get()};
    for (int i = 0; i < 3; ++i) {
        effects[i]->setFrame(
            {{effectsX + CGFloat(i) * (effectWidth + gap), effectsY}, {effectWidth, effectHeight}});
        // A 10-point dot, 8 points in from the button's top and right edges.
        indicators[i]->setFrame({{effectWidth - 18, 8}, {10, 10}});
    }

    // The cards use the whole window width, not the column. The lower bound of 0 keeps a very
    // short window from producing a negative height.
    const CGRect cards{{0, cardsY}, {W, std::max<CGFloat>(0, effectsY - 8 - cardsY)}};
    mainScrollView->setFrame(cards);
    bgScrollView->setFrame(cards);
    // One page width per direct subview, so five pages in an 800-point window make 4000. A subview
    // that is no page would add an empty page to the scroll range.
    mainScrollView->setContentSize(
        {cards.size.width * CGFloat(mainScrollView->subviews().size()), cards.size.height});
    previousButton->setFrame({{0, cards.origin.y + cards.size.height / 2 - 30}, {36, 60}});
    nextButton->setFrame({{W - 36, cards.origin.y + cards.size.height / 2 - 30}, {36, 60}});

    // The hint stands in the waveform's place while no file is loaded.
    const CGFloat hintWidth = std::min<CGFloat>(waveWidth, 420);
    // Centred on the waveform in both directions; at 68 points it stands out 6 points above and
    // below a 56-point bar.
    importTutorialView->setFrame(
        {{columnX + (waveWidth - hintWidth) / 2, waveY + waveHeight / 2 - 34}, {hintWidth, 68}});
    importTutorialView->viewWithTag(1)->setFrame({{16, 0}, {hintWidth - 32, 68}});

    // Transport rows inside the toolbar.
    const CGFloat tw = columnWidth, pad = 18;
    progressLabel->setFrame({{pad, compactToolbar ? 8 : 14}, {56, 24}});
    durationLabel->setFrame({{tw - pad - 56, compactToolbar ? 8 : 14}, {56, 24}});
    // Sits 6 points from either time label: in a 736-point toolbar it runs from 80 to 656, between
    // labels ending at 74 and starting at 662.
    progressSlider->setFrame({{pad + 62, compactToolbar ? 6 : 12}, {tw - 2 * pad - 124, 28}});
    if (compactToolbar) {
        // Bypass, play, then the gain between its two icons, the meter at the end.
        bypassButton->setFrame({{pad, 48}, {92, 36}});
        playPauseButton->setFrame({{pad + 104, 38}, {56, 56}});
        // Starts 16 points after the play button, which ends at pad + 160. The controls of this
        // row share the centre line y = 66, so a changed height needs a changed y as well.
        const CGFloat gainX = pad + 176;
        minVolumeImage->setFrame({{gainX, 53}, {26, 26}});
        maxVolumeImage->setFrame({{tw - pad - 52 - 26, 53}, {26, 26}});
        // The width is what remains before the right icon and the meter. With tw = 736 the slider
        // runs from 228 to 632, the icon from 640 to 666 and the meter from 678 to 718.
        gainSlider->setFrame({{gainX + 34, 49}, {tw - pad - 52 - 26 - 8 - gainX - 34, 34}});
        volumeMeter->setFrame({{tw - pad - 40, 38}, {40, 56}});
    } else {
        // Play, bypass and meter differ in height but share the centre line y = 76.
        playPauseButton->setFrame({{(tw - 56) / 2, 48}, {56, 56}});
        bypassButton->setFrame({{pad, 58}, {92, 36}});
        volumeMeter->setFrame({{tw - pad - 40, 46}, {40, 60}});
        minVolumeImage->setFrame({{pad, 142}, {26, 26}});
        maxVolumeImage->setFrame({{tw - pad - 26, 142}, {26, 26}});
        // Ten points from the icon on each side, and centred on them at y = 155.
        gainSlider->setFrame({{pad + 36, 138}, {tw - 2 * pad - 72, 34}});
    }

    // An empty frame: the view is in the tree but takes up no room.
    audioBusWarningView->setFrame({});
    tutorialView->setFrame({{0, 0}, {W, H}});
    const CGFloat textWidth = std::min<CGFloat>(W - 48, 460);
    // Image, text and button hang at fixed distances from 28 % of the height. With H = 600 the
    // image starts at 168, the text spans 308 to 418 and the button 438 to 482.
    tutorialHeadphoneImage->setFrame({{(W - 120) / 2, H * 0.28}, {120, 120}});
    tutorialView->viewWithTag(1)->setFrame({{(W - textWidth) / 2, H * 0.28 + 140}, {textWidth, 110}});
    tutorialButton->setFrame({{(W - 160) / 2, H * 0.28 + 270}, {160, 44}});
    // The base brings the page that was in view back, now that the pages have their new width.
    ParallaxViewController::viewDidLayoutSubviews();
}

} // namespace VelmoraPro
