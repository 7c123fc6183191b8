/*
 * Builds and runs a small audio player on the after-export screen. loadView creates the controls,
 * viewDidLoad opens the file, and taps, keys and slider events then drive the player. While it
 * plays, a repeating timer calls updateProgress to copy the position into the slider and labels.
 * If the player could not be created it stays null, and the control methods return without doing
 * anything. The timer is started by playPauseTapped and ended by a pause, the end of the file,
 * closing or destruction.
 */
#include "OVBasePackage/Published/OVAudioPublishedViewController.h"

#include "AVFoundation/AVAudioSession.h"
#include "Foundation/Log.h"
#include "OVBasePackage/UI/OVScreenPalette.h"
#include "OVBasePackage/UI/ReadableColumn.h"
#include "UIKit/Controllers/AVPlayerViewController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Text/IconFont.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace UIKit;

namespace OVBasePackage {

namespace {

using namespace OVScreenPalette;
constexpr char32_t pauseGlyph = 0xF210;
constexpr char32_t playGlyph = 0xF215;
// Compared with the duration, not the position, so the labels do not change shape during playback.
constexpr double hourFormAbove = 3600;

} // namespace

std::string publishedTimeText(double seconds, bool hourForm) {
    // Single precision, as the position display has always computed it.
    const float x = float(seconds);
    const float h = std::floor(x / 3600.0f);
    const float rest = x - 3600.0f * h;
    const float m = std::floor(rest / 60.0f);
    // Rounding down here matters because the "%02.0f" format rounds to nearest: 59.7 would
    // otherwise be printed as 60.
    const float s = std::floor(rest - 60.0f * m);
    char text[32];
    if (hourForm)
        std::snprintf(text, sizeof text, "%02.0f:%02.0f:%02.0f", double(h), double(m), double(s));
    else
        std::snprintf(text, sizeof text, "%02.0f:%02.0f", double(m), double(s));
    return text;
}

OVAudioPublishedViewController::~OVAudioPublishedViewController() {
    // Covers a screen that is released without closeTapped having run.
    if (timer)
        timer->invalidate();
}

void OVAudioPublishedViewController::loadView() {
    UIViewController::loadView();
    auto& root = view();
    root.setBackgroundColor(background);

    titleLabel = makeLabel(22, UIFont::Weight::bold, primaryText);
    titleLabel->adjustsFontSizeToFitWidth = true;
    titleLabel->minimumScaleFactor = 0.7;
    closeButton = std::make_shared<UIButton>();
    closeButton->titleLabel().setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    closeButton->setTitleColor(accent);

    audioView = std::make_shared<UIView>();
    audioView->setBackgroundColor(panel);
    filename = makeLabel(15, UIFont::Weight::semibold, primaryText);
    playButton = std::make_shared<UIButton>();
    // The handler captures a plain pointer to the screen, which owns the button.
    playButton->addTarget(
        this, [this](auto&&...) { playPauseTapped(); }, UIControlEventTouchUpInside);
    progressSlider = std::make_shared<UISlider>();
    progressSlider->setMaximumTrackTintColor(UIColor::hex(0x3a3e47));
    progressSlider->addTarget(
        this, [this](auto&&...) { sliderValueChanged(); }, UIControlEventValueChanged);
    progressSlider->addTarget(
        this, [this](auto&&...) { sliderStartDrag(); }, UIControlEventTouchDown);
    // Every way a touch can end leads to sliderStopDrag, cancellation included; otherwise a drag
    // broken off by the system would leave playback paused.
    progressSlider->addTarget(
        this, [this](auto&&...) { sliderStopDrag(); },
        UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
    progressLabel = makeLabel(13, UIFont::Weight::regular, secondaryText);
    progressLabel->setFont(UIFont::monospacedDigitSystemFont(13));
    progressLabel->setText("00:00");
    durationLabel = makeLabel(13, UIFont::Weight::regular, secondaryText);
    durationLabel->setFont(UIFont::monospacedDigitSystemFont(13));
    durationLabel->setTextAlignment(NSTextAlignment::right);
    durationLabel->setText("00:00");
    for (const auto& part : std::vector<std::shared_ptr<UIView>>{filename, playButton, progressSlider,
                                                                 progressLabel, durationLabel})
        audioView->addSubview(part);

    root.addSubview(titleLabel);
    root.addSubview(closeButton);
    root.addSubview(audioView);
    // The buttons must exist before viewDidLoad, where the base gives them titles and actions and
    // hides the unused ones; it skips null entries.
    for (auto& button : buttons) {
        button = std::make_shared<UIButton>();
        button->titleLabel().setFont(UIFont::systemFont(16, UIFont::Weight::semibold));
        root.addSubview(button);
    }
}

void OVAudioPublishedViewController::viewDidLayoutSubviews() {
    const CGFloat headerHeight = 52, panelHeight = 128, buttonHeight = 48, buttonGap = 12;
    int shown = 0;
    // Hidden buttons take no space, so the column's height depends on the flags set in
    // viewDidLoad. Two visible buttons need 28 + 2 * 60 - 12 = 136, the last gap being taken off
    // again; none need 0.
    for (const auto& button : buttons)
        shown += button->isHidden() ? 0 : 1;
    const CGFloat buttonsHeight = shown > 0 ? 28 + shown * (buttonHeight + buttonGap) - buttonGap : 0;
    // Title, player and buttons keep one readable column, in the middle of a large window.
    const CGRect column = readableColumn(view().bounds(), headerHeight + panelHeight + buttonsHeight);
    const CGFloat x = column.minX(), width = column.width();
    titleLabel->setFrame({x, column.minY(), width - 84, 32});
    closeButton->setFrame({column.maxX() - 70, column.minY(), 70, 32});

    const CGFloat panelY = column.minY() + headerHeight;
    audioView->setFrame({x, panelY, width, panelHeight});
    const CGFloat inset = 16;
    filename->setFrame({inset, 14, width - 2 * inset, 22});
    playButton->setFrame({inset - 4, 48, 48, 48});
    const CGFloat sliderX = inset + 56;
    progressSlider->setFrame({sliderX, 52, width - sliderX - inset, 30});
    // The two time labels share the slider's width. With a panel 300 wide the slider starts at 72
    // and is 212 wide, so the labels are 106 each, at 72 and 178, and both rows end at 284.
    const CGFloat labelWidth = (width - sliderX - inset) / 2;
    progressLabel->setFrame({sliderX, 86, labelWidth, 18});
    durationLabel->setFrame({sliderX + labelWidth, 86, labelWidth, 18});
    // The glyph is sized from the button's height, which has just been set.
    updateButtonStates();

    CGFloat y = panelY + panelHeight + 28;
    for (const auto& button : buttons) {
        // A hidden button gets a frame too but does not advance y, so the next visible one takes
        // the same slot.
        button->setFrame({x, y, width, buttonHeight});
        if (!button->isHidden())
            y += buttonHeight + buttonGap;
    }
}

void OVAudioPublishedViewController::viewDidLoad() {
    OVPublishedBaseViewController::viewDidLoad();
    audioView->layer().setBorderColor(UIColor::lightGrayColor());
    audioView->layer().setBorderWidth(1.0);
    audioView->layer().setCornerRadius(4.0);
    audioView->setClipsToBounds(true);
    progressSlider->setMinimumTrackTintColor(buttonColor);

    if (const auto url = Foundation::URL::fromString(outputUrlString)) {
        std::string name = url->lastPathComponent();
        // Changes the displayed name only; the player still opens the unchanged URL. A file name
        // cannot contain a slash, so "Mix 1:2.m4a" is shown as "Mix 1/2.m4a".
        std::replace(name.begin(), name.end(), ':', '/');
        filename->setText(name);

        auto& session = AVFoundation::AVAudioSession::sharedInstance();
        AVFoundation::AVError error;
        // The steps stop at the first failure and share one error object, so the log below reports
        // the step that failed.
        if (session.setActive(true, 0, &error) &&
            session.setCategory(AVFoundation::AVAudioSessionCategory::playback, 0, &error))
            player = OVPublishedPlayer::contentsOf(*url, &error);
        if (player) {
            // The screen owns the player and the player owns this callback. A strong pointer here
            // would close the circle and keep both alive for good.
            std::weak_ptr<UIViewController> weakSelf = shared_from_this();
            player->didFinishPlaying = [weakSelf](bool successfully) {
                if (auto self = std::static_pointer_cast<OVAudioPublishedViewController>(weakSelf.lock()))
                    self->audioPlayerDidFinishPlaying(successfully);
            };
        } else {
            Foundation::NSLog("Failed to create player: " + std::string(" ") + error.message);
        }
    }
    updateButtonStates();
    // Shows the file's length and start position before playback begins.
    updateProgress();
}

void OVAudioPublishedViewController::updateButtonStates() {
    // Before the first layout the height is zero and no image is made; viewDidLayoutSubviews calls
    // this again.
    const CGFloat height = playButton->frame().size.height;
    if (height <= 0)
        return;
    const bool playing = player && player->isPlaying();
    playButton->setImage(iconFontImage(playing ? pauseGlyph : playGlyph, 0.75 * height, buttonColor));
}

void OVAudioPublishedViewController::playPauseTapped() {
    if (!player)
        return;
    if (player->isPlaying()) {
        // Playback changes before updateButtonStates runs, because the glyph is chosen from
        // isPlaying.
        player->pause();
        stopTimer();
    } else if (player->play()) {
        // A slider drag pauses the player but leaves its timer running, so an old timer may still
        // be here when playback starts. Ending it first keeps a single timer at work. If play
        // fails, no timer is started and the play glyph stays.
        stopTimer();
        std::weak_ptr<UIViewController> weakSelf = shared_from_this();
        timer = Foundation::Timer::scheduledTimer(progressInterval, true, [weakSelf](Foundation::Timer&) {
            if (auto self = std::static_pointer_cast<OVAudioPublishedViewController>(weakSelf.lock()))
                self->updateProgress();
        });
    }
    updateButtonStates();
}

void OVAudioPublishedViewController::step(double seconds) {
    if (!player)
        return;
    // The target is held within the file: from second 3, a step of -5 lands on 0, and from 58 in a
    // 60 second file, a step of 5 lands on 60.
    player->setCurrentTime(std::clamp(player->currentTime() + seconds, 0.0, player->duration()));
    updateProgress();
}

std::vector<UIKeyCommand> OVAudioPublishedViewController::keyCommands() const {
    // The method is const but the commands change playback, hence the cast. They hold a plain
    // pointer, so they may be run only while the screen exists.
    auto* self = const_cast<OVAudioPublishedViewController*>(this);
    constexpr double keyStep = AVPlayerViewController::keyStep;
    return {{" ", UIKeyModifierNone, [self] { self->playPauseTapped(); }, "Play or Pause"},
            {UIKeyInput::leftArrow, UIKeyModifierNone, [self] { self->step(-keyStep); }, "Back"},
            {UIKeyInput::rightArrow, UIKeyModifierNone, [self] { self->step(keyStep); }, "Forward"}};
}

void OVAudioPublishedViewController::updateProgress() {
    if (!player)
        return;
    // A duration of zero puts the slider at 0 instead of dividing by it.
    const double d = player->duration();
    const double t = player->currentTime();
    // The thumb stays under the user's finger.
    if (!progressSlider->isTracking())
        progressSlider->setValue(d > 0 ? float(t) / float(d) : 0.0f);
    // Both labels take the form that the duration calls for: in a file of 3725 seconds, position
    // 65 reads "00:01:05".
    const bool hourForm = d > hourFormAbove;
    progressLabel->setText(publishedTimeText(t, hourForm));
    durationLabel->setText(publishedTimeText(d, hourForm));
}

void OVAudioPublishedViewController::sliderStartDrag() {
    if (!player)
        return;
    // Remembered before pausing, since isPlaying can no longer tell afterwards. The pause keeps
    // playback from moving the position while the user is choosing one.
    shouldResume = player->isPlaying();
    if (shouldResume)
        player->pause();
}

void OVAudioPublishedViewController::sliderValueChanged() {
    if (!player)
        return;
    // The slider holds a fraction of the duration, the reverse of updateProgress: 0.25 in a 200
    // second file seeks to 50 seconds.
    player->setCurrentTime(player->duration() * double(progressSlider->value()));
    updateProgress();
}

void OVAudioPublishedViewController::sliderStopDrag() {
    if (!player)
        return;
    // The timer was not stopped for the drag, so the display follows again without a new one.
    if (shouldResume)
        player->play();
}

// The end is handled alike whether or not playback succeeded. The last updateProgress shows the
// position at which the player came to rest, as the timer no longer does.
void OVAudioPublishedViewController::audioPlayerDidFinishPlaying(bool) {
    stopTimer();
    updateButtonStates();
    updateProgress();
}

void OVAudioPublishedViewController::closeTapped() {
    // Sound and timer stop before the base runs the close handler and starts the dismissal, so
    // nothing plays on while the screen goes away.
    if (player && player->isPlaying())
        player->pause();
    stopTimer();
    OVPublishedBaseViewController::closeTapped();
}

void OVAudioPublishedViewController::stopTimer() {
    if (timer)
        timer->invalidate();
    // Dropping the pointer as well makes a repeated call harmless.
    timer.reset();
}

} // namespace OVBasePackage
