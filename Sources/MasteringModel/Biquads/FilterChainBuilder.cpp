/*
 * Turns a preset into the list of filters to run. It walks the band slots in their fixed order,
 * skips the slots without a band, creates the filter kind that suits each remaining slot and sets
 * it up from the band's values. A preset without bands gives an empty list.
 */
#include "MasteringModel/Biquads/FilterChainBuilder.h"

#include "MasteringModel/Biquads/BQFilters.h"

namespace MasteringModel {

std::shared_ptr<BQDSP> makeBandFilter(BandSlot slot, float sampleRate) {
    switch (slot) {
    case BandSlot::highPass:
        return std::make_shared<BQHighpassFilter>(sampleRate);
    case BandSlot::lowShelf:
        return std::make_shared<BQLowShelvingFilter>(sampleRate);
    case BandSlot::highShelf:
        return std::make_shared<BQHighShelvingFilter>(sampleRate);
    case BandSlot::lowPass:
        return std::make_shared<BQLowpassFilter>(sampleRate);
    case BandSlot::peaking1:
    case BandSlot::peaking2:
    case BandSlot::peaking3:
    case BandSlot::peaking4:
        break;
    }
    // The four peaking slots break out of the switch to land here, so even a slot value outside
    // the enum gets a peaking filter and the result is not null.
    return std::make_shared<BQPeakingEQFilter>(sampleRate);
}

void configureBandFilter(BQDSP& filter, const MicProperties& band) {
    const auto gain = static_cast<float>(band.gain);
    filter.setG(gain);
    filter.setFrequency(static_cast<float>(band.frequency));
    filter.setOriginalG(gain);
    filter.setEnabled(band.enabled);
    filter.setQ(static_cast<float>(band.q));
}

FilterList buildFilterChain(const Filter& preset, float sampleRate) {
    FilterList chain;
    for (BandSlot slot : kBandSlots) {
        if (const auto& band = preset.band(slot)) {
            auto filter = makeBandFilter(slot, sampleRate);
            configureBandFilter(*filter, *band);
            chain.push_back(std::move(filter));
        }
    }
    return chain;
}

} // namespace MasteringModel
