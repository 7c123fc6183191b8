/*
 * Runs the export screen: a preview of one span of the audio, a picture for the video, and the
 * handing over of the choices. The span is held as reelDuration and the start slider's value, from
 * which the labels, the box over the waveform, the fades and the exported options are worked out.
 * A repeating timer drives updateProgress, which sets the preview's volume and pauses it near the
 * span's end. A picture comes from the picker or a drop through takePicture and loadPickedImage to
 * showPickedImage, on the main queue. Each way out calls stopPreview before its handler.
 */
#include "Velmora_Pro/ReelExport/ReelExportViewController.h"

#include "Velmora_Pro/VideoMaker/VideoPicture.h"

#include "Foundation/Bundle.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "MasteringFrontEnd/Sliders/ExtendedUISlider.h"
#include "OVBasePackage/UI/Overlays/OVAlert.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "OVBasePackage/UI/UIColorHex.h"
#include "UIKit/Sharing/NSItemProvider.h"
#include "UIKit/Text/IconFont.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/Palette/UIColorPL.h"
#include "Velmora_Pro/ReelExport/ReelSpan.h"
#include "Velmora_Pro/ReelExport/UprightImage.h"
#include "WaveformKit/WaveformPlotView.h"

#include <cmath>

namespace VelmoraPro {

using namespace OVBasePackage;

using Foundation::NSLog;
using namespace UIKit;

namespace {

// Ten of these ticks fit into endMargin, so a tick that comes somewhat late still finds the
// preview short of the span's end.
constexpr double previewInterval = 0.01;
// The preview stops this long before the span's end.
constexpr double endMargin = 0.1;
// The total for both sides of a dimension, so a centred picture keeps at least 15 points free at
// each edge.
constexpr CGFloat imageMargin = 30;
// Picked pictures are read whole, up to this size.
constexpr std::size_t largestPictureFile = std::size_t{64} << 20;
constexpr const char* pictureType = "public.image";
constexpr char32_t pauseGlyph = 0xF478, playGlyph = 0xF488, rewindGlyph = 0xF4AB;

// applySelectionConstants also runs inside a layout pass, where writing an equal value again could
// ask for yet another pass.
void setConstantIfChanged(NSLayoutConstraint& constraint, CGFloat constant) {
    if (constraint.constant() != constant)
        constraint.setConstant(constant);
}

} // namespace

ReelExportViewController::ReelExportViewController() {
    // Over the main screen, which stays as it is underneath.
    modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
}

ReelExportViewController::~ReelExportViewController() {
    // A screen let go without disappearing (its window gone) still gives the output back.
    if (timer)
        timer->invalidate();
    // The engine can still be null here, since viewDidLoad makes one only when none was given and
    // may not have run.
    if (audioEngine)
        audioEngine->setOutputVolume(1.0f);
}

// Needs the controller to be owned by a shared pointer already, so it cannot be used in the
// constructor. The cast is there because shared_from_this gives the base type.
std::weak_ptr<ReelExportViewController> ReelExportViewController::weakSelf() {
    return std::static_pointer_cast<ReelExportViewController>(shared_from_this());
}

// Turns a duration that is not a number, infinite or negative into 0, so callers have one value to
// test for a file without length.
double ReelExportViewController::fileDuration() const {
    const double duration = audioEngine->duration();
    return std::isfinite(duration) && duration > 0 ? duration : 0;
}

bool ReelExportViewController::isPlaying() const {
    // From the tap on: a sound server may take a while before the player's first block, and a tap
    // meanwhile pauses.
    return audioEngine->isPlaying();
}

double ReelExportViewController::spanStart() const {
    return ReelSpan::start(fileDuration(), reelDuration, slider->value());
}

// A playhead before the span counts as 0. There is no upper bound: past the span's end the result
// exceeds reelDuration.
double ReelExportViewController::positionInSpan() const {
    const double now = audioEngine->playheadTime();
    return std::max(0.0, now - spanStart());
}

void ReelExportViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Comes before the first call of fileDuration, which uses the engine without a test.
    if (!audioEngine)
        audioEngine = std::make_shared<VLAudioEngine>();
    const bool video = exportMode == ExportType::video;
    const double duration = fileDuration();
    // Set before anything is drawn, because the labels, the box and the slider below all read it.
    reelDuration = ReelSpan::initialDuration(duration, video);
    audioEngine->stop();

    const ReelSpan::DurationLimits limits = ReelSpan::durationLimits(duration);
    // The range goes in before the value, since a slider clamps its value to the range it has at
    // the time and starts out with 0 to 1. Raising the maximum first keeps the minimum from
    // passing it.
    reelDurationSlider->setMaximumValue(float(limits.maximum));
    reelDurationSlider->setMinimumValue(float(limits.minimum));
    reelDurationSlider->setValue(float(reelDuration));

    plotWaveform();
    clearImageButton->setHidden(true);
    selectionView->layer().setBorderWidth(2);
    selectionView->layer().setCornerRadius(3);
    // The parser returns an optional, so a string it cannot read would give plain red.
    selectionView->layer().setBorderColor(colorFromHex("C42C17").value_or(UIColor::redColor()));
    imageView->setHidden(true);
    imageBackground->setHidden(true);
    updateSelectionView();
    updatePlayerButtons();

    // Hiding alone would leave gaps, as a hidden view keeps its place in the layout. The zero
    // heights below hand that room to the picture: what the rows take falls from 500 to 200.
    for (UIView* part : std::initializer_list<UIView*>{plotButtonView.get(), plot.get(), fadeView.get(),
                                                       selectionView.get()})
        part->setHidden(video);
    plotButtonHeight->setConstant(video ? 0 : 50);
    plotHeight->setConstant(video ? 0 : 100);
    fadeViewHeight->setConstant(video ? 0 : 150);
    headerLabel->setText(Foundation::NSLocalizedString(video ? "Export as Video" : "Export as Reel"));
    // A video is the whole file as it is: no fades the user cannot see.
    if (video) {
        fadeInSwitch->setOn(false);
        fadeOutSwitch->setOn(false);
    }

    openPhotosButton->setBackgroundColor(UIColorPL::navigationBackgroundColor());
    openOskelButton->layer().setBorderWidth(1);
    // The label colour of this dark screen.
    openOskelButton->layer().setBorderColor(UIColor::whiteColor());

    dropInteraction_ = std::make_unique<UIDropInteraction>(*this);
    dropInteraction_->attach(view());

    // The timer keeps its block, so a shared pointer in it would hold the controller alive for as
    // long as the timer runs, and the destructor could not be reached.
    const std::weak_ptr<ReelExportViewController> weak = weakSelf();
    timer = Foundation::Timer::scheduledTimer(previewInterval, true, [weak](Foundation::Timer&) {
        if (auto self = weak.lock())
            self->updateProgress();
    });
}

void ReelExportViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // viewDidLoad changed the row heights after its own layout call, so the box and the picture
    // are fitted again here.
    updateSelectionView();
}

void ReelExportViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    stopPreview();
}

// Can run twice: leaving by a button calls it, and viewWillDisappear calls it again. The timer is
// therefore tested and then dropped. The volume is put back because the fades are previewed
// through the engine's output volume, which would otherwise stay at the last faded level.
void ReelExportViewController::stopPreview() {
    audioEngine->stop();
    audioEngine->setOutputVolume(1.0f);
    if (timer)
        timer->invalidate();
    timer.reset();
}

void ReelExportViewController::plotWaveform() {
    plot->growIn(waveData.data(), uint32_t(waveData.size()));
    updateProgress();
}

// Gives the span's box its width and place from the plot's current bounds, and reports whether
// either changed so that viewDidLayoutSubviews knows to lay out once more.
bool ReelExportViewController::applySelectionConstants() {
    const double duration = fileDuration();
    const CGFloat plotWidth = plot->bounds().size.width;
    // An empty file has no span to show but the whole (empty) plot.
    const CGFloat width = duration > 0 ? CGFloat(reelDuration / duration) * plotWidth : plotWidth;
    // The slider's value is the share of the free room to the left of the box. With a plot of 358,
    // a file of 60 seconds and a span of 15, the box is 89.5 wide, and at 0.5 it starts at (358 -
    // 89.5) × 0.5 = 134.25.
    const CGFloat position = (plotWidth - width) * slider->value();
    const bool changed =
        selectionViewWidth->constant() != width || selectionViewPosition->constant() != position;
    setConstantIfChanged(*selectionViewWidth, width);
    setConstantIfChanged(*selectionViewPosition, position);
    return changed;
}

void ReelExportViewController::updateSelectionView() {
    applySelectionConstants();
    // Marks the view first, so that the next line runs the whole layout at once and the box keeps
    // up with a finger on the slider.
    view().setNeedsLayout();
    view().layoutIfNeeded();
}

void ReelExportViewController::updateProgress() {
    const double offset = spanStart();
    const double position = positionInSpan();
    const bool playing = isPlaying();
    // Chosen by the span's length and used for both labels, so they share one format.
    const bool hours = reelDuration > 3600;
    progressLabel->setText(ReelSpan::formatReelTime(float(offset), hours));
    // The left label shows where the span starts in the file. This one shows the position within
    // the span while playing, and the span's length otherwise.
    durationLabel->setText(ReelSpan::formatReelTime(float(playing ? position : reelDuration), hours));
    // Set on every tick, playing or not, so flipping a fade switch takes effect by the next one.
    audioEngine->setOutputVolume(
        ReelSpan::previewVolume(position, reelDuration, fadeInSwitch->isOn(), fadeOutSwitch->isOn()));
    // Once paused at the span's end the preview stays there, so this happens once per play.
    if (playing && position >= reelDuration - endMargin) {
        NSLog("Stopping player as 15 second mark is reached");
        audioEngine->pause();
        updatePlayerButtons();
    }
}

void ReelExportViewController::updatePlayerButtons() {
    const CGFloat side = 0.75 * playButtonSide;
    playButton->setImage(iconFontImage(isPlaying() ? pauseGlyph : playGlyph, side, UIColor::whiteColor()));
    rewindButton->setImage(iconFontImage(rewindGlyph, side, UIColor::whiteColor()));
}

void ReelExportViewController::playPauseTapped() {
    if (isPlaying()) {
        audioEngine->pause();
    } else {
        // The graph engine first (a failure to start is ignored), then the player from the position.
        audioEngine->play();
    }
    // Comes after the change, because the picture on the button is chosen from the engine's state.
    updatePlayerButtons();
}

// Goes back to the start of the span, not of the file, and leaves the preview paused there.
void ReelExportViewController::rewindTapped() {
    audioEngine->pause();
    audioEngine->updateCurrentTime(spanStart());
    updatePlayerButtons();
}

void ReelExportViewController::sliderStartDrag(UISlider&) {
    if (!isPlaying())
        return;
    audioEngine->pause();
    updatePlayerButtons();
}

// Does nothing, so a preview paused by the drag stays paused until the play button is tapped.
void ReelExportViewController::sliderStopDrag(UISlider&) {}

void ReelExportViewController::sliderChanged(UISlider& sender) {
    // Puts the playhead at the span's new start, so the next play begins there.
    audioEngine->updateCurrentTime(ReelSpan::start(fileDuration(), reelDuration, sender.value()));
    updateSelectionView();
}

void ReelExportViewController::durationSliderChanged(UISlider& sender) {
    // Stored first, because both calls below work from reelDuration and not from the slider.
    reelDuration = sender.value();
    updateProgress();
    updateSelectionView();
}

// The picture.

void ReelExportViewController::openPhotoPicker() {
    auto picker = std::make_shared<UIImagePickerController>();
    picker->mediaTypes = {pictureType};
    picker->delegate = this;
    present(picker, true);
}

void ReelExportViewController::didFinishPickingMedia(UIImagePickerController&,
                                                     const Foundation::URL& mediaURL) {
    // The picker has dismissed itself.
    takePicture(NSItemProvider(mediaURL));
}

// False means nothing was started, which lets performDrop try its next item. True means only that
// loading began: the overlay stays up until loadPickedImage or showPickedImage takes it down,
// which they do on success and failure alike.
bool ReelExportViewController::takePicture(const NSItemProvider& provider) {
    if (!provider.hasItemConformingToTypeIdentifier(pictureType))
        return false;
    ov_showLoadingOverlay(*this, Foundation::NSLocalizedString("Importing"), false);
    const std::weak_ptr<ReelExportViewController> weak = weakSelf();
    // The screen may be closed while the file loads; the weak pointer then fails to lock and the
    // result is dropped.
    provider.loadFileRepresentation(pictureType,
                                    [weak](std::optional<Foundation::URL> url, std::string error) {
                                        if (auto self = weak.lock())
                                            self->loadPickedImage(url, error);
                                    });
    return true;
}

bool ReelExportViewController::canHandle(UIDropInteraction&, const UIDropSession& session) {
    // Any file: what is no picture is answered with an alert rather than a silent refusal.
    return !session.items().empty();
}

void ReelExportViewController::performDrop(UIDropInteraction&, const UIDropSession& session) {
    std::string names;
    for (const auto& item : session.items())
        names += (names.empty() ? "" : ", ") + item.itemProvider->fileURL().absoluteString();
    NSLog("Picture drop received: [" + names + "]");
    // The first item that is a picture is taken and the rest are ignored. The alert below is
    // reached only when none of them is one.
    for (const auto& item : session.items())
        if (item.itemProvider && takePicture(*item.itemProvider))
            return;
    ov_createAlertView(
        *this, Foundation::NSLocalizedString("This is not a picture"),
        Foundation::NSLocalizedString("Drop a PNG or JPEG picture here to use it for the video."));
}

void ReelExportViewController::loadPickedImage(const std::optional<Foundation::URL>& url,
                                               const std::string& error) {
    NSLog("resull: " + (url ? url->absoluteString() : std::string()) + " " + error);
    // The file is read here and not in the block below, because a file handed out by
    // loadFileRepresentation may be gone once its handler has returned.
    std::optional<Foundation::Data> data;
    if (url)
        data = Foundation::FileManager::defaultManager().contentsAtPath(url->path(), nullptr,
                                                                        largestPictureFile);
    const std::weak_ptr<ReelExportViewController> weak = weakSelf();
    // Views may be changed only on the main queue, so the bytes are moved into the block and shown
    // from there. Without bytes the overlay is just taken down and the earlier picture stays.
    Foundation::DispatchQueue::main().async([weak, data = std::move(data)] {
        auto self = weak.lock();
        if (!self)
            return;
        if (data)
            self->showPickedImage(*data);
        else
            ov_hideLoadingOverlay(*self, false);
    });
}

void ReelExportViewController::showPickedImage(const Foundation::Data& data) {
    const UIImage image = UIImage::fromData(data);
    // Bytes that are no picture we can show leave the earlier picture, as a failed read does,
    // and the alert says what can be shown.
    const std::string megapixels = std::to_string(UIImage::maximumDecodedPixels / 1'000'000) + " megapixels";
    if (image.isNull() || image.size().width <= 0 || image.size().height <= 0) {
        NSLog("The chosen file is not a picture that can be shown");
        ov_hideLoadingOverlay(*this, false);
        // The size a picture declares can be known even when no image came out of its bytes, and
        // this tells a picture that is too large from one that cannot be read.
        const auto declared = UIImage::declaredPixelSize(data);
        if (declared && declared->width * declared->height > double(UIImage::maximumDecodedPixels)) {
            ov_createAlertView(*this, "The picture is too large",
                               "It is " + std::to_string(long(declared->width)) + " \u00D7 " +
                                   std::to_string(long(declared->height)) + " pixels; choose one of up to " +
                                   megapixels + ".");
            return;
        }
        ov_createAlertView(*this, "The picture cannot be shown",
                           "Choose a complete PNG or JPEG picture of up to " + megapixels + ".");
        return;
    }
    // Judged by pixels and not by size(). A returned text is the reason for refusing, and it goes
    // to both the log and the alert.
    if (const auto why = whyNotAVideoPicture(image.pixelWidth(), image.pixelHeight())) {
        NSLog("The chosen picture cannot be made a video: " + *why);
        ov_hideLoadingOverlay(*this, false);
        ov_createAlertView(*this, "The picture cannot be used", *why);
        return;
    }
    // Everything that can fail is behind us, so the earlier picture is replaced only now. The view
    // is shown before fitImageView runs, which ignores a hidden one.
    imageView->setImage(image);
    imageView->setHidden(false);
    imageBackground->setHidden(false);
    clearImageButton->setHidden(false);
    fitImageView();
    ov_hideLoadingOverlay(*this, true);
}

// Takes the smaller of the two ratios, so the picture keeps its shape. In a room of 358 × 316, a
// picture of 1600 × 1200 gets min(328 / 1600, 286 / 1200) = 0.205 and becomes 328 × 246. A small
// picture is enlarged, as the scale is not capped at 1, and a room under 30 points gives 0.
// Without a picture the view takes the whole room.
void ReelExportViewController::fitImageView() {
    const CGSize room = imageContainer->bounds().size;
    const UIImage& image = imageView->image();
    CGSize fitted = room;
    if (!imageView->isHidden() && !image.isNull() && image.size().width > 0 && image.size().height > 0) {
        // The whole picture inside the container, 30 points short of its smaller side's room.
        const CGSize picture = image.size();
        const CGFloat scale = std::max<CGFloat>(0, std::min((room.width - imageMargin) / picture.width,
                                                            (room.height - imageMargin) / picture.height));
        fitted = {picture.width * scale, picture.height * scale};
    }
    // Called at the end of each layout pass, so it stops here when nothing changed and does not
    // start another.
    if (imageViewWidthConstraint->constant() == fitted.width &&
        imageViewHeightConstraint->constant() == fitted.height)
        return;
    imageViewWidthConstraint->setConstant(fitted.width);
    imageViewHeightConstraint->setConstant(fitted.height);
    imageContainer->layoutIfNeeded();
}

void ReelExportViewController::clearImage() {
    // The image itself has to go, because exportTapped looks at it and not at whether the view is
    // hidden.
    imageView->setImage(UIImage());
    imageView->setHidden(true);
    imageBackground->setHidden(true);
    clearImageButton->setHidden(true);
    fitImageView();
}

// Leaving.

VideoExportOptions ReelExportViewController::options(std::optional<UIImage> image) const {
    // The values are matched by position, so their order has to follow the fields of
    // VideoExportOptions.
    return {fadeInSwitch->isOn(), fadeOutSwitch->isOn(), spanStart(), reelDuration, std::move(image)};
}

void ReelExportViewController::exportTapped() {
    const UIImage& picture = imageView->image();
    if (picture.isNull()) {
        ov_createAlertView(*this,
                           std::optional<std::string>("You need to select an image for your video export."));
        return;
    }
    // The choices are copied out first and the preview is stopped next, so the handler starts with
    // the engine stopped and its volume restored.
    const VideoExportOptions chosen = options(uprightImage(picture));
    stopPreview();
    completionHandler(chosen);
}

void ReelExportViewController::openOskelTapped() {
    // This way out asks for no picture and passes none, even if one is shown.
    const VideoExportOptions chosen = options(std::nullopt);
    stopPreview();
    oskelCompletionHandler(chosen);
}

void ReelExportViewController::cancelTapped() {
    NSLog("Cancel tapped");
    stopPreview();
    cancelHandler();
}

} // namespace VelmoraPro
