#include "Biquads/BiquadDesign.h"

#include "Biquads/BiquadGuards.h"

#include <cmath>

namespace Biquads {

BiquadTerms<double> biquadTerms(double omega, double q, double gainDb) {
    const double s = std::sin(omega);
    return {std::cos(omega), s, s / (2.0 * q), std::pow(10.0, gainDb / 40.0), q};
}

BiquadTerms<float> biquadTerms(float omega, float q, float gainDb) {
    const float s = std::sin(omega);
    return {std::cos(omega), s, s / (q + q),
            static_cast<float>(std::sqrt(std::pow(10.0, double(gainDb / 20.0f)))), q};
}

template <typename T>
BiquadSextet<T> biquadFormula(BiquadKind kind, const BiquadTerms<T>& t, ShelfSlope slope) {
    const T c = t.cosw, alpha = t.alpha, A = t.A;
    switch (kind) {
    case BiquadKind::highPass:
        return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    case BiquadKind::lowPass:
        return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    case BiquadKind::peaking:
        return {1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A};
    case BiquadKind::lowShelf:
    case BiquadKind::highShelf: {
        const T term =
            slope == ShelfSlope::cookbook ? T(2.0) * std::sqrt(A) * alpha : std::sqrt(A / t.q) * t.sinw;
        if (kind == BiquadKind::lowShelf) {
            return {A * ((A + 1) - (A - 1) * c + term), 2 * A * ((A - 1) - (A + 1) * c),
                    A * ((A + 1) - (A - 1) * c - term), (A + 1) + (A - 1) * c + term,
                    -2 * ((A - 1) + (A + 1) * c),       (A + 1) + (A - 1) * c - term};
        }
        return {A * ((A + 1) + (A - 1) * c + term), -2 * A * ((A - 1) + (A + 1) * c),
                A * ((A + 1) + (A - 1) * c - term), (A + 1) - (A - 1) * c + term,
                2 * ((A - 1) - (A + 1) * c),        (A + 1) - (A - 1) * c - term};
    }
    case BiquadKind::bandPass:
        return {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha};
    case BiquadKind::bandPassPeakGain:
        return {t.q * alpha, 0, -t.q * alpha, 1 + alpha, -2 * c, 1 - alpha};
    case BiquadKind::notch:
        return {1, -2 * c, 1, 1 + alpha, -2 * c, 1 - alpha};
    case BiquadKind::allPass:
        return {1 - alpha, -2 * c, 1 + alpha, 1 + alpha, -2 * c, 1 - alpha};
    }
    return {1, 0, 0, 1, 0, 0};
}

template <typename T> std::optional<BiquadCoefficients> normalised(const BiquadSextet<T>& k) {
    const BiquadCoefficients c{k.b0 / k.a0, k.b1 / k.a0, k.b2 / k.a0, k.a1 / k.a0, k.a2 / k.a0};
    if (!std::isfinite(c.b0) || !std::isfinite(c.b1) || !std::isfinite(c.b2) || !std::isfinite(c.a1) ||
        !std::isfinite(c.a2)) {
        return std::nullopt;
    }
    // Inside the stability triangle.
    if (!(std::fabs(c.a2) < 1 && std::fabs(c.a1) < 1 + c.a2)) {
        return std::nullopt;
    }
    return c;
}

template BiquadSextet<float> biquadFormula(BiquadKind, const BiquadTerms<float>&, ShelfSlope);
template BiquadSextet<double> biquadFormula(BiquadKind, const BiquadTerms<double>&, ShelfSlope);
template std::optional<BiquadCoefficients> normalised(const BiquadSextet<float>&);
template std::optional<BiquadCoefficients> normalised(const BiquadSextet<double>&);

BiquadCoefficients designBiquad(BiquadKind kind, double sampleRate, double frequency, double gainDb,
                                double q) {
    const auto band = guardBand(applicationRange, sampleRate, frequency, gainDb, q);
    if (!band) {
        return {};
    }
    const auto sextet =
        biquadFormula(kind, biquadTerms(band->omega, band->q, band->gainDb), ShelfSlope::cookbook);
    return normalised(sextet).value_or(BiquadCoefficients{});
}

} // namespace Biquads
