#pragma once

#include "Foundation/Data.h"
#include "Foundation/Timer.h"
#include "Foundation/URL.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Pickers/UIImagePickerController.h"
#include "UIKit/Sharing/UIDropInteraction.h"
#include "UIKit/Views/NSLayoutConstraint.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"
#include "Velmora_Pro/Export/ExportTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OVBasePackage {
class ExtendedUISlider;
}
namespace WaveformKit {
class WaveformPlotView;
}

namespace VelmoraPro {

class VLAudioEngine;

// The screen behind "Export as Reel" and "Export as Video". In reel mode the user picks a span of
// the loaded file on its waveform (its length with one slider, its place with another), switches a
// one-second fade in and out, and previews the span through the application's engine with those
// fades on the output mixer; in video mode the span is the whole file and those controls are hidden.
// A video needs a picture, chosen from the user's pictures or dropped on the screen from the
// desktop's file manager. The screen ends by calling one of its
// three handlers; the presenter dismisses it. It renders nothing itself. Main thread only, but for
// loadPickedImage.
class ReelExportViewController : public UIKit::UIViewController,
                                 public UIKit::UIImagePickerControllerDelegate,
                                 public UIKit::UIDropInteractionDelegate {
public:
    // The presenter sets these before the view loads.
    std::shared_ptr<VLAudioEngine> audioEngine;
    std::vector<float> waveData;
    ExportType exportMode = ExportType::reel;
    std::function<void()> cancelHandler = [] {};
    std::function<void(const VideoExportOptions&)> completionHandler = [](const VideoExportOptions&) {};
    std::function<void(const VideoExportOptions&)> oskelCompletionHandler = [](const VideoExportOptions&) {};

    // Outlets, built by loadView().
    std::shared_ptr<UIKit::UISlider> reelDurationSlider;
    std::shared_ptr<UIKit::UILabel> headerLabel;
    std::shared_ptr<UIKit::UIButton> openPhotosButton, openOskelButton, clearImageButton, playButton,
        rewindButton, cancelButton, exportButton;
    std::shared_ptr<UIKit::UILabel> durationLabel, progressLabel;
    std::shared_ptr<UIKit::UISwitch> fadeInSwitch, fadeOutSwitch;
    std::shared_ptr<WaveformKit::WaveformPlotView> plot;
    std::shared_ptr<UIKit::UIView> selectionView;
    UIKit::ConstraintRef plotHeight, plotButtonHeight, fadeViewHeight;
    std::shared_ptr<UIKit::UIView> plotButtonView, fadeView, imageBackground;
    std::shared_ptr<UIKit::UIImageView> imageView;
    UIKit::ConstraintRef imageViewWidthConstraint, imageViewHeightConstraint;
    std::shared_ptr<UIKit::UIView> imageContainer;
    UIKit::ConstraintRef selectionViewWidth, selectionViewPosition;
    // The span's place, as a fraction from 0 to 1.
    std::shared_ptr<OVBasePackage::ExtendedUISlider> slider;

    // The span's length in seconds.
    double reelDuration = 15.0;
    // The preview's 0.01 s timer while the screen is up.
    std::shared_ptr<Foundation::Timer> timer;

    ReelExportViewController();
    ~ReelExportViewController() override;

    // Life cycle.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void openOskelTapped();
    void clearImage();
    void openPhotoPicker();
    void rewindTapped();
    void playPauseTapped();
    void sliderStartDrag(UIKit::UISlider& sender);
    void sliderStopDrag(UIKit::UISlider& sender);
    void sliderChanged(UIKit::UISlider& sender);
    void durationSliderChanged(UIKit::UISlider& sender);
    void cancelTapped();
    // The escape key cancels as the cancel button does.
    bool accessibilityPerformEscape() override {
        cancelTapped();
        return true;
    }
    void exportTapped();

    // The preview's tick: labels, the fade volume, and the pause at the span's end.
    void updateProgress();

    // The chosen picture.
    void didFinishPickingMedia(UIKit::UIImagePickerController& picker,
                               const Foundation::URL& mediaURL) override;
    // A file dropped on the screen: a picture is taken as one chosen in the dialog; anything else
    // is refused with an alert that says what can be dropped.
    bool canHandle(UIKit::UIDropInteraction&, const UIKit::UIDropSession& session) override;
    void performDrop(UIKit::UIDropInteraction&, const UIKit::UIDropSession& session) override;
    // Reads the picked file at once (any thread) and hands its bytes to the main queue.
    void loadPickedImage(const std::optional<Foundation::URL>& url, const std::string& error);
    void showPickedImage(const Foundation::Data& data);

    void updateSelectionView();
    void plotWaveform();
    void updatePlayerButtons();

    // Where the span starts in the file, and the play position counted from there (never below 0).
    double spanStart() const;
    double positionInSpan() const;

private:
    // The play and rewind buttons are squares of this side; their glyphs fill three quarters.
    static constexpr UIKit::CGFloat playButtonSide = 44;

    std::weak_ptr<ReelExportViewController> weakSelf();
    // Loads the picture `provider` offers, behind the "Importing" overlay; false when it offers none.
    bool takePicture(const UIKit::NSItemProvider& provider);
    // What the three ways out share: playback stopped at 0, the output at full volume, the preview's
    // timer stopped.
    void stopPreview();
    VideoExportOptions options(std::optional<UIKit::UIImage> image) const;
    bool isPlaying() const;
    // The span's box for the plot's width and the slider; whether its constraints changed.
    bool applySelectionConstants();
    // The picture fitted into its container, or the image view as large as the container without one.
    void fitImageView();
    double fileDuration() const;

    // Lays the picture above the other rows or, on a window too short to give it room there, beside
    // them in the column's left part; `pictureWidth` is that part's width, 0 above them.
    void placePicture(UIKit::CGFloat pictureWidth);

    std::unique_ptr<UIKit::UIDropInteraction> dropInteraction_;
    // The constraints that move between the two ways of placing the picture.
    UIKit::ConstraintRef imageContainerTrailing_, imageContainerAboveRows_, imageContainerToBottom_;
    std::vector<UIKit::ConstraintRef> rowsLeading_, halfButtonWidths_;
};

} // namespace VelmoraPro
