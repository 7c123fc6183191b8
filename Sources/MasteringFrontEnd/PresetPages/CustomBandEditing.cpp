/*
 * Moves the six editable bands between a preset and its editor, and applies edits and resets to
 * either side. An editor index becomes a preset band through kEditableBandSlots, while
 * kCustomBands holds the fresh values under the same index, so the two tables must keep the same
 * order. The preset and the editor are reset by separate functions, and neither touches the other.
 */
#include "MasteringFrontEnd/PresetPages/CustomBandEditing.h"

#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"

#include "MasteringModel/Parameters/MasteringParameters.h"

using MasteringModel::Filter;
using MasteringModel::kCustomBands;
using MasteringModel::kEditableBandSlots;
using MasteringModel::MicProperties;

namespace OVBasePackage {

std::optional<MicProperties>* editableBand(Filter& preset, int eqIndex) {
    if (eqIndex < 0 || eqIndex >= int(kEditableBandSlots.size()))
        return nullptr;
    // The pointer returned leads into the preset itself, so writes through it change the preset,
    // and it must not outlive it.
    auto& band = preset.band(kEditableBandSlots[size_t(eqIndex)]);
    return band ? &band : nullptr;
}

void editBand(Filter& preset, int eqIndex, BandField field, float value) {
    auto* band = editableBand(preset, eqIndex);
    if (!band)
        return;
    switch (field) {
    case BandField::q:
        (*band)->q = double(value);
        break;
    case BandField::frequency:
        (*band)->frequency = double(value);
        break;
    case BandField::gain:
        (*band)->gain = double(value);
        break;
    // The flag travels as a float like the other fields: 1 turns the band on, 0 turns it off.
    case BandField::enabled:
        (*band)->enabled = value != 0;
        break;
    }
}

void resetBands(Filter& preset) {
    for (int i = 0; i < int(kEditableBandSlots.size()); ++i)
        if (auto* band = editableBand(preset, i)) {
            // Four fields are copied rather than the whole band, so the others, such as the band's
            // frequency range, keep the preset's values. Bands the preset lacks are not created.
            const auto& fresh = kCustomBands[size_t(i)];
            (*band)->gain = fresh.gain;
            (*band)->q = fresh.q;
            (*band)->frequency = fresh.frequency;
            (*band)->enabled = fresh.enabled;
        }
}

std::shared_ptr<OVCustomEffectView> makeCustomEditor(const Filter& preset) {
    auto editor = PinnedBaseView::create<OVCustomEffectView>();
    if (editor->titleLabel)
        editor->titleLabel->setText(preset.title);
    loadEditor(*editor, preset);
    return editor;
}

void loadEditor(OVCustomEffectView& editor, const Filter& preset) {
    // A band missing from the preset leaves its strip showing what it showed before.
    for (int i = 0; i < int(kEditableBandSlots.size()); ++i)
        if (const auto& band = preset.band(kEditableBandSlots[size_t(i)]))
            editor.set(float(band->frequency), float(band->minFrequencyRange), float(band->maxFrequencyRange),
                       float(band->q), float(band->gain), band->enabled, i);
}

void resetEditor(OVCustomEffectView& editor) {
    for (size_t i = 0; i < kCustomBands.size(); ++i) {
        const auto& band = kCustomBands[i];
        // The span's lower end comes from lowestFrequencyAfterReset rather than from the band
        // entry, unlike the upper end.
        editor.set(float(band.frequency), float(MasteringModel::lowestFrequencyAfterReset(i)),
                   float(band.highestFrequency), float(band.q), float(band.gain), band.enabled, int(i));
    }
}

} // namespace OVBasePackage
