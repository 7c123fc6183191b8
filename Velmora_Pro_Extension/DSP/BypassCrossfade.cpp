#include "Velmora_Pro_Extension/DSP/BypassCrossfade.h"

#include <algorithm>

namespace VelmoraExtension {

double BypassCrossfade::Path::share(double u) const {
    const double* c = coefficients;
    return c[0] + u * (c[1] + u * (c[2] + u * (c[3] + u * (c[4] + u * c[5]))));
}

double BypassCrossfade::Path::slope(double u) const {
    const double* c = coefficients;
    return c[1] + u * (2 * c[2] + u * (3 * c[3] + u * (4 * c[4] + u * 5 * c[5])));
}

double BypassCrossfade::Path::bend(double u) const {
    const double* c = coefficients;
    return 2 * c[2] + u * (6 * c[3] + u * (12 * c[4] + u * 20 * c[5]));
}

void BypassCrossfade::setLength(uint32_t frames) {
    const uint32_t length = std::max<uint32_t>(1, frames);
    reached_ = uint32_t(uint64_t(reached_) * length / length_);
    length_ = length;
}

void BypassCrossfade::jumpTo(bool processed) {
    towardProcessed_ = processed;
    reached_ = length_;
}

void BypassCrossfade::turnToward(bool processed) {
    // From rest the path is 6u^5 - 15u^4 + 10u^3 or its mirror; half-way it is the quintic that
    // starts with the share, slope and bend it has there and ends at the other end with neither
    // slope nor bend, so the share's path stays smooth up to its bend.
    const double start = atRest() ? (towardProcessed_ ? 1 : 0) : path_.share(progress());
    const double slope = atRest() ? 0 : path_.slope(progress());
    const double bend = atRest() ? 0 : path_.bend(progress());
    const double end = processed ? 1 : 0;
    const double rest = end - start - slope - bend / 2; // what the cubic terms must cover
    const double slopeLeft = -slope - bend;
    const double bendLeft = -bend;
    path_ = {{start, slope, bend / 2, 10 * rest - 4 * slopeLeft + bendLeft / 2,
              -15 * rest + 7 * slopeLeft - bendLeft, 6 * rest - 3 * slopeLeft + bendLeft / 2}};
    towardProcessed_ = processed;
    reached_ = 0;
}

BypassCrossfade BypassCrossfade::mixed(const float* input, const float* processed, float* out,
                                       uint32_t frames, bool towardProcessed) const {
    BypassCrossfade after = *this;
    if (towardProcessed != after.towardProcessed_)
        after.turnToward(towardProcessed);
    for (uint32_t i = 0; i < frames; ++i) {
        if (!after.atRest())
            ++after.reached_;
        if (after.allInput()) {
            out[i] = input[i];
        } else if (after.allProcessed()) {
            out[i] = processed[i];
        } else {
            const float share = float(after.path_.share(after.progress()));
            out[i] = input[i] + share * (processed[i] - input[i]);
        }
    }
    return after;
}

} // namespace VelmoraExtension
