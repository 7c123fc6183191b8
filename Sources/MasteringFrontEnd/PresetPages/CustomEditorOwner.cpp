/*
 * Wires the editor's callbacks to the screen that owns it. Each band edit goes to the matching
 * owner hook and then to the optional follow-up, and a reset runs through the strips, the
 * follow-up and the owner in that order. The closures live in the editor, so they hold both screen
 * and editor weakly.
 */
#include "MasteringFrontEnd/PresetPages/CustomEditorOwner.h"

#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"

namespace OVBasePackage {

namespace {

// The editor's handler for edits of `field`: the owner's hook, then the follow-up.
template <class Value>
std::function<void(Value, int)> bandEdit(const std::weak_ptr<CustomEditorOwner>& owner,
                                         std::function<void(BandField, float, int)> afterEdit,
                                         BandField field, void (CustomEditorOwner::*hook)(Value, int)) {
    return [owner, afterEdit = std::move(afterEdit), field, hook](Value value, int eqIndex) {
        // The locked pointer keeps the owner alive through both the hook and the follow-up. When
        // the owner is gone, neither runs.
        auto screen = owner.lock();
        if (!screen)
            return;
        ((*screen).*hook)(value, eqIndex);
        if (afterEdit)
            afterEdit(field, float(value), eqIndex);
    };
}

} // namespace

void connectCustomEditor(const std::shared_ptr<OVCustomEffectView>& editor,
                         std::weak_ptr<CustomEditorOwner> owner, CustomEditorFollowUp followUp) {
    editor->qChangedHandler =
        bandEdit(owner, followUp.afterEdit, BandField::q, &CustomEditorOwner::customQChanged);
    editor->frequencyChangedHandler =
        bandEdit(owner, followUp.afterEdit, BandField::frequency, &CustomEditorOwner::customFrequencyChanged);
    editor->gainChangedHandler =
        bandEdit(owner, followUp.afterEdit, BandField::gain, &CustomEditorOwner::customGainChanged);
    editor->enabledChangedHandler =
        bandEdit(owner, followUp.afterEdit, BandField::enabled, &CustomEditorOwner::customEnabledChanged);
    // A strong pointer here would make the editor own itself through its own handlers and never be
    // freed.
    const std::weak_ptr<OVCustomEffectView> weakEditor = editor;
    editor->requestFrequencyInputHandler = [owner, weakEditor](float frequency, float min, float max,
                                                               int band) {
        auto screen = owner.lock();
        auto shown = weakEditor.lock();
        if (screen && shown)
            screen->showFrequencyInput(frequency, min, max, band, shown);
    };
    editor->resetHandler = [owner, weakEditor, beforeReset = std::move(followUp.beforeReset)] {
        // The strips go back before the owner is checked, so they reset even when the screen is
        // gone.
        if (auto shown = weakEditor.lock())
            resetEditor(*shown);
        auto screen = owner.lock();
        if (!screen)
            return;
        if (beforeReset)
            beforeReset();
        screen->customEQReset();
    };
}

} // namespace OVBasePackage
