#pragma once

#include "Biquads/BiquadDesign.h"

#include <algorithm>
#include <cmath>

namespace Biquads {

// A second-order section in the trapezoidal state-variable form: two integrator states, a warped
// frequency g > 0 and a damping k > 0 place the poles, and the output mixes the input with the
// band-pass and the low-pass outputs. Every stable direct-form section has this form, with the same
// response. The two forms differ when the setting moves: the direct form's kept samples mean
// something else under other coefficients, so a fast move (a low band whose frequency jumps) can
// make it ring far above its input, while the state-variable form's transition is a contraction
// for every g > 0 and k > 0, so its state stays bounded however its setting moves. A change of
// setting therefore glides through this form, and the direct form takes over once it is done.
struct StateVariableForm {
    double g = 1, k = 2;
    double input = 1, band = 0, low = 0;
};

// The integrator states of one section, for one channel or one vector of channels.
template <typename T> struct StateVariableState { T band{}, low{}; };

// The form of a stable section; the pass-through for one that is not stable or not finite.
inline StateVariableForm stateVariableForm(const BiquadCoefficients& c) {
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
    // The denominator at z = 1 and z = -1, and 1 - a2: positive exactly inside the stability triangle.
    const double atOne = 1 + a1 + a2, atNyquist = 1 - a1 + a2, damping = 1 - a2;
    if (!(atOne > 0 && atNyquist > 0 && damping > 0) || !std::isfinite(b0 + b1 + b2)) {
        return {};
    }
    StateVariableForm form;
    form.g = std::sqrt(atOne / atNyquist);
    form.k = 2 * damping / (atNyquist * form.g);
    // The high-pass, band-pass and low-pass outputs' shares: the response at Nyquist, the odd part
    // and the response at 0 Hz.
    const double high = (b0 - b1 + b2) / atNyquist;
    const double band = 2 * (b0 - b2) / (atNyquist * form.g);
    const double low = (b0 + b1 + b2) / atOne;
    form.input = high;
    form.band = band - form.k * high;
    form.low = low - high;
    return form;
}

// Whether the section passes its input through, whatever its g and k.
inline bool passesThrough(const StateVariableForm& f) {
    return f.input == 1 && f.band == 0 && f.low == 0;
}

// The point `reached` (0 to 1) on the way from `from` to `to`: g on a logarithmic scale, so that the
// frequency moves evenly in octaves, the rest in a straight line. An end that passes its input
// through takes the other end's g and k, so that the way there or back is a crossfade between the
// input and the other end's output, not a sweep across the spectrum.
inline StateVariableForm stateVariableFormBetween(StateVariableForm from, StateVariableForm to,
                                                  double reached) {
    if (passesThrough(from)) {
        from.g = to.g, from.k = to.k;
    } else if (passesThrough(to)) {
        to.g = from.g, to.k = from.k;
    }
    const auto line = [reached](double a, double b) { return a + (b - a) * reached; };
    return {from.g * std::exp(std::log(to.g / from.g) * reached), line(from.k, to.k),
            line(from.input, to.input), line(from.band, to.band), line(from.low, to.low)};
}

// Takes one sample x through the section.
template <typename T> T advance(const StateVariableForm& f, StateVariableState<T>& s, T x) {
    const double a1 = 1 / (1 + f.g * (f.g + f.k)), a2 = f.g * a1, a3 = f.g * a2;
    const T v3 = x - s.low;
    const T v1 = a1 * s.band + a2 * v3;
    const T v2 = s.low + a2 * s.band + a3 * v3;
    s.band = 2 * v1 - s.band;
    s.low = 2 * v2 - s.low;
    return f.input * x + f.band * v1 + f.low * v2;
}

// The state from which the section of form `f` goes on as the direct form of the same section
// would from its kept samples: the last two inputs x1, x2 and outputs y1, y2 (x1 and y1 the later).
// A section whose output does not show its state, such as one that passes its input through,
// starts from silence.
template <typename T>
StateVariableState<T> stateOfHistory(const StateVariableForm& f, T x1, T x2, T y1, T y2) {
    // advance() as s' = A s + B x, y = C s + D x, read off from the unit states and input.
    double A[2][2], B[2], C[2];
    for (int j = 0; j < 2; ++j) {
        StateVariableState<double> unit{j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0};
        C[j] = advance(f, unit, 0.0);
        A[0][j] = unit.band;
        A[1][j] = unit.low;
    }
    StateVariableState<double> none;
    const double D = advance(f, none, 1.0);
    B[0] = none.band;
    B[1] = none.low;
    // The state s before x2 gives y2 = C s + D x2 and y1 = C A s + C B x2 + D x1.
    const double CA[2] = {C[0] * A[0][0] + C[1] * A[1][0], C[0] * A[0][1] + C[1] * A[1][1]};
    const double CB = C[0] * B[0] + C[1] * B[1];
    const double det = C[0] * CA[1] - C[1] * CA[0];
    const double scale = std::hypot(C[0], C[1]) * std::hypot(CA[0], CA[1]);
    if (!(std::fabs(det) > 1e-9 * scale)) {
        return {};
    }
    const T r0 = y2 - D * x2, r1 = y1 - CB * x2 - D * x1;
    StateVariableState<T> s{(CA[1] * r0 - C[1] * r1) / det, (C[0] * r1 - CA[0] * r0) / det};
    // On through x2 and x1.
    for (const T& x : {x2, x1}) {
        const T band = A[0][0] * s.band + A[0][1] * s.low + B[0] * x;
        s.low = A[1][0] * s.band + A[1][1] * s.low + B[1] * x;
        s.band = band;
    }
    return s;
}

// How far a glide of `length` samples is after its sample `done` (1 to length): it reaches its
// target two samples before its end, so that the direct form, which goes on from the last two
// samples, takes over on the target exactly.
inline double glideReached(unsigned done, unsigned length) {
    return length > 2 ? std::min(1.0, double(done) / double(length - 2)) : 1.0;
}

} // namespace Biquads
