/*
 * Maps each band slot to the optional member that holds its band, so that callers can loop over
 * the slots instead of naming the members.
 */
#include "MasteringModel/Presets/Filter.h"

namespace MasteringModel {

bool isPeaking(BandSlot slot) {
    return slot == BandSlot::peaking1 || slot == BandSlot::peaking2 || slot == BandSlot::peaking3 ||
           slot == BandSlot::peaking4;
}

std::optional<MicProperties>& Filter::band(BandSlot slot) {
    switch (slot) {
    case BandSlot::highPass:
        return highPassProperties;
    case BandSlot::lowShelf:
        return lowShelfProperties;
    case BandSlot::peaking1:
        return peakingProperties1;
    case BandSlot::peaking2:
        return peakingProperties2;
    case BandSlot::peaking3:
        return peakingProperties3;
    case BandSlot::peaking4:
        return peakingProperties4;
    case BandSlot::highShelf:
        return highShelfProperties;
    case BandSlot::lowPass:
        break;
    }
    // The low-pass slot leaves the switch to land here, so each path returns a reference to a
    // member.
    return lowPassProperties;
}

const std::optional<MicProperties>& Filter::band(BandSlot slot) const {
    // The other overload picks a member and writes nothing, so the cast changes nothing in a const
    // preset and the mapping stays in one place.
    return const_cast<Filter*>(this)->band(slot);
}

long Filter::presentBandCount() const {
    long count = 0;
    for (auto slot : kBandSlots)
        count += band(slot).has_value();
    return count;
}

} // namespace MasteringModel
