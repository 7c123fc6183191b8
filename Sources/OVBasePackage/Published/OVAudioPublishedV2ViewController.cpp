/*
 * Puts the audio player of the base screen inside a black rounded panel and colours the controls
 * with gradients. Each lifecycle override runs the base step first, since the base creates the
 * views, opens the player and computes the frames changed here. Gradients are built from the
 * current bounds of the controls, so they are made after layout. The panel stays transparent until
 * the screen has appeared, then fades in.
 */
#include "OVBasePackage/Published/OVAudioPublishedV2ViewController.h"

#include "OVBasePackage/Published/OVPublishedTheme.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Text/IconFont.h"
#include "UIKit/Views/UILabel.h"

namespace OVBasePackage {

using namespace UIKit;
namespace Theme = OVPublishedTheme;

namespace {
constexpr char32_t pauseGlyph = 0xF210;
constexpr char32_t playGlyph = 0xF215;
constexpr CGFloat panelInset = 12;
} // namespace

void OVAudioPublishedV2ViewController::loadView() {
    OVAudioPublishedViewController::loadView();
    // The player's frame goes into the panel, which takes its place on the screen.
    containerView = std::make_shared<UIView>();
    // The panel goes in while the player's frame is still a child of the root view, because that
    // frame marks its place in the stacking order. Only then can the frame move into the panel.
    view().insertSubviewBelow(containerView, audioView.get());
    audioView->removeFromSuperview();
    containerView->addSubview(audioView);
}

void OVAudioPublishedV2ViewController::viewDidLoad() {
    OVAudioPublishedViewController::viewDidLoad();
    containerView->setBackgroundColor(UIColor::blackColor());
    containerView->layer().setBorderWidth(1.0);
    containerView->layer().setCornerRadius(10.0);
    audioView->layer().setBorderColor(Theme::cyan().withAlphaComponent(0.3));
    audioView->layer().setBorderWidth(1.0);
    audioView->layer().setCornerRadius(4.0);
    audioView->setClipsToBounds(true);
    audioView->setBackgroundColor(UIColor::clearColor());
    containerView->setAlpha(0);
    updateButtonStates();
    updateProgress();
}

void OVAudioPublishedV2ViewController::viewDidLayoutSubviews() {
    OVAudioPublishedViewController::viewDidLayoutSubviews();
    // The base places the player's frame in the screen's coordinates; the panel goes round that
    // place and holds the frame there.
    const CGRect placed = audioView->frame();
    containerView->setFrame(placed.insetBy(-panelInset, -panelInset));
    // A frame placed at (20, 72) with size 300 x 128 gives a panel at (8, 60) with size 324 x 152.
    // The frame then sits at (12, 12) inside, which is (20, 72) on the screen again. The base sets
    // the frame afresh on each layout, so the shift does not add up.
    audioView->setFrame({panelInset, panelInset, placed.size.width, placed.size.height});
    updateButtonStates();
    // Before the first appearance this is left to viewDidAppear; later layouts rebuild the
    // gradients for the new sizes.
    if (isVisible())
        applyGradients();
}

void OVAudioPublishedV2ViewController::viewDidAppear(bool animated) {
    OVAudioPublishedViewController::viewDidAppear(animated);
    applyGradients();
    updateButtonStates();
    UIView::animate(0.3, [this] { containerView->setAlpha(1); });
}

void OVAudioPublishedV2ViewController::applyGradients() {
    for (const auto& button : buttons)
        if (button)
            Theme::styleGradientButton(*button);
    if (playButton) {
        playButton->layer().setBorderWidth(2.0);
        // Without a gradient the border keeps the colour it had.
        if (const auto border =
                Theme::horizontalGradient(playButton->bounds(), Theme::violet(), Theme::cyan()))
            playButton->layer().setBorderColor(*border);
    }
    if (progressSlider)
        progressSlider->setMinimumTrackTintColor(Theme::violet());
    if (titleLabel)
        if (const auto text = Theme::horizontalGradient(titleLabel->bounds(), Theme::violet(), Theme::cyan()))
            titleLabel->setTextColor(*text);
}

void OVAudioPublishedV2ViewController::updateButtonStates() {
    if (!playButton)
        return;
    // The base calls this override from its own load, layout, tap and finish steps. Until layout
    // gives the button a height there is no size to draw the glyph at; a height of 48 gives a 24
    // point glyph.
    const CGFloat height = playButton->frame().size.height;
    if (height <= 0)
        return;
    const bool playing = player && player->isPlaying();
    playButton->setImage(iconFontImage(playing ? pauseGlyph : playGlyph, 0.5 * height, Theme::cyan()));
}

} // namespace OVBasePackage
