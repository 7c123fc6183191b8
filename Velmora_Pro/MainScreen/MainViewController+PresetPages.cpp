#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"
#include "MasteringFrontEnd/Cards/EffectView.h"
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"
#include "MasteringFrontEnd/PresetPages/CustomBandEditing.h"
#include "MasteringFrontEnd/PresetPages/CustomEditorOwner.h"
#include "OVBasePackage/Presets/OVPresetPresentation.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Events/UILongPressGestureRecognizer.h"
#include "UIKit/Views/UILabel.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/MainScreenSettings.h"

using Foundation::NSLog;
using Foundation::stringWithFormat;
using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {
constexpr double cardPressDuration = 0.25;
constexpr double editorPressDuration = 0.4;
constexpr double compareFadeDuration = 0.2;
} // namespace

std::vector<std::shared_ptr<UIView>> MainViewController::makeFilterViews() {
    std::vector<std::shared_ptr<UIView>> views;
    for (const auto& filter : filterSets) {
        if (filter->identifier == "custom") {
            auto editor = makeCustomEditor(*filter);
            if (selectedAudioFile_)
                editor->showButtons();
            else
                editor->hideButtons();
            views.push_back(editor);
            continue;
        }
        auto card = PinnedBaseView::create<EffectView>();
        card->setClipsToBounds(true); // a tall page must not show its picture over its neighbours
        card->titleLabel->setText(filter->title);
        card->imageView->setImage(imageNamed(filter->image, Foundation::Bundle::main()));
        card->preset = lastSelectedPreset(filter->identifier);
        card->updatePresetImages();
        views.push_back(card);
    }
    return views;
}

void MainViewController::setContentViews(const std::vector<std::shared_ptr<UIView>>& views) {
    auto& scroll = *mainScrollView;
    while (!scroll.subviews().empty())
        scroll.subviews().back()->removeFromSuperview();
    std::vector<ConstraintRef> constraints;
    UIView* left = nullptr;
    for (std::size_t i = 0; i < views.size(); ++i) {
        auto& view = views[i];
        NSLog("Setting handlers");
        const auto weak = weakSelf();
        auto press = std::make_shared<UILongPressGestureRecognizer>([weak](UIGestureRecognizer& sender) {
            if (auto self = weak.lock())
                self->longPressed(static_cast<UILongPressGestureRecognizer&>(sender));
        });
        press->minimumPressDuration = cardPressDuration;
        if (auto card = std::dynamic_pointer_cast<EffectView>(view)) {
            NSLog("Adding long press gesture handler");
            card->imageView->addGestureRecognizer(press);
            // The screen holds its cards, so a card holds the screen weakly.
            card->presetChangeHandler = [weak](int preset) {
                if (auto self = weak.lock())
                    self->presetChanged(preset);
            };
        } else if (auto editor = std::dynamic_pointer_cast<OVCustomEffectView>(view)) {
            installEditorHandlers(editor);
            press->minimumPressDuration = editorPressDuration;
            view->addGestureRecognizer(press);
        } else {
            view->addGestureRecognizer(press);
        }
        view->translatesAutoresizingMaskIntoConstraints = false;
        scroll.addSubview(view);
        NSLayoutConstraint::activate({view->widthAnchor().constraintEqualTo(scroll.widthAnchor()),
                                      view->heightAnchor().constraintEqualTo(scroll.heightAnchor())});
        constraints.push_back(left ? view->leadingAnchor().constraintEqualTo(left->trailingAnchor())
                                   : view->leadingAnchor().constraintEqualTo(scroll.leadingAnchor()));
        if (i + 1 == views.size())
            constraints.push_back(view->trailingAnchor().constraintEqualTo(scroll.trailingAnchor()));
        constraints.push_back(view->topAnchor().constraintEqualTo(scroll.topAnchor()));
        left = view.get();
    }
    NSLayoutConstraint::activate(constraints);
    scroll.setContentSize({scroll.bounds().size.width * CGFloat(views.size()), scroll.bounds().size.height});
}

std::vector<std::shared_ptr<OVCustomEffectView>> MainViewController::customEditors() const {
    std::vector<std::shared_ptr<OVCustomEffectView>> editors;
    for (const auto& view : mainScrollView->subviews())
        if (auto editor = std::dynamic_pointer_cast<OVCustomEffectView>(view))
            editors.push_back(editor);
    return editors;
}

void MainViewController::showCustomEditorButtons() {
    for (const auto& editor : customEditors())
        editor->showButtons();
}

void MainViewController::installEditorHandlers(const std::shared_ptr<OVCustomEffectView>& editor) {
    // The screen holds its editors, so every handler of an editor holds the screen weakly.
    const auto weak = weakSelf();
    connectCustomEditor(editor, weak);
    editor->loadHandler = [weak] {
        if (auto self = weak.lock())
            self->loadUserPreset();
    };
    editor->saveHandler = [weak] {
        if (auto self = weak.lock())
            self->saveUserPreset();
    };
    editor->zoomHandler = [weak] {
        auto self = weak.lock();
        if (!self)
            return false;
        self->isZoomed = !self->isZoomed;
        return self->isZoomed;
    };
}

void MainViewController::loadUserPreset() {
    const auto weak = weakSelf();
    ov_presentLoadPreset(*this, [weak](OVPresetStruct::Ref preset) {
        auto self = weak.lock();
        if (!self)
            return;
        if (preset && preset->filterSet.size() == MasteringModel::kEditableBandSlots.size() &&
            self->activeFilterIndex != NSNotFound) {
            for (int i = 0; i < int(MasteringModel::kEditableBandSlots.size()); ++i)
                if (auto* band = self->activeBand(i)) {
                    const auto& entry = preset->filterSet[size_t(i)];
                    (*band)->gain = entry.gain;
                    (*band)->q = entry.q;
                    (*band)->frequency = entry.frequency;
                    (*band)->enabled = entry.enabled;
                }
            self->activateFrontFilter(true);
            const auto& filter = *self->filterSets[size_t(self->activeFilterIndex)];
            for (const auto& editor : self->customEditors())
                loadEditor(*editor, filter);
        }
        self->dismiss(true);
    });
}

void MainViewController::saveUserPreset() {
    const auto weak = weakSelf();
    ov_presentSavePreset(*this, [weak](std::optional<std::string> name) {
        auto self = weak.lock();
        if (!self)
            return;
        if (!name || self->activeFilterIndex == NSNotFound)
            return self->dismiss(true);
        auto preset = std::make_shared<OVPresetStruct>();
        NSLog(stringWithFormat("Saving preset %ld", self->activeFilterIndex));
        NSLog("Saving preset");
        const auto& filter = *self->filterSets[size_t(self->activeFilterIndex)];
        for (auto slot : MasteringModel::kEditableBandSlots)
            if (const auto& band = filter.band(slot)) {
                OVPreset entry;
                entry.frequency = band->frequency;
                entry.q = band->q;
                entry.gain = band->gain;
                entry.enabled = band->enabled;
                preset->filterSet.push_back(entry);
                if (slot == MasteringModel::BandSlot::lowShelf)
                    NSLog("Added lowpass");
            }
        preset->name = *name;
        if (!preset->saveToDisc())
            NSLog("Saving preset failed");
        self->dismiss(true, [weak] {
            if (auto self = weak.lock())
                ov_showCompletionOverlay(*self, "Custom EQ Saved", "", 1.0);
        });
    });
}

void MainViewController::activateFrontFilter(bool forced) {
    const auto page = PagingParallax::frontPage(*mainScrollView);
    if (page && *page >= 0 && *page < long(filterSets.size()))
        activateFilter(*page, forced);
}

void MainViewController::activateFilter(long index, bool forced) {
    Foundation::UserDefaults::standard().setInteger(MainScreenSettings::lastSelectedFilterIndex, index);
    if (index != activeFilterIndex || forced) {
        activeFilterIndex = index;
        const auto& filter = filterSets[size_t(index)];
        const auto& pages = mainScrollView->subviews();
        if (size_t(index) < pages.size()) {
            if (auto card = std::dynamic_pointer_cast<EffectView>(pages[size_t(index)])) {
                currentPreset = lastSelectedPreset(filter->identifier);
                NSLog(stringWithFormat("New preset: %d", currentPreset));
                const int preset = currentPreset;
                Foundation::DispatchQueue::main().async([card, preset] {
                    card->preset = preset;
                    card->updatePresetImages();
                });
            }
        }
        NSLog(stringWithFormat("Activating filter %ld: %s (%ld eqs)", index, filter->title.c_str(),
                               filter->presentBandCount()));
        // The engine applies activations one at a time in order, skipping any a newer one has
        // overtaken, each on a copy of the preset as it is now.
        audioEngine_->scheduleFilterActivation(*filter, currentPreset);
    }
    nextButton->setHidden(true);
    previousButton->setHidden(true);
}

int MainViewController::lastSelectedPreset(const std::string& identifier) const {
    const auto key = MainScreenSettings::lastSelectedPresetPrefix + identifier;
    auto& defaults = Foundation::UserDefaults::standard();
    if (!defaults.objectForKey(key))
        return 2;
    return int(defaults.integerForKey(key).value_or(2));
}

void MainViewController::storeSelectedPreset(int preset, const std::string& identifier) const {
    Foundation::UserDefaults::standard().setInteger(MainScreenSettings::lastSelectedPresetPrefix + identifier,
                                                    preset);
}

void MainViewController::presetChanged(int preset) {
    NSLog(stringWithFormat("New preset: %d", preset));
    if (activeFilterIndex != NSNotFound) {
        const auto& identifier = filterSets[size_t(activeFilterIndex)]->identifier;
        NSLog(stringWithFormat("Preset for %s changed to %d", identifier.c_str(), preset));
        storeSelectedPreset(preset, identifier);
    }
    currentPreset = preset;
    NSLog(stringWithFormat("New preset: %d", preset));
    activateFrontFilter(true);
}

std::optional<MasteringModel::MicProperties>* MainViewController::activeBand(int eqIndex) {
    if (activeFilterIndex == NSNotFound)
        return nullptr;
    return editableBand(*filterSets[size_t(activeFilterIndex)], eqIndex);
}

void MainViewController::editActiveBand(BandField field, float value, int eqIndex) {
    if (activeFilterIndex != NSNotFound)
        editBand(*filterSets[size_t(activeFilterIndex)], eqIndex, field, value);
    activateFrontFilter(true);
}

void MainViewController::customFrequencyChanged(float frequency, int eqIndex) {
    NSLog("Restarting filter due to f changed");
    ParallaxViewController::customFrequencyChanged(frequency, eqIndex);
    editActiveBand(BandField::frequency, frequency, eqIndex);
}

void MainViewController::customQChanged(float Q, int eqIndex) {
    ParallaxViewController::customQChanged(Q, eqIndex);
    editActiveBand(BandField::q, Q, eqIndex);
}

void MainViewController::customGainChanged(float gain, int eqIndex) {
    ParallaxViewController::customGainChanged(gain, eqIndex);
    editActiveBand(BandField::gain, gain, eqIndex);
}

void MainViewController::customEnabledChanged(bool enabled, int eqIndex) {
    ParallaxViewController::customEnabledChanged(enabled, eqIndex);
    editActiveBand(BandField::enabled, float(enabled), eqIndex);
}

void MainViewController::customEQReset() {
    if (activeFilterIndex == NSNotFound)
        return;
    resetBands(*filterSets[size_t(activeFilterIndex)]);
    activateFrontFilter(true);
}

void MainViewController::longPressed(UILongPressGestureRecognizer& sender) {
    NSLog("Long Pressed");
    const auto state = sender.state();
    if (state == UIGestureRecognizerState::began) {
        audioEngine_->activateFilter(MasteringModel::Filter(), 1);
        activeFilterIndex = NSNotFound;
        UIView::animate(compareFadeDuration, [this] {
            mainScrollView->setAlpha(dimmedPagesAlpha);
            mainScrollView->setUserInteractionEnabled(false);
        });
    } else if (state == UIGestureRecognizerState::ended || state == UIGestureRecognizerState::cancelled) {
        activateFrontFilter(false);
        UIView::animate(compareFadeDuration, [this] {
            mainScrollView->setAlpha(1);
            mainScrollView->setUserInteractionEnabled(true);
        });
    }
}

void MainViewController::scrollViewDidEndDecelerating(UIScrollView&) {
    activateFrontFilter(false);
}

void MainViewController::scrollViewWillBeginDragging(UIScrollView&) {
    if (!isZoomed)
        return;
    isZoomed = false;
    for (const auto& editor : customEditors())
        editor->updateZoomLabel(false);
}

void MainViewController::nextTapped() {
    if (activeFilterIndex == NSNotFound || activeFilterIndex + 1 >= long(filterSets.size()))
        return;
    const long next = activeFilterIndex + 1;
    mainScrollView->setContentOffset({mainScrollView->bounds().size.width * CGFloat(next), 0}, true);
    activateFilter(next, false);
}

void MainViewController::previousTapped() {
    if (activeFilterIndex == NSNotFound || activeFilterIndex < 1)
        return;
    const long previous = activeFilterIndex - 1;
    mainScrollView->setContentOffset({mainScrollView->bounds().size.width * CGFloat(previous), 0}, true);
    activateFilter(previous, false);
}

} // namespace VelmoraPro
