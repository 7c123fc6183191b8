/*
 * Fills the horizontal pager with one page per filter set and turns what happens on a page into
 * calls to the session. The pages are built and laid out in the order of session_->filterSets(),
 * so a page number is also a filter index and a subview index. Swipes, preset choices and band
 * edits go through activateFrontFilter, which finds the page in view and hands it to
 * activateFilter; the arrow buttons call activateFilter directly. Changed settings ask for a
 * forced activation, a mere change of page does not.
 */
#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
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
    for (const auto& filter : session_->filterSets()) {
        if (filter->identifier == "custom") {
            auto editor = makeCustomEditor(*filter);
            // The editor shows its buttons only when there is a file to work on;
            // showCustomEditorButtons can bring them in later without rebuilding the page.
            if (session_->selectedFile())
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
        // The card starts on the preset last chosen for this filter set, so rebuilding the pages
        // does not lose the choice.
        card->preset = RecordingSession::lastSelectedPreset(filter->identifier);
        card->updatePresetImages();
        views.push_back(card);
    }
    return views;
}

// Replaces the pages. Each is as large as the scroll view and begins where the one before it ends;
// the first is tied to the leading edge and the last to the trailing edge. An empty list leaves
// the scroll view empty with a content width of 0.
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
        // A gesture recogniser belongs to one view at a time, so each page gets its own.
        auto press = std::make_shared<UILongPressGestureRecognizer>([weak](UIGestureRecognizer& sender) {
            if (auto self = weak.lock())
                self->longPressed(static_cast<UILongPressGestureRecognizer&>(sender));
        });
        press->minimumPressDuration = cardPressDuration;
        // On a card only the picture takes the long press, after 0.25 s. An editor takes it
        // anywhere on the page, but after 0.4 s.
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
        // Must be off before the constraints take effect, or the view's frame would be turned into
        // constraints that clash with them.
        view->translatesAutoresizingMaskIntoConstraints = false;
        scroll.addSubview(view);
        // Comes after addSubview, because a constraint between two views needs them in the same
        // view tree when it is activated.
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
    // Taken from the bounds at this moment. With 5 pages and a width of 400 the content is 2000
    // wide and page 3 begins at 1200, the same sum the arrow buttons use for their offset.
    scroll.setContentSize({scroll.bounds().size.width * CGFloat(views.size()), scroll.bounds().size.height});
}

// Editors are picked out of the scroll view by type, so there is no second list to keep in step
// when the pages are replaced.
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
    // Hands the new zoom state back to the editor, or false when the screen is gone. The flag
    // lives on the screen so that scrollViewWillBeginDragging can clear it.
    editor->zoomHandler = [weak] {
        auto self = weak.lock();
        if (!self)
            return false;
        self->isZoomed = !self->isZoomed;
        return self->isZoomed;
    };
}

// Opens the preset chooser. An empty choice, or bands that loadActiveBands turns down, leave the
// filter as it was; the chooser is closed in either case.
void MainViewController::loadUserPreset() {
    const auto weak = weakSelf();
    ov_presentLoadPreset(*this, [weak](OVPresetStruct::Ref preset) {
        auto self = weak.lock();
        if (!self)
            return;
        if (preset && self->session_->loadActiveBands(preset->filterSet)) {
            // Forced, since the filter in front may be the active one already and only its bands
            // are new. The editors are then refilled from the active filter.
            self->activateFrontFilter(true);
            if (const auto* filter = self->session_->activeFilter())
                for (const auto& editor : self->customEditors())
                    loadEditor(*editor, *filter);
        }
        self->dismiss(true);
    });
}

// Stores the active filter's bands under the name entered. Without a name or an active filter
// nothing is written and the dialog just closes.
void MainViewController::saveUserPreset() {
    const auto weak = weakSelf();
    ov_presentSavePreset(*this, [weak](std::optional<std::string> name) {
        auto self = weak.lock();
        if (!self)
            return;
        const auto active = self->session_->activeFilterIndex();
        if (!name || !active)
            return self->dismiss(true);
        auto preset = std::make_shared<OVPresetStruct>();
        NSLog(stringWithFormat("Saving preset %ld", long(*active)));
        NSLog("Saving preset");
        preset->filterSet = self->session_->activeBands();
        preset->name = *name;
        if (!preset->saveToDisc())
            NSLog("Saving preset failed");
        self->dismiss(true, [weak] {
            if (auto self = weak.lock())
                ov_showCompletionOverlay(*self, "Custom EQ Saved", "", 1.0);
        });
    });
}

// Does nothing when there is no front page or its number lies outside the filter sets, so
// activateFilter gets a valid index from here.
void MainViewController::activateFrontFilter(bool forced) {
    const auto page = PagingParallax::frontPage(*mainScrollView);
    if (page && *page >= 0 && *page < long(session_->filterSets().size()))
        activateFilter(*page, forced);
}

// The index must not be negative, as the cast to size_t would make it huge. When the session
// reports true, the card of that page is given the preset now in use; a custom editor fails the
// cast and is left alone.
void MainViewController::activateFilter(long index, bool forced) {
    if (session_->activateFilter(size_t(index), forced)) {
        const auto& pages = mainScrollView->subviews();
        if (size_t(index) < pages.size())
            if (auto card = std::dynamic_pointer_cast<EffectView>(pages[size_t(index)]))
                Foundation::DispatchQueue::main().async([card, preset = session_->currentPreset()] {
                    card->preset = preset;
                    card->updatePresetImages();
                });
    }
    nextButton->setHidden(true);
    previousButton->setHidden(true);
}

// The choice goes into the session first, because the activation takes the current preset from
// there.
void MainViewController::presetChanged(int preset) {
    session_->choosePreset(preset);
    activateFrontFilter(true);
}

// Shared last step of the four band handlers below. What value means depends on field: a
// frequency, a Q, a gain, or 1 and 0 for enabled and disabled.
void MainViewController::editActiveBand(BandField field, float value, int eqIndex) {
    session_->editActiveBand(field, value, eqIndex);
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
    if (session_->resetActiveBands())
        activateFrontFilter(true);
}

// Plays the unfiltered sound for as long as the press lasts, with the pages dimmed. States between
// began and the end, such as changed, are passed over.
void MainViewController::longPressed(UILongPressGestureRecognizer& sender) {
    NSLog("Long Pressed");
    const auto state = sender.state();
    if (state == UIGestureRecognizerState::began) {
        session_->playUnfiltered();
        UIView::animate(compareFadeDuration, [this] {
            mainScrollView->setAlpha(dimmedPagesAlpha);
            mainScrollView->setUserInteractionEnabled(false);
        });
    } else if (state == UIGestureRecognizerState::ended || state == UIGestureRecognizerState::cancelled) {
        // A cancelled press must come through here too, or the sound would stay unfiltered and the
        // pages dimmed and locked.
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

// Moving to another page ends the zoom, so the flag is cleared and the editors' labels follow it.
void MainViewController::scrollViewWillBeginDragging(UIScrollView&) {
    if (!isZoomed)
        return;
    isZoomed = false;
    for (const auto& editor : customEditors())
        editor->updateZoomLabel(false);
}

// Stops at the last page: with 5 filter sets and index 4 active, 4 + 1 is not below 5 and nothing
// moves.
void MainViewController::nextTapped() {
    const auto active = session_->activeFilterIndex();
    if (!active || *active + 1 >= session_->filterSets().size())
        return;
    const long next = long(*active) + 1;
    mainScrollView->setContentOffset({mainScrollView->bounds().size.width * CGFloat(next), 0}, true);
    // Goes by index rather than through activateFrontFilter, because the scroll is animated and
    // the old page is still in front at this moment.
    activateFilter(next, false);
}

void MainViewController::previousTapped() {
    const auto active = session_->activeFilterIndex();
    // Index 0 has no page before it and is turned away before the subtraction.
    if (!active || *active < 1)
        return;
    const long previous = long(*active) - 1;
    mainScrollView->setContentOffset({mainScrollView->bounds().size.width * CGFloat(previous), 0}, true);
    activateFilter(previous, false);
}

} // namespace VelmoraPro
