/*
 * Shows a player's movie scaled to fit on black, with a control bar along the bottom. Frames are
 * pulled from the player, not pushed: a display link polls while the rate is above zero, and the
 * player's callbacks, layout and user actions poll at other times. Three steps recur in these
 * paths: showCurrentFrame takes a new picture, updateControls copies the player's state into the
 * controls, and updateDisplayLink starts or stops the polling. The views exist only once loadView
 * has run, so methods that can be called earlier check isViewLoaded first.
 */
#include "UIKit/Controllers/AVPlayerViewController.h"

#include "AVFoundation/AVPlayer.h"
#include "UIKit/Animation/CADisplayLink.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Drawing/CVPixelBufferImage.h"
#include "UIKit/Text/IconFont.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace UIKit {
namespace {

constexpr char32_t pauseGlyph = 0xF210;
constexpr char32_t playGlyph = 0xF215;
constexpr CGFloat barHeight = 40;
constexpr CGFloat timeWidth = 56;
// In seconds: movies of this length or more show hours in both time labels.
constexpr double hourFormFrom = 3600;
// In seconds: the longest the controls wait for a refresh while the display link runs without new
// pictures.
constexpr double controlsInterval = 0.25;

std::shared_ptr<UILabel> timeLabel(NSTextAlignment alignment) {
    auto label = std::make_shared<UILabel>();
    // Digits of equal width keep the text from shifting as the seconds count up.
    label->setFont(UIFont::monospacedDigitSystemFont(12));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(alignment);
    label->setText(playerTimeText(0, false));
    return label;
}

} // namespace

// Draws the picture in proportion on black. A new picture of the movie redraws only this view's
// box, so playback leaves the rest of the window as it is.
class AVPlayerViewController::PictureView : public UIView {
public:
    explicit PictureView(AVPlayerViewController& owner) : owner_(owner) {}
    const UIImage& picture() const { return picture_; }
    void setPicture(const UIImage& picture) {
        picture_ = picture;
        layer().setNeedsDisplayOfContents();
    }
    // Black round the picture; the picture itself is opaque.
    void draw(const CGRect&) override {
        auto& context = *UIGraphicsGetCurrentContext();
        const CGRect all = bounds();
        // Without a picture this is an empty rectangle at the origin, and the second band below
        // then covers the whole view.
        const CGRect shown = picture_ ? owner_.videoRect() : CGRect{};
        context.setFillColor(UIColor::blackColor());
        // Bands above, below, left and right of the picture. In a 400 by 300 view a 16:9 picture
        // takes 400 by 225, leaving 37.5 points above and below; the side bands have no width and
        // are skipped.
        for (const CGRect& band :
             {CGRect{all.minX(), all.minY(), all.size.width, shown.minY() - all.minY()},
              CGRect{all.minX(), shown.maxY(), all.size.width, all.maxY() - shown.maxY()},
              CGRect{all.minX(), shown.minY(), shown.minX() - all.minX(), shown.size.height},
              CGRect{shown.maxX(), shown.minY(), all.maxX() - shown.maxX(), shown.size.height}})
            if (band.size.width > 0 && band.size.height > 0)
                context.fill(band);
        if (picture_)
            context.drawImage(picture_, shown);
    }

private:
    // A plain reference, so the controller must outlive any drawing of this view.
    AVPlayerViewController& owner_;
    UIImage picture_;
};

// 3725 seconds read "1:02:05" in the hour form and "62:05" otherwise. Negative, infinite or NaN
// times read as zero, as may happen when a time is not known.
std::string playerTimeText(double seconds, bool hourForm) {
    const long whole = std::isfinite(seconds) && seconds > 0 ? long(std::floor(seconds)) : 0;
    char text[32];
    if (hourForm)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole % 3600 / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

AVPlayerViewController::AVPlayerViewController() = default;

AVPlayerViewController::~AVPlayerViewController() {
    // The link's callback holds a plain `this`, so it must stop before the members go.
    if (displayLink_)
        displayLink_->invalidate();
    // The player is shared and may live on, so its callbacks are taken back.
    if (player_) {
        player_->videoDidChange = nullptr;
        player_->didPlayToEndTime = nullptr;
    }
}

void AVPlayerViewController::setPlayer(std::shared_ptr<AVFoundation::AVPlayer> player) {
    if (player_ == player)
        return;
    // The old player may go on playing elsewhere; it must no longer refresh this controller.
    if (player_) {
        player_->videoDidChange = nullptr;
        player_->didPlayToEndTime = nullptr;
    }
    player_ = std::move(player);
    // Forgets the old player's frame, so that the new player's first one counts as new.
    shownPixels_ = nullptr;
    observePlayer();
    // Before the view is loaded the player is only kept and observed; the first layout brings its
    // picture and controls up to date.
    if (!isViewLoaded())
        return;
    picture_->setPicture({});
    // Layout comes before the frame is fetched because it tells the new player what size to decode
    // at.
    view().setNeedsLayout();
    view().layoutIfNeeded();
    showCurrentFrame();
    updateControls();
    updateDisplayLink();
}

void AVPlayerViewController::observePlayer() {
    if (!player_)
        return;
    // Weak, so the player's callbacks do not keep the controller alive. The controller must
    // already be held by a shared_ptr here, or the pointer is empty and the callbacks do nothing.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    auto refresh = [weakSelf] {
        if (auto self = std::static_pointer_cast<AVPlayerViewController>(weakSelf.lock())) {
            self->showCurrentFrame();
            self->updateControls();
            self->updateDisplayLink();
        }
    };
    player_->videoDidChange = refresh;
    // The end of the movie needs the same refresh: once the rate is zero, the button turns back to
    // play and the display link stops.
    player_->didPlayToEndTime = refresh;
}

void AVPlayerViewController::loadView() {
    UIViewController::loadView();
    auto& root = view();
    root.setBackgroundColor(UIColor::blackColor());
    root.setClipsToBounds(true);

    // Later subviews lie on top: the picture first, then the message, then the bar.
    picture_ = std::make_shared<PictureView>(*this);
    root.addSubview(picture_);

    message_ = std::make_shared<UILabel>();
    message_->setTextColor(UIColor::white(0.85));
    message_->setFont(UIFont::systemFont(14, UIFont::Weight::semibold));
    message_->setTextAlignment(NSTextAlignment::center);
    message_->setNumberOfLines(0);
    message_->setHidden(true);
    root.addSubview(message_);

    bar_ = std::make_shared<UIView>();
    bar_->setBackgroundColor(UIColor::blackColor().withAlphaComponent(0.55));
    root.addSubview(bar_);
    playPause_ = std::make_shared<UIButton>();
    playPause_->addTarget(
        this, [this](auto&&...) { playPauseTapped(); }, UIControlEventTouchUpInside);
    elapsed_ = timeLabel(NSTextAlignment::center);
    duration_ = timeLabel(NSTextAlignment::center);
    slider_ = std::make_shared<UISlider>();
    slider_->setMinimumTrackTintColor(UIColor::whiteColor());
    slider_->setMaximumTrackTintColor(UIColor::white(1, 0.3));
    slider_->setThumbTintColor(UIColor::whiteColor());
    // The three slider handlers form one scrub: touch down pauses, each change seeks, and release
    // resumes. A cancelled touch counts as a release, since playback would otherwise stay paused.
    slider_->addTarget(
        this, [this](auto&&...) { sliderBegan(); }, UIControlEventTouchDown);
    slider_->addTarget(
        this, [this](auto&&...) { sliderMoved(); }, UIControlEventValueChanged);
    slider_->addTarget(
        this, [this](auto&&...) { sliderEnded(); },
        UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
    for (const auto& part : std::vector<std::shared_ptr<UIView>>{playPause_, elapsed_, slider_, duration_})
        bar_->addSubview(part);

    // The controls move with the pictures, in the same drawing; without pictures a few times a
    // second.
    displayLink_ = std::make_unique<CADisplayLink>([this](double now) {
        // showCurrentFrame stands first so that it runs on every tick; the time test matters only
        // when there was no new picture.
        if (showCurrentFrame() || now - controlsUpdated_ >= controlsInterval) {
            controlsUpdated_ = now;
            updateControls();
        }
        // Lets the link stop itself from within its own callback once playback has paused or
        // ended.
        updateDisplayLink();
    });
}

// The largest centred rectangle with the movie's proportions, in the picture view's coordinates.
// For 1920 by 1080 in 400 by 300 the scale is the smaller of 0.208 and 0.278, which gives 400 by
// 225 at y 37.5. Empty while the view, the player or the movie's size is missing.
CGRect AVPlayerViewController::videoRect() const {
    const CGRect bounds = picture_ ? picture_->bounds() : CGRect{};
    const auto size = player_ ? player_->presentationSize() : AVFoundation::AVSize{};
    if (size.width <= 0 || size.height <= 0 || bounds.size.width <= 0 || bounds.size.height <= 0)
        return {};
    const CGFloat scale = std::min(bounds.size.width / size.width, bounds.size.height / size.height);
    const CGFloat width = size.width * scale, height = size.height * scale;
    return {bounds.origin.x + (bounds.size.width - width) / 2,
            bounds.origin.y + (bounds.size.height - height) / 2, width, height};
}

void AVPlayerViewController::viewDidLayoutSubviews() {
    const CGRect bounds = view().bounds();
    picture_->setFrame(bounds);
    message_->setFrame(bounds.insetBy(16, 16));
    bar_->setFrame({0, bounds.size.height - barHeight, bounds.size.width, barHeight});
    playPause_->setFrame({0, 0, barHeight, barHeight});
    elapsed_->setFrame({barHeight, 0, timeWidth, barHeight});
    duration_->setFrame({bounds.size.width - timeWidth - 8, 0, timeWidth, barHeight});
    // The slider takes what the button and labels leave: in a view 400 wide it starts at 96 and is
    // 400 - 96 - 56 - 8 = 240 wide. In a very narrow view the width stops at zero.
    const CGFloat sliderX = barHeight + timeWidth;
    slider_->setFrame(
        {sliderX, 5, std::max<CGFloat>(0, bounds.size.width - sliderX - timeWidth - 8), barHeight - 10});
    if (player_) {
        // Pictures are decoded at the pixel size they are shown at.
        const CGRect shown = videoRect();
        const CGFloat scale = traitCollection().displayScale;
        // Points become pixels here: 400 by 225 points at a display scale of 2 ask for 800 by 450.
        // Areas under one point are skipped, so the player is not asked for an empty size.
        if (shown.size.width >= 1 && shown.size.height >= 1)
            player_->setVideoOutputSize(int(std::lround(shown.size.width * scale)),
                                        int(std::lround(shown.size.height * scale)));
    }
    showCurrentFrame();
    updateControls();
}

// Answers true only when a new picture was set, which the display link uses to decide whether the
// controls need updating.
bool AVPlayerViewController::showCurrentFrame() {
    if (!player_ || !isViewLoaded())
        return false;
    const auto frame = player_->currentVideoFrame();
    // Frames are told apart by the address of their pixel buffer, so polling the same frame again
    // causes no redraw.
    if (!frame || frame->pixels.get() == shownPixels_)
        return false;
    shownPixels_ = frame->pixels.get();
    // A buffer 800 pixels wide shown across 400 points gives an image scale of 2; with no area to
    // show it in, the scale is 1.
    const CGRect shown = videoRect();
    // The picture's points are the area it is shown in, whatever size it was decoded at.
    const CGFloat scale = shown.size.width > 0 ? frame->pixels->width() / shown.size.width : 1;
    picture_->setPicture(imageFromVideoFrame(frame->pixels, scale));
    return true;
}

// Valid only once the view is loaded, as `picture_` is null before; the same holds for picture().
UIView& AVPlayerViewController::pictureView() const {
    return *picture_;
}

const UIImage& AVPlayerViewController::picture() const {
    return picture_->picture();
}

// Derives every control from the player's present state, so it can be called at any time and as
// often as needed.
void AVPlayerViewController::updateControls() {
    if (!isViewLoaded())
        return;
    const bool failed = player_ && player_->status() == AVFoundation::AVPlayerStatus::failed;
    message_->setHidden(!failed);
    if (failed)
        message_->setText("The video cannot be played.\n" +
                          player_->error().value_or(AVFoundation::AVError{}).message);
    // Without a player, or with a failed one, the controls are disabled and both labels show zero.
    const bool usable = player_ && !failed;
    if (playPause_->isEnabled() != usable)
        playPause_->setEnabled(usable);
    if (slider_->isEnabled() != usable)
        slider_->setEnabled(usable);
    const double duration = usable ? player_->duration() : 0;
    const double time = usable ? player_->currentTime() : 0;
    // The duration picks the form for both labels, so a two-hour movie starts at "0:00:00" and its
    // elapsed time does not change form midway.
    const bool hourForm = duration >= hourFormFrom;
    elapsed_->setText(playerTimeText(time, hourForm));
    duration_->setText(playerTimeText(duration, hourForm));
    // The thumb follows the finger while it holds it, else playback, a visible step at a time.
    const float value = duration > 0 ? float(time / duration) : 0.0f;
    const CGFloat track = slider_->trackRect(slider_->bounds()).size.width;
    // On a track 240 points wide, one second of a ten-minute movie is 0.4 points; moves below
    // sliderStep are left out to save drawing. The exact ends are always set, so the thumb does
    // not stop just short of them.
    if (!slider_->isTracking() &&
        (value == 0 || value == 1 || std::fabs(value - slider_->value()) * track >= sliderStep))
        slider_->setValue(value);
    const bool playing = usable && player_->rate() > 0;
    // The image is rebuilt only when the symbol changes; the second test covers the first call,
    // when the button has no image yet.
    if (playing != showsPause_ || !playPause_->imageForState(UIControlStateNormal)) {
        showsPause_ = playing;
        playPause_->setImage(
            iconFontImage(playing ? pauseGlyph : playGlyph, barHeight / 2, UIColor::whiteColor()));
    }
    // The thumb moves now, so that the picture and the controls are drawn together.
    bar_->layoutIfNeeded();
}

// Keeps the link running exactly while the player's rate is above zero. An invalidated link is
// started again here, so it is reused and not rebuilt.
void AVPlayerViewController::updateDisplayLink() {
    if (!displayLink_)
        return;
    const bool playing = player_ && player_->rate() > 0;
    if (playing && !displayLink_->isRunning())
        displayLink_->start();
    else if (!playing && displayLink_->isRunning())
        displayLink_->invalidate();
}

// Serves both the button and the space key, so it checks for a failed player itself and does not
// rely on the button being disabled.
void AVPlayerViewController::playPauseTapped() {
    if (!player_ || player_->status() == AVFoundation::AVPlayerStatus::failed)
        return;
    if (player_->rate() > 0)
        player_->pause();
    else
        player_->play();
    updateDisplayLink();
    showCurrentFrame();
    updateControls();
}

void AVPlayerViewController::step(double seconds) {
    if (!player_ || player_->status() == AVFoundation::AVPlayerStatus::failed)
        return;
    // Keeps the target inside the movie: ten seconds back from second 4 lands on 0, and a step
    // past the end lands on the duration.
    player_->seekToTime(std::clamp(player_->currentTime() + seconds, 0.0, player_->duration()));
    showCurrentFrame();
    updateControls();
}

std::vector<UIKeyCommand> AVPlayerViewController::keyCommands() const {
    // The method is const but its commands change playback. They hold a plain pointer, so they
    // must not be run after the controller is gone.
    auto* self = const_cast<AVPlayerViewController*>(this);
    return {{" ", UIKeyModifierNone, [self] { self->playPauseTapped(); }, "Play or Pause"},
            {UIKeyInput::leftArrow, UIKeyModifierNone, [self] { self->step(-keyStep); }, "Back"},
            {UIKeyInput::rightArrow, UIKeyModifierNone, [self] { self->step(keyStep); }, "Forward"}};
}

void AVPlayerViewController::sliderBegan() {
    if (!player_)
        return;
    // Remembered because the pause that follows wipes out the evidence: on release the rate is
    // zero either way.
    resumeAfterScrub_ = player_->rate() > 0;
    if (resumeAfterScrub_)
        player_->pause();
    updateDisplayLink();
}

void AVPlayerViewController::sliderMoved() {
    if (!player_)
        return;
    // The slider runs from 0 to 1, so 0.25 in a two-minute movie seeks to second 30.
    player_->seekToTime(double(slider_->value()) * player_->duration());
    // Updates the elapsed time during the drag; the thumb itself is left alone while the slider is
    // tracking.
    updateControls();
}

void AVPlayerViewController::sliderEnded() {
    // A movie that was paused before the drag stays paused at its new place.
    if (!player_ || !resumeAfterScrub_)
        return;
    resumeAfterScrub_ = false;
    // Let go at the very end, the movie has played to its end and stays there, as at a natural end:
    // playing from there would start it again from the beginning.
    if (player_->currentTime() < player_->duration())
        player_->play();
    // Starts the polling again if playback resumed; at the very end the rate is still zero and the
    // link stays stopped.
    updateDisplayLink();
    updateControls();
}

} // namespace UIKit
