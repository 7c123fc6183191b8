#include "Velmora_Pro_Extension/DSP/BypassCrossfade.h"

#include <algorithm>

namespace VelmoraExtension {

void BypassCrossfade::setLength(uint32_t frames) {
    const uint32_t length = std::max<uint32_t>(1, frames);
    reached_ = uint32_t(uint64_t(reached_) * length / length_);
    length_ = length;
}

float BypassCrossfade::share(uint32_t reached) const {
    // 6t^5 - 15t^4 + 10t^3: its first and second derivatives vanish at 0 and 1.
    const double t = double(reached) / double(length_);
    return float(t * t * t * (10 + t * (-15 + t * 6)));
}

BypassCrossfade BypassCrossfade::mixed(const float* input, const float* processed, float* out,
                                       uint32_t frames, bool towardProcessed) const {
    BypassCrossfade after = *this;
    for (uint32_t i = 0; i < frames; ++i) {
        if (towardProcessed && after.reached_ < length_) {
            ++after.reached_;
        } else if (!towardProcessed && after.reached_ > 0) {
            --after.reached_;
        }
        if (after.reached_ == 0) {
            out[i] = input[i];
        } else if (after.reached_ == length_) {
            out[i] = processed[i];
        } else {
            out[i] = input[i] + after.share(after.reached_) * (processed[i] - input[i]);
        }
    }
    return after;
}

} // namespace VelmoraExtension
