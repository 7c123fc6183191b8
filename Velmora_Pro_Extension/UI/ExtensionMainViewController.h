#pragma once

#include "Velmora_Pro_Extension/AudioUnit/AUv3FilterParam.h"
#include "Velmora_Pro_Extension/UI/ExtensionParallaxViewController.h"

#include "MasteringFrontEnd/PresetPages/CustomEditorOwner.h"
#include "MasteringModel/Presets/Filter.h"

#include <climits>
#include <memory>
#include <vector>

namespace UIKit {
class UIButton;
class UIImageView;
class UILabel;
} // namespace UIKit

namespace VelmoraExtension {

class ThumbTextSlider;

// The plug-in's screen: one page per built-in preset in display order (the six-band editor for
// "custom", a card for every other) over a drawn studio backdrop, and below them a tool bar with
// the gain slider between its two volume icons and the hold-to-bypass button. The sound follows
// the parameters by itself, so the screen's work is to keep them as the user sets them: the page
// (`selectedFilter`), the card's intensity (`selectedPreset`), the gain and the custom bands; the
// bypass button holds the host's on/off switch off while it is pressed.
class ExtensionMainViewController : public ExtensionParallaxViewController,
                                    public OVBasePackage::CustomEditorOwner {
public:
    // No preset is active.
    static constexpr long none = LONG_MAX;

    ExtensionMainViewController();

    // Outlets, made by the screen's interface.
    std::shared_ptr<ThumbTextSlider> gainSlider;
    std::shared_ptr<UIKit::UIButton> bypassButton;
    std::shared_ptr<UIKit::UIView> toolbar;
    std::shared_ptr<UIKit::UILabel> tooSmallMessage;
    std::shared_ptr<UIKit::UIImageView> minVolumeImage, maxVolumeImage;

    // The presets shown as pages, in page order; empty until the pages are built.
    const std::vector<std::shared_ptr<MasteringModel::Filter>>& filterSets() const { return filterSets_; }
    // The index in filterSets() of the preset last activated, or `none`.
    long activeFilterIndex() const { return activeFilterIndex_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void scrollViewDidEndDecelerating(UIKit::UIScrollView& scrollView) override;

    // The parameter's value, 0 (with a log line) when the screen has no parameters.
    float parameterValue(AUv3FilterParam parameter) const;
    // Sets the parameter as an edit on the screen: it goes to the host.
    void setParameterValue(float value, AUv3FilterParam parameter);

    // Shows the pages and the tool bar, or the too-small message below 300 x 250 points.
    virtual void validateUISize();
    // An edit of band `eqIndex` (0 to 5) in the editor: changes the active preset's band and
    // activates the page in front again.
    void customFrequencyChanged(float frequency, int eqIndex) override;
    void customQChanged(float q, int eqIndex) override;
    void customGainChanged(float gain, int eqIndex) override;
    void customEnabledChanged(bool enabled, int eqIndex) override;
    // Puts the active preset's six bands back to their defaults and activates the page again.
    void customEQReset() override;
    // The paging base's frequency prompt.
    void showFrequencyInput(float frequency, float min, float max, int sliderIndex,
                            const std::shared_ptr<OVBasePackage::OVCustomEffectView>& v) override;
    // Replaces the pages with `views`, side by side, each as large as the paging view.
    virtual void setContentViews(const std::vector<std::shared_ptr<UIKit::UIView>>& views);
    // Builds the presets and one page for each.
    virtual void createFilters();
    // The slider's value becomes the gain parameter.
    virtual void gainSliderChanged();

    std::shared_ptr<UIKit::UIView> makeEffectView(const std::shared_ptr<MasteringModel::Filter>& filter);
    // Makes the preset at `index` the active one when it is not yet, or when `forced`; the host's
    // `selectedFilter` is brought to it, so that the sound follows.
    void activateFilter(long index, bool forced);
    // Activates the preset of the page under the scroll position.
    void activateFrontFilter(bool forced);
    // The hold-to-bypass button going down and coming up (inside, outside or cancelled).
    void bypassPressed();
    void bypassReleased();

    // The page under the scroll position: the offset over the page width, rounded down.
    long frontPage() const;

protected:
    // The page a `selectedFilter` value shows: the page of the preset the sound plays for it.
    long pageForSelectedFilter(float value) const;
    // The intensity a `selectedPreset` value gives: its whole part, kept within 1 to 3.
    static int intensityForSelectedPreset(float value);
    void showGain(float gain);
    bool bypassHeld() const { return bypassHeld_; }

private:
    void buildInterface();
    void connectHandlers(UIKit::UIView& page);
    void editActiveBand(OVBasePackage::BandField field, float value, int eqIndex);
    void writeFreshBands();
    void showBypassLook(bool pressed);

    std::vector<std::shared_ptr<MasteringModel::Filter>> filterSets_;
    long activeFilterIndex_ = none;
    float tmpGain_ = 1;
    bool bypassHeld_ = false;
    std::shared_ptr<UIKit::UIView> backdrop_;
};

} // namespace VelmoraExtension
