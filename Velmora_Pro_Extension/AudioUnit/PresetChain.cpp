/*
 * Keeps one filter per band slot, in kBandSlots order, and reconfigures them in place for each
 * preset. Configuring notes what a filter is running before overwriting its settings, then either
 * lets the new ones take over or glides to them from the noted form. The last bands and gain
 * factor are remembered, so that a rate change can build new filters and set them the same way.
 */
#include "Velmora_Pro_Extension/AudioUnit/PresetChain.h"

#include "MasteringModel/Biquads/FilterChainBuilder.h"
#include "Velmora_Pro_Extension/DSP/ParameterGlide.h"

#include <utility>

namespace VelmoraExtension {

float intensityFactor(int intensity) {
    return intensity == 1 ? 0.5f : intensity == 3 ? 2.0f : 1.0f;
}

PresetChain::PresetChain(float sampleRate) {
    makeFilters(sampleRate);
}

void PresetChain::makeFilters(float sampleRate) {
    glideFrames_ = parameterGlideFrames(sampleRate);
    filters_.clear();
    for (auto slot : MasteringModel::kBandSlots) {
        auto filter = MasteringModel::makeBandFilter(slot, sampleRate);
        // Configured on the render thread, where nothing may be logged.
        filter->setReportsInstability(false);
        filter->setEnabled(false);
        filters_.push_back(std::move(filter));
    }
}

void PresetChain::configure(const PresetBands& bands, float gainFactor, bool glide) {
    for (size_t i = 0; i < filters_.size(); ++i) {
        MasteringModel::BQDSP& filter = *filters_[i];
        // Whether the slot's filter shapes the sound now, and the filter it is running.
        const bool running = filter.enabled() || filter.gliding();
        // Must be read before the band is configured below, which changes the filter the glide has
        // to start from.
        Biquads::StateVariableForm start = filter.formInUse();
        // An idle slot still holds samples from when it last ran; they are cleared so that they
        // cannot sound when the band returns.
        if (!running) {
            filter.resetHistory();
            start = {};
        }
        if (bands[i]) {
            MasteringModel::configureBandFilter(filter, *bands[i]);
            // Scaled from the original gain, not the current one, so repeated calls do not add up:
            // an original gain of 4 at factor 2 gives 8 each time.
            filter.setG(filter.originalG() * gainFactor);
        } else {
            filter.setEnabled(false);
        }
        if (!glide) {
            continue;
        }
        if (!filter.enabled()) {
            if (!running) {
                continue;
            }
            // Switched off: it runs on while it glides to a pass-through.
            filter.setPassThrough();
        }
        filter.glideFrom(start, glideFrames_);
    }
    bands_ = bands;
    gainFactor_ = gainFactor;
    configured_ = true;
}

void PresetChain::setSampleRate(float sampleRate) {
    makeFilters(sampleRate);
    if (configured_) {
        // configure takes its bands by reference and bands_ is emptied next, so a copy is passed.
        // Newly made filters have no earlier sound to glide from.
        const PresetBands bands = bands_;
        bands_ = {};
        configure(bands, gainFactor_, false);
    }
}

} // namespace VelmoraExtension
