#include "MasteringModel/Biquads/BQDSP.h"

#include "Foundation/Log.h"

#include <algorithm>

namespace MasteringModel {

using Biquads::BiquadHistory;
using Biquads::BiquadTaps;
using Biquads::glideReached;
using Biquads::StateVariableForm;

namespace {

// Takes sample x through a filter.
inline double step(const BiquadTaps<double>& c, BiquadHistory<double>& h, double x) {
    return Biquads::stepDirectForm<Biquads::FeedbackOrder::previousOutputFirst>(c, h, x);
}

BiquadTaps<double> taps(const double* k) {
    return {k[0], k[1], k[2], k[3], k[4]};
}

} // namespace

BQDSP::BQDSP(float samplingRate) : samplingRate_(samplingRate) {}

void BQDSP::setQ(float q) {
    Q_ = q;
    calculateCoefficients();
}

void BQDSP::setG(float gain) {
    G_ = gain;
}

void BQDSP::design(Biquads::BiquadKind kind) {
    design([kind](const auto& terms) {
        return Biquads::biquadFormula(kind, terms, Biquads::ShelfSlope::squareRootOfQ);
    });
}

void BQDSP::passThrough() {
    install(Biquads::BiquadSextet<double>{1, 0, 0, 1, 0, 0});
}

void BQDSP::stabilityWarning(double a1, double a2) const {
    if (!(std::fabs(a1) < a2 + 1)) {
        Foundation::NSLog("|a1| < 1 + a2 ");
        Foundation::NSLog("Warning: a1 is unstable");
    }
    if (!(std::fabs(a2) < 1)) {
        Foundation::NSLog("|a2| < 1");
        Foundation::NSLog("Warning: a2 is unstable");
    }
}

void BQDSP::filterContiguousData(float* data, uint32_t frames, uint32_t channel) {
    BQDSP* self = this;
    filterCascade(&self, 1, data, frames, channel);
}

void BQDSP::filterCascade(BQDSP* const* filters, uint32_t count, float* data, uint32_t frames,
                          uint32_t channel) {
    constexpr uint32_t kGroup = 8;
    if (channel > 1) {
        return;
    }
    for (uint32_t first = 0; first < count; first += kGroup) {
        const uint32_t n = std::min(kGroup, count - first);
        if (std::any_of(filters + first, filters + first + n,
                        [&](const BQDSP* f) { return f->glideLeft_[channel] > 0; })) {
            filterGliding(filters + first, n, data, frames, channel);
            continue;
        }
        // Each filter's coefficients and history, side by side. The recursion runs in double
        // precision: in single precision the rounding fed back through poles near the unit circle
        // (a 40 Hz high-pass) reaches about -74 dB of the signal.
        BiquadTaps<double> k[kGroup];
        BiquadHistory<double> h[kGroup];
        for (uint32_t f = 0; f < n; ++f) {
            const BQDSP& filter = *filters[first + f];
            k[f] = taps(filter.coefficients_);
            h[f] = filter.history_[channel];
        }
        for (uint32_t i = 0; i < frames; ++i) {
            double x = data[i];
            for (uint32_t f = 0; f < n; ++f) {
                // Each filter hands the next its output rounded to a float, as separate passes do.
                x = static_cast<float>(step(k[f], h[f], x));
            }
            data[i] = static_cast<float>(x);
        }
        for (uint32_t f = 0; f < n; ++f) {
            Biquads::forgetIfSpoiled(h[f]);
            filters[first + f]->history_[channel] = h[f];
        }
    }
}

void BQDSP::filterGliding(BQDSP* const* filters, uint32_t count, float* data, uint32_t frames,
                          uint32_t channel) {
    for (uint32_t i = 0; i < frames; ++i) {
        double x = data[i];
        for (uint32_t f = 0; f < count; ++f) {
            BQDSP& filter = *filters[f];
            BiquadHistory<double>& history = filter.history_[channel];
            uint32_t& left = filter.glideLeft_[channel];
            double y;
            if (left > 0) {
                --left;
                const auto form =
                    stateVariableFormBetween(filter.glideStart_, filter.form_,
                                             glideReached(filter.glideLength_ - left, filter.glideLength_));
                y = advance(form, filter.glideState_[channel], x);
                Biquads::remember(history, x, y);
            } else {
                y = step(taps(filter.coefficients_), history, x);
            }
            x = static_cast<float>(y);
        }
        data[i] = static_cast<float>(x);
    }
    for (uint32_t f = 0; f < count; ++f) {
        BQDSP& filter = *filters[f];
        auto& state = filter.glideState_[channel];
        if (Biquads::forgetIfSpoiled(filter.history_[channel], state.band, state.low)) {
            state = {};
        }
    }
}

void BQDSP::resetHistory() {
    history_[0] = history_[1] = {};
    glideLeft_[0] = glideLeft_[1] = 0;
    glideState_[0] = glideState_[1] = {};
}

void BQDSP::setPassThrough() {
    passThrough();
}

StateVariableForm BQDSP::formInUse() const {
    if (glideLeft_[0] == 0) {
        return form_;
    }
    return stateVariableFormBetween(glideStart_, form_,
                                    glideReached(glideLength_ - glideLeft_[0], glideLength_));
}

void BQDSP::glideFrom(const StateVariableForm& start, uint32_t frames) {
    const bool same = start.g == form_.g && start.k == form_.k && start.input == form_.input &&
                      start.band == form_.band && start.low == form_.low;
    if (frames == 0 || (same && !gliding())) {
        return;
    }
    for (uint32_t channel = 0; channel < 2; ++channel) {
        if (glideLeft_[channel] == 0) {
            const BiquadHistory<double>& h = history_[channel];
            glideState_[channel] = stateOfHistory(start, h.x1, h.x2, h.y1, h.y2);
        }
        glideLeft_[channel] = frames;
    }
    glideStart_ = start;
    glideLength_ = frames;
}

} // namespace MasteringModel
