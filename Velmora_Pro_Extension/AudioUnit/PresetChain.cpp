#include "Velmora_Pro_Extension/AudioUnit/PresetChain.h"

#include "MasteringModel/Biquads/FilterChainBuilder.h"

namespace VelmoraExtension {

float intensityFactor(int intensity) {
    return intensity == 1 ? 0.5f : intensity == 3 ? 2.0f : 1.0f;
}

PresetChain::PresetChain(float sampleRate) {
    makeFilters(sampleRate);
}

void PresetChain::makeFilters(float sampleRate) {
    filters_.clear();
    for (auto slot : VelmoraPro::kBandSlots) {
        auto filter = makeBandFilter(slot, sampleRate);
        // Configured on the render thread, where nothing may be logged.
        filter->setReportsInstability(false);
        filter->setEnabled(false);
        filters_.push_back(std::move(filter));
    }
}

void PresetChain::configure(const PresetBands& bands, float gainFactor) {
    for (size_t i = 0; i < filters_.size(); ++i) {
        BQDSP& filter = *filters_[i];
        if (!bands[i]) {
            filter.setEnabled(false);
            continue;
        }
        if (!bands_[i] || !bands_[i]->enabled) {
            filter.resetHistory();
        }
        configureBandFilter(filter, *bands[i]);
        filter.setG(filter.originalG() * gainFactor);
    }
    bands_ = bands;
    gainFactor_ = gainFactor;
    configured_ = true;
}

void PresetChain::setSampleRate(float sampleRate) {
    makeFilters(sampleRate);
    if (configured_) {
        const PresetBands bands = bands_;
        bands_ = {};
        configure(bands, gainFactor_);
    }
}

} // namespace VelmoraExtension
