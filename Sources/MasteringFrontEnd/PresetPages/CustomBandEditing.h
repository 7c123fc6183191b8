#pragma once

#include "MasteringModel/Presets/Filter.h"

#include <memory>
#include <optional>

namespace OVBasePackage {

class OVCustomEffectView;

// What an edit of the six-band editor changes in a band.
enum class BandField { q, frequency, gain, enabled };

// The editable band `eqIndex` (0 low shelf, 1 ... 4 peaking, 5 high shelf) of `preset`, when it
// has that band.
std::optional<MasteringModel::MicProperties>* editableBand(MasteringModel::Filter& preset, int eqIndex);
// Sets `field` of the editable band `eqIndex` of `preset` to `value` (for `enabled`, on unless 0);
// a band the preset does not have is left alone.
void editBand(MasteringModel::Filter& preset, int eqIndex, BandField field, float value);
// Puts the editable bands of `preset` back as a fresh custom preset has them.
void resetBands(MasteringModel::Filter& preset);

// The editor for `preset`: its title and its strips showing the preset's editable bands.
std::shared_ptr<OVCustomEffectView> makeCustomEditor(const MasteringModel::Filter& preset);
// Shows the editable bands of `preset` in the editor's strips.
void loadEditor(OVCustomEffectView& editor, const MasteringModel::Filter& preset);
// Puts the editor's strips back to a fresh custom preset's bands, each with the span its strip has
// after a reset.
void resetEditor(OVCustomEffectView& editor);

} // namespace OVBasePackage
