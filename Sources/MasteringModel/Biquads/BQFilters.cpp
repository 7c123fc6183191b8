#include "MasteringModel/Biquads/BQFilters.h"

#include <cmath>

namespace VelmoraExtension {

void BQGainFilter::setG(float gain) {
    BQDSP::setG(gain);
    calculateCoefficients();
}

void BQPeakingEQFilter::calculateCoefficients() {
    design([](const auto& t) {
        return sextet(1 + t.alpha / t.A, 1 + t.alpha * t.A, -2 * t.c, 1 - t.alpha * t.A, -2 * t.c,
                      1 - t.alpha / t.A);
    });
}

void BQLowShelvingFilter::calculateCoefficients() {
    design([](const auto& t) {
        const auto A = t.A, c = t.c, s = t.s;
        const auto S = std::sqrt(A / t.Q);
        return sextet((A + 1) + (A - 1) * c + S * s, A * ((A + 1) - (A - 1) * c + S * s),
                      2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - S * s),
                      -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - S * s);
    });
}

void BQHighShelvingFilter::calculateCoefficients() {
    design([](const auto& t) {
        const auto A = t.A, c = t.c, s = t.s;
        const auto S = std::sqrt(A / t.Q);
        return sextet((A + 1) - (A - 1) * c + S * s, A * ((A + 1) + (A - 1) * c + S * s),
                      -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - S * s),
                      2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - S * s);
    });
}

void BQLowpassFilter::calculateCoefficients() {
    design([](const auto& t) {
        const auto c = t.c;
        return sextet(1 + t.alpha, (1 - c) / 2, 1 - c, (1 - c) / 2, -2 * c, 1 - t.alpha);
    });
}

void BQHighpassFilter::calculateCoefficients() {
    design([](const auto& t) {
        const auto c = t.c;
        return sextet(1 + t.alpha, (1 + c) / 2, -(1 + c), (1 + c) / 2, -2 * c, 1 - t.alpha);
    });
}

void BQBandpassFilter::calculateCoefficients() {
    design([](const auto& t) { return sextet(1 + t.alpha, t.alpha, 0, -t.alpha, -2 * t.c, 1 - t.alpha); });
}

void BQBandpassQPeakGainFilter::calculateCoefficients() {
    design([](const auto& t) {
        return sextet(1 + t.alpha, t.Q * t.alpha, 0, -t.Q * t.alpha, -2 * t.c, 1 - t.alpha);
    });
}

void BQNotchFilter::calculateCoefficients() {
    design([](const auto& t) { return sextet(1 + t.alpha, 1, -2 * t.c, 1, -2 * t.c, 1 - t.alpha); });
}

void BQAllpassFilter::calculateCoefficients() {
    design([](const auto& t) {
        return sextet(1 + t.alpha, 1 - t.alpha, -2 * t.c, 1 + t.alpha, -2 * t.c, 1 - t.alpha);
    });
}

} // namespace VelmoraExtension
