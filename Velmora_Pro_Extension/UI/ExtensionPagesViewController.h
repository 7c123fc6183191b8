#pragma once

#include "Velmora_Pro_Extension/UI/ExtensionParallaxViewController.h"

#include "MasteringModel/Presets/Filter.h"

#include <memory>
#include <vector>

namespace VelmoraExtension {

class ThumbTextSlider;

// The plug-in's screen as far as its pages go: one page per built-in preset in display order (the
// six-band editor for "custom", a card for every other), over a drawn studio backdrop, and the
// gain slider below them. The pages are installed once the host has told the screen its first
// parameter value; until then the placeholder stands. The page follows `selectedFilter`, the
// card's intensity `selectedPreset` and the slider `gain`; paging, tapping an intensity and
// moving the slider write them back.
class ExtensionPagesViewController : public ExtensionParallaxViewController {
public:
    ExtensionPagesViewController();
    ~ExtensionPagesViewController() override;

    std::shared_ptr<ThumbTextSlider> gainSlider;
    // The presets shown as pages, in page order; empty until the pages are installed.
    const std::vector<std::shared_ptr<VelmoraPro::Filter>>& filterSets() const { return filterSets_; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void scrollViewDidEndDecelerating(UIKit::UIScrollView& scrollView) override;

    // The page under the scroll position: the offset over the page width, rounded down.
    long frontPage() const;

protected:
    void parametersDidChange() override;

private:
    void buildInterface();
    void installPages();
    void parameterChanged(AudioToolbox::AUParameterAddress address, AudioToolbox::AUValue value);
    void showPage(long page);
    void showIntensity(int intensity);
    void showGain(float gain);
    void gainSliderChanged();

    std::vector<std::shared_ptr<VelmoraPro::Filter>> filterSets_;
    std::shared_ptr<UIKit::UIView> backdrop_;
    std::shared_ptr<AudioToolbox::AUParameterMirror> observed_;
    AudioToolbox::AUParameterMirror::ObserverToken observer_ = 0;
};

} // namespace VelmoraExtension
