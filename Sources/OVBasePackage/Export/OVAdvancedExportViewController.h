#pragma once

#include "OVBasePackage/Export/OVExportConfiguration.h"
#include "UIKit/Controllers/UIViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace UIKit {
class UIButton;
class UILabel;
class UISegmentedControl;
class UISlider;
class UISwitch;
} // namespace UIKit

namespace OVBasePackage {

class ThumbTextSlider;

// The options of one export: video or audio, a video's container and quality, an audio format,
// the −3 dB switch and the fades. Both sections edit the one configuration, so a change in one
// shows in the other. The choices are read from the standard user defaults when the view loads
// and written back on Export and on Cancel; Export then hands the configuration (always the same
// object) to `exportHandler`, Cancel calls `cancelHandler`. The screen does not dismiss itself.
class OVAdvancedExportViewController : public UIKit::UIViewController {
public:
    // The keys of the stored choices.
    static constexpr const char* modeKey = "ov.exportconfig.mode";
    static constexpr const char* videoQualityKey = "ov.exportconfig.videoquality";
    static constexpr const char* videoFormatKey = "ov.exportconfig.videoformat";
    static constexpr const char* audioFormatKey = "ov.exportconfig.audioformat";
    static constexpr const char* fadeInAudioKey = "ov.exportconfig.fadeinaudio";
    static constexpr const char* fadeInDurationKey = "ov.exportconfig.fadeinduration";
    static constexpr const char* fadeInVideoKey = "ov.exportconfig.fadeinvideo";
    static constexpr const char* fadeOutAudioKey = "ov.exportconfig.fadeoutaudio";
    static constexpr const char* fadeOutDurationKey = "ov.exportconfig.fadeoutduration";
    static constexpr const char* fadeOutVideoKey = "ov.exportconfig.fadeoutvideo";
    static constexpr const char* duck3DBKey = "ov.exportconfig.duck3db";

    bool showExtractAudio = true; // offer the choice between a video and an audio export
    bool showAudioOptions = true; // kept for the caller; the screen does not depend on it
    std::function<void()> cancelHandler = [] {};
    std::function<void(std::shared_ptr<OVExportConfiguration>)> exportHandler =
        [](std::shared_ptr<OVExportConfiguration>) {};

    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UIButton> cancelButton;
    std::shared_ptr<UIKit::UIButton> exportButton;
    std::shared_ptr<UIKit::UILabel> videoFormatLabel;
    std::shared_ptr<UIKit::UILabel> videoQualityLabel;
    std::shared_ptr<UIKit::UILabel> videoDuck3DBLabel;
    std::shared_ptr<UIKit::UILabel> videoFadeInDurationLabel;
    std::shared_ptr<UIKit::UILabel> videoFadeInVideoSwitchLabel;
    std::shared_ptr<UIKit::UILabel> videoFadeInAudioSwitchLabel;
    std::shared_ptr<UIKit::UILabel> videoFadeOutDurationLabel;
    std::shared_ptr<UIKit::UILabel> videoFadeOutVideoSwitchLabel;
    std::shared_ptr<UIKit::UILabel> videoFadeOutAudioSwitchLabel;
    std::shared_ptr<UIKit::UILabel> audioFormatLabel;
    std::shared_ptr<UIKit::UILabel> audioDuck3DBLabel;
    std::shared_ptr<UIKit::UILabel> audioFadeInDurationLabel;
    std::shared_ptr<UIKit::UILabel> audioFadeInAudioSwitchLabel;
    std::shared_ptr<UIKit::UILabel> audioFadeOutDurationLabel;
    std::shared_ptr<UIKit::UILabel> audioFadeOutAudioSwitchLabel;
    std::shared_ptr<UIKit::UISegmentedControl> audioVideoSegment;
    std::shared_ptr<UIKit::UISegmentedControl> videoFormatSegment;
    std::shared_ptr<UIKit::UISegmentedControl> videoQualitySegment;
    std::shared_ptr<UIKit::UISegmentedControl> video3DBSegment;
    std::shared_ptr<UIKit::UIView> videoView;
    std::shared_ptr<UIKit::UISwitch> videoFadeInVideo;
    std::shared_ptr<UIKit::UISwitch> videoFadeInAudio;
    std::shared_ptr<UIKit::UISwitch> videoFadeOutVideo;
    std::shared_ptr<UIKit::UISwitch> videoFadeOutAudio;
    std::shared_ptr<ThumbTextSlider> videoFadeInDuration;
    std::shared_ptr<ThumbTextSlider> videoFadeOutDuration;
    std::shared_ptr<UIKit::UIView> audioView;
    std::shared_ptr<UIKit::UISegmentedControl> audioFormatSegment;
    std::shared_ptr<UIKit::UISegmentedControl> audio3DBSegment;
    std::shared_ptr<UIKit::UISwitch> audioFadeInAudio;
    std::shared_ptr<UIKit::UISwitch> audioFadeOutAudio;
    std::shared_ptr<ThumbTextSlider> audioFadeInDuration;
    std::shared_ptr<ThumbTextSlider> audioFadeOutDuration;

    // The one configuration the screen edits.
    const std::shared_ptr<OVExportConfiguration> exportConfiguration =
        std::make_shared<OVExportConfiguration>();

    // The longest fade the sliders offer, in seconds.
    static constexpr float longestFade = 5.0f;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void audioVideoSegmentChanged();
    void videoQualitySegmentChanged();
    void videoFormatSegmentChanged();
    void audioFormatSegmentChanged();
    void video3DBSegmentChanged();
    void audio3DBSegmentChanged();
    void audioFadeInAudioToggleChanged();
    void audioFadeOutAudioToggleChanged();
    void videoFadeInAudioToggleChanged();
    void videoFadeOutAudioToggleChanged();
    void videoFadeInVideoToggleChanged();
    void videoFadeOutVideoToggleChanged();
    void audioFadeInDurationChanged();
    void videoFadeInDurationChanged();
    void audioFadeOutDurationChanged();
    void videoFadeOutDurationChanged();
    void exportTapped();
    void cancelTapped();
    // The escape key cancels as the cancel button does.
    bool accessibilityPerformEscape() override {
        cancelTapped();
        return true;
    }

private:
    void saveConfiguration();
    void loadConfiguration();
    void updateControls();
    // One line of a section: its label on the left, its control on the right.
    struct Row {
        std::shared_ptr<UIKit::UILabel> label;
        std::shared_ptr<UIKit::UIView> control;
    };
    void buildVideoSection();
    void buildAudioSection();
    // Lays out `rows` from the top of their section `width` points wide; returns the height used.
    static UIKit::CGFloat layoutRows(const std::vector<Row>& rows, UIKit::CGFloat width);

    std::vector<Row> videoRows_;
    std::vector<Row> audioRows_;
    std::shared_ptr<UIKit::UIView> backdrop_;
    std::shared_ptr<UIKit::UIView> card_;
};

} // namespace OVBasePackage
