#include "OVBasePackage/Export/OVAdvancedExportViewController.h"

#include "Foundation/UserDefaults.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISegmentedControl.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace UIKit;

namespace OVBasePackage {

namespace {

using OVPresetSceneStyle::localized;

constexpr CGFloat margin = 20;
constexpr CGFloat rowHeight = 40;
constexpr CGFloat sliderRowHeight = 52; // room for the thumb's label above the track

UIColor cardBackground() {
    return UIColor::dynamic([](const UITraitCollection& t) {
        return t.userInterfaceStyle == UIUserInterfaceStyle::dark ? UIColor::hex(0x1d2027)
                                                                  : UIColor::hex(0xf7f8fa);
    });
}

std::shared_ptr<UILabel> makeRowLabel() {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFont(15));
    label->setTextColor(UIColor::labelColor());
    return label;
}

std::shared_ptr<UISegmentedControl> makeSegment(std::vector<std::string> titles) {
    auto segment = std::make_shared<UISegmentedControl>(std::move(titles));
    segment->selectedSegmentTintColor = OVPresetSceneStyle::accentColor();
    return segment;
}

std::shared_ptr<ThumbTextSlider> makeFadeSlider() {
    auto slider = std::make_shared<ThumbTextSlider>();
    slider->setMinimumValue(0);
    slider->setMaximumValue(OVAdvancedExportViewController::longestFade);
    slider->setMinimumTrackTintColor(OVPresetSceneStyle::accentColor());
    return slider;
}

std::string seconds(float duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(duration));
    return text;
}

template <typename Control> void onChange(Control& control, std::function<void()> action) {
    control.addAction([action = std::move(action)](UIControl&, const UIEvent*) { action(); },
                      UIControlEventValueChanged);
}

// A two-way control's value: index 0 is the first, any other index the second.
template <typename Value> Value twoWay(const UISegmentedControl& segment, Value first, Value second) {
    return segment.selectedSegmentIndex() == 0 ? first : second;
}

} // namespace

void OVAdvancedExportViewController::loadView() {
    UIViewController::loadView();
    std::tie(backdrop_, card_) = OVPresetSceneStyle::installBackdropAndCard(view(), [] {});
    card_->setBackgroundColor(cardBackground());
    card_->layer().setBorderColor(UIColor::separatorColor());

    titleLabel = std::make_shared<UILabel>();
    titleLabel->setFont(UIFont::systemFont(19, UIFont::Weight::bold));
    titleLabel->setTextColor(UIColor::labelColor());
    titleLabel->setTextAlignment(NSTextAlignment::center);
    cancelButton = OVPresetSceneStyle::makeButton(false);
    cancelButton->addAction([this](auto&&...) { cancelTapped(); }, UIControlEventTouchUpInside);
    exportButton = OVPresetSceneStyle::makeButton(true);
    exportButton->addAction([this](auto&&...) { exportTapped(); }, UIControlEventTouchUpInside);
    audioVideoSegment = makeSegment({"", ""});
    onChange(*audioVideoSegment, [this] { audioVideoSegmentChanged(); });

    buildVideoSection();
    buildAudioSection();
    for (const auto& part : std::vector<std::shared_ptr<UIView>>{titleLabel, audioVideoSegment, videoView,
                                                                 audioView, cancelButton, exportButton})
        card_->addSubview(part);
}

void OVAdvancedExportViewController::buildVideoSection() {
    videoView = std::make_shared<UIView>();
    videoFormatLabel = makeRowLabel();
    videoQualityLabel = makeRowLabel();
    videoDuck3DBLabel = makeRowLabel();
    videoFadeInDurationLabel = makeRowLabel();
    videoFadeInVideoSwitchLabel = makeRowLabel();
    videoFadeInAudioSwitchLabel = makeRowLabel();
    videoFadeOutDurationLabel = makeRowLabel();
    videoFadeOutVideoSwitchLabel = makeRowLabel();
    videoFadeOutAudioSwitchLabel = makeRowLabel();
    videoFormatSegment = makeSegment({"MP4", "MOV"});
    videoQualitySegment = makeSegment({"", ""});
    video3DBSegment = makeSegment({"", ""});
    videoFadeInDuration = makeFadeSlider();
    videoFadeInVideo = std::make_shared<UISwitch>();
    videoFadeInAudio = std::make_shared<UISwitch>();
    videoFadeOutDuration = makeFadeSlider();
    videoFadeOutVideo = std::make_shared<UISwitch>();
    videoFadeOutAudio = std::make_shared<UISwitch>();

    onChange(*videoFormatSegment, [this] { videoFormatSegmentChanged(); });
    onChange(*videoQualitySegment, [this] { videoQualitySegmentChanged(); });
    onChange(*video3DBSegment, [this] { video3DBSegmentChanged(); });
    onChange(*videoFadeInDuration, [this] { videoFadeInDurationChanged(); });
    onChange(*videoFadeInVideo, [this] { videoFadeInVideoToggleChanged(); });
    onChange(*videoFadeInAudio, [this] { videoFadeInAudioToggleChanged(); });
    onChange(*videoFadeOutDuration, [this] { videoFadeOutDurationChanged(); });
    onChange(*videoFadeOutVideo, [this] { videoFadeOutVideoToggleChanged(); });
    onChange(*videoFadeOutAudio, [this] { videoFadeOutAudioToggleChanged(); });

    videoRows_ = {{videoFormatLabel, videoFormatSegment},
                  {videoQualityLabel, videoQualitySegment},
                  {videoDuck3DBLabel, video3DBSegment},
                  {videoFadeInDurationLabel, videoFadeInDuration},
                  {videoFadeInVideoSwitchLabel, videoFadeInVideo},
                  {videoFadeInAudioSwitchLabel, videoFadeInAudio},
                  {videoFadeOutDurationLabel, videoFadeOutDuration},
                  {videoFadeOutVideoSwitchLabel, videoFadeOutVideo},
                  {videoFadeOutAudioSwitchLabel, videoFadeOutAudio}};
    for (const Row& row : videoRows_) {
        videoView->addSubview(row.label);
        videoView->addSubview(row.control);
    }
}

void OVAdvancedExportViewController::buildAudioSection() {
    audioView = std::make_shared<UIView>();
    audioFormatLabel = makeRowLabel();
    audioDuck3DBLabel = makeRowLabel();
    audioFadeInDurationLabel = makeRowLabel();
    audioFadeInAudioSwitchLabel = makeRowLabel();
    audioFadeOutDurationLabel = makeRowLabel();
    audioFadeOutAudioSwitchLabel = makeRowLabel();
    audioFormatSegment = makeSegment({"WAV", "M4A", "MP3"});
    audio3DBSegment = makeSegment({"", ""});
    audioFadeInDuration = makeFadeSlider();
    audioFadeInAudio = std::make_shared<UISwitch>();
    audioFadeOutDuration = makeFadeSlider();
    audioFadeOutAudio = std::make_shared<UISwitch>();

    onChange(*audioFormatSegment, [this] { audioFormatSegmentChanged(); });
    onChange(*audio3DBSegment, [this] { audio3DBSegmentChanged(); });
    onChange(*audioFadeInDuration, [this] { audioFadeInDurationChanged(); });
    onChange(*audioFadeInAudio, [this] { audioFadeInAudioToggleChanged(); });
    onChange(*audioFadeOutDuration, [this] { audioFadeOutDurationChanged(); });
    onChange(*audioFadeOutAudio, [this] { audioFadeOutAudioToggleChanged(); });

    audioRows_ = {{audioFormatLabel, audioFormatSegment},
                  {audioDuck3DBLabel, audio3DBSegment},
                  {audioFadeInDurationLabel, audioFadeInDuration},
                  {audioFadeInAudioSwitchLabel, audioFadeInAudio},
                  {audioFadeOutDurationLabel, audioFadeOutDuration},
                  {audioFadeOutAudioSwitchLabel, audioFadeOutAudio}};
    for (const Row& row : audioRows_) {
        audioView->addSubview(row.label);
        audioView->addSubview(row.control);
    }
}

void OVAdvancedExportViewController::viewDidLoad() {
    titleLabel->setText(localized("Advanced Export Options"));
    cancelButton->setTitle(localized("Cancel"));
    exportButton->setTitle(localized("Export"));
    const auto labelled = [](UILabel& label, const char* word) { label.setText(localized(word) + ":"); };
    labelled(*videoFormatLabel, "Format");
    labelled(*videoQualityLabel, "Quality");
    labelled(*videoDuck3DBLabel, "-3dB");
    labelled(*videoFadeInDurationLabel, "Fade In Duration");
    labelled(*videoFadeInVideoSwitchLabel, "Fade In Video");
    labelled(*videoFadeInAudioSwitchLabel, "Fade In Audio");
    labelled(*videoFadeOutDurationLabel, "Fade Out Duration");
    labelled(*videoFadeOutVideoSwitchLabel, "Fade Out Video");
    labelled(*videoFadeOutAudioSwitchLabel, "Fade Out Audio");
    labelled(*audioFormatLabel, "Format");
    labelled(*audioDuck3DBLabel, "-3dB");
    labelled(*audioFadeInDurationLabel, "Fade In Duration");
    labelled(*audioFadeInAudioSwitchLabel, "Fade In Audio");
    labelled(*audioFadeOutDurationLabel, "Fade Out Duration");
    labelled(*audioFadeOutAudioSwitchLabel, "Fade Out Audio");
    audioVideoSegment->setTitle(localized("Export as Video"), 0);
    audioVideoSegment->setTitle(localized("Export as Audio"), 1);
    videoQualitySegment->setTitle(localized("Compress"), 0);
    videoQualitySegment->setTitle(localized("Original"), 1);
    for (auto* segment : {video3DBSegment.get(), audio3DBSegment.get()}) {
        segment->setTitle(localized("Off"), 0);
        segment->setTitle(localized("On"), 1);
    }
    for (auto* slider : {videoFadeInDuration.get(), videoFadeOutDuration.get(), audioFadeInDuration.get(),
                         audioFadeOutDuration.get()})
        slider->thumbTextLabel().setTextColor(UIColor::labelColor());

    loadConfiguration();
    updateControls();
    if (!showExtractAudio)
        audioVideoSegment->setHidden(true);
}

CGFloat OVAdvancedExportViewController::layoutRows(const std::vector<Row>& rows, CGFloat width) {
    const CGFloat labelWidth = std::min<CGFloat>(160, width * 0.42);
    const CGFloat controlX = labelWidth + 12;
    const CGFloat controlWidth = width - controlX;
    CGFloat y = 0;
    for (const Row& row : rows) {
        const bool slider = dynamic_cast<ThumbTextSlider*>(row.control.get()) != nullptr;
        const CGFloat height = slider ? sliderRowHeight : rowHeight;
        // Labels sit on the control's centre line; a slider's track sits low to leave its thumb
        // label room above.
        const CGFloat centre = slider ? y + height - 16 : y + height / 2;
        row.label->setFrame({0, centre - 10, labelWidth, 20});
        if (slider) {
            row.control->setFrame({controlX, centre - 15, controlWidth, 30});
        } else if (dynamic_cast<UISwitch*>(row.control.get())) {
            const CGSize size = row.control->intrinsicContentSize();
            row.control->setFrame({width - size.width, centre - size.height / 2, size.width, size.height});
        } else {
            row.control->setFrame({controlX, centre - 15, controlWidth, 30});
        }
        y += height;
    }
    return y;
}

void OVAdvancedExportViewController::viewDidLayoutSubviews() {
    backdrop_->setFrame(view().bounds());
    // The card fits the section on show, so an audio export's shorter list leaves no gap.
    const auto& rows = audioView->isHidden() ? videoRows_ : audioRows_;
    const CGFloat choiceHeight = audioVideoSegment->isHidden() ? 0 : rowHeight + 8;
    const CGFloat wanted = 60 + choiceHeight + layoutRows(rows, 440 - 2 * margin) + 16 + 44 + margin;
    const CGRect card = OVPresetSceneStyle::centredCard(view().bounds().size, {440, wanted});
    card_->setFrame(card);
    const CGFloat width = card.size.width - 2 * margin;
    const CGFloat sectionHeight = std::max(layoutRows(videoRows_, width), layoutRows(audioRows_, width));
    titleLabel->setFrame({margin, 18, width, 26});
    audioVideoSegment->setFrame({margin, 60, width, 32});
    const CGFloat y = 60 + choiceHeight;
    videoView->setFrame({margin, y, width, sectionHeight});
    audioView->setFrame({margin, y, width, sectionHeight});
    const CGFloat buttonWidth = (width - 12) / 2;
    const CGFloat buttonsY = card.size.height - margin - 44;
    cancelButton->setFrame({margin, buttonsY, buttonWidth, 44});
    exportButton->setFrame({margin + buttonWidth + 12, buttonsY, buttonWidth, 44});
}

void OVAdvancedExportViewController::loadConfiguration() {
    auto& defaults = Foundation::UserDefaults::standard();
    auto& c = *exportConfiguration;
    c.mode = defaults.stringForKey(modeKey) == std::optional<std::string>("audio") && showExtractAudio
                 ? OVExportMode::audio
                 : OVExportMode::video;
    const auto stored = [&defaults](const char* key, auto& field) {
        if (const auto text = defaults.stringForKey(key)) {
            if (const auto value = Foundation::fromRawValue<std::decay_t<decltype(field)>>(*text))
                field = *value;
        }
    };
    stored(videoQualityKey, c.videoQuality);
    stored(videoFormatKey, c.videoFormat);
    stored(audioFormatKey, c.audioFormat);
    const auto flag = [&defaults](const char* key, bool& field) {
        if (const auto value = defaults.boolForKey(key))
            field = *value;
    };
    flag(duck3DBKey, c.duck3DB);
    flag(fadeInVideoKey, c.fadeInVideo);
    flag(fadeInAudioKey, c.fadeInAudio);
    flag(fadeOutVideoKey, c.fadeOutVideo);
    flag(fadeOutAudioKey, c.fadeOutAudio);
    // A whole number of seconds is a length too; a length that is no finite number is none, and
    // one outside the sliders' range is brought into it.
    const auto duration = [&defaults](const char* key, float& field) {
        std::optional<double> value = defaults.doubleForKey(key);
        if (const auto whole = defaults.integerForKey(key))
            value = static_cast<double>(*whole);
        if (value && std::isfinite(*value))
            field = static_cast<float>(std::clamp(*value, 0.0, double(longestFade)));
    };
    duration(fadeInDurationKey, c.fadeInDuration);
    duration(fadeOutDurationKey, c.fadeOutDuration);
}

void OVAdvancedExportViewController::saveConfiguration() {
    auto& defaults = Foundation::UserDefaults::standard();
    const auto& c = *exportConfiguration;
    defaults.setString(modeKey, std::string(Foundation::rawValue(c.mode)));
    defaults.setString(videoQualityKey, std::string(Foundation::rawValue(c.videoQuality)));
    defaults.setString(videoFormatKey, std::string(Foundation::rawValue(c.videoFormat)));
    defaults.setString(audioFormatKey, std::string(Foundation::rawValue(c.audioFormat)));
    defaults.setBool(fadeInAudioKey, c.fadeInAudio);
    defaults.setDouble(fadeInDurationKey, c.fadeInDuration);
    defaults.setBool(fadeInVideoKey, c.fadeInVideo);
    defaults.setBool(fadeOutAudioKey, c.fadeOutAudio);
    defaults.setDouble(fadeOutDurationKey, c.fadeOutDuration);
    defaults.setBool(fadeOutVideoKey, c.fadeOutVideo);
    defaults.setBool(duck3DBKey, c.duck3DB);
}

void OVAdvancedExportViewController::updateControls() {
    const auto& c = *exportConfiguration;
    videoView->setHidden(c.mode == OVExportMode::audio);
    audioView->setHidden(c.mode == OVExportMode::video);
    audioVideoSegment->setSelectedSegmentIndex(c.mode == OVExportMode::video ? 0 : 1);
    videoFormatSegment->setSelectedSegmentIndex(c.videoFormat == OVExportVideoFormat::mp4 ? 0 : 1);
    videoQualitySegment->setSelectedSegmentIndex(c.videoQuality == OVExportVideoQuality::compressed ? 0 : 1);
    video3DBSegment->setSelectedSegmentIndex(c.duck3DB ? 1 : 0);
    audio3DBSegment->setSelectedSegmentIndex(c.duck3DB ? 1 : 0);
    audioFormatSegment->setSelectedSegmentIndex(c.audioFormat == OVExportAudioFormat::wav   ? 0
                                                : c.audioFormat == OVExportAudioFormat::m4a ? 1
                                                                                            : 2);
    videoFadeInVideo->setOn(c.fadeInVideo);
    videoFadeInAudio->setOn(c.fadeInAudio);
    videoFadeOutVideo->setOn(c.fadeOutVideo);
    videoFadeOutAudio->setOn(c.fadeOutAudio);
    audioFadeInAudio->setOn(c.fadeInAudio);
    audioFadeOutAudio->setOn(c.fadeOutAudio);
    for (auto* slider : {videoFadeInDuration.get(), audioFadeInDuration.get()}) {
        slider->setValue(c.fadeInDuration);
        slider->thumbTextLabel().setText(seconds(c.fadeInDuration));
        slider->setNeedsLayout();
    }
    for (auto* slider : {videoFadeOutDuration.get(), audioFadeOutDuration.get()}) {
        slider->setValue(c.fadeOutDuration);
        slider->thumbTextLabel().setText(seconds(c.fadeOutDuration));
        slider->setNeedsLayout();
    }
    view().setNeedsLayout();
}

void OVAdvancedExportViewController::audioVideoSegmentChanged() {
    exportConfiguration->mode = twoWay(*audioVideoSegment, OVExportMode::video, OVExportMode::audio);
    updateControls();
}

void OVAdvancedExportViewController::videoQualitySegmentChanged() {
    exportConfiguration->videoQuality =
        twoWay(*videoQualitySegment, OVExportVideoQuality::compressed, OVExportVideoQuality::original);
    updateControls();
}

void OVAdvancedExportViewController::videoFormatSegmentChanged() {
    exportConfiguration->videoFormat =
        twoWay(*videoFormatSegment, OVExportVideoFormat::mp4, OVExportVideoFormat::mov);
    updateControls();
}

void OVAdvancedExportViewController::audioFormatSegmentChanged() {
    const int index = audioFormatSegment->selectedSegmentIndex();
    exportConfiguration->audioFormat = index == 0   ? OVExportAudioFormat::wav
                                       : index == 1 ? OVExportAudioFormat::m4a
                                                    : OVExportAudioFormat::mp3;
    updateControls();
}

void OVAdvancedExportViewController::video3DBSegmentChanged() {
    exportConfiguration->duck3DB = twoWay(*video3DBSegment, false, true);
    updateControls();
}

void OVAdvancedExportViewController::audio3DBSegmentChanged() {
    exportConfiguration->duck3DB = twoWay(*audio3DBSegment, false, true);
    updateControls();
}

void OVAdvancedExportViewController::audioFadeInAudioToggleChanged() {
    exportConfiguration->fadeInAudio = audioFadeInAudio->isOn();
    updateControls();
}

void OVAdvancedExportViewController::audioFadeOutAudioToggleChanged() {
    exportConfiguration->fadeOutAudio = audioFadeOutAudio->isOn();
    updateControls();
}

void OVAdvancedExportViewController::videoFadeInAudioToggleChanged() {
    exportConfiguration->fadeInAudio = videoFadeInAudio->isOn();
    updateControls();
}

void OVAdvancedExportViewController::videoFadeOutAudioToggleChanged() {
    exportConfiguration->fadeOutAudio = videoFadeOutAudio->isOn();
    updateControls();
}

void OVAdvancedExportViewController::videoFadeInVideoToggleChanged() {
    exportConfiguration->fadeInVideo = videoFadeInVideo->isOn();
    updateControls();
}

void OVAdvancedExportViewController::videoFadeOutVideoToggleChanged() {
    exportConfiguration->fadeOutVideo = videoFadeOutVideo->isOn();
    updateControls();
}

void OVAdvancedExportViewController::audioFadeInDurationChanged() {
    exportConfiguration->fadeInDuration = audioFadeInDuration->value();
    updateControls();
}

void OVAdvancedExportViewController::videoFadeInDurationChanged() {
    exportConfiguration->fadeInDuration = videoFadeInDuration->value();
    updateControls();
}

void OVAdvancedExportViewController::audioFadeOutDurationChanged() {
    exportConfiguration->fadeOutDuration = audioFadeOutDuration->value();
    updateControls();
}

void OVAdvancedExportViewController::videoFadeOutDurationChanged() {
    exportConfiguration->fadeOutDuration = videoFadeOutDuration->value();
    updateControls();
}

void OVAdvancedExportViewController::exportTapped() {
    saveConfiguration();
    exportHandler(exportConfiguration);
}

void OVAdvancedExportViewController::cancelTapped() {
    saveConfiguration();
    cancelHandler();
}

} // namespace OVBasePackage
