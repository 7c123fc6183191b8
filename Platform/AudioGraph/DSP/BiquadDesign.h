#pragma once

namespace AudioGraph::DSP {

enum class BiquadKind { highPass, lowPass, lowShelf, peaking, highShelf };

// Normalised second-order coefficients (a0 = 1):
// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
struct BiquadCoefficients {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// The audio-EQ cookbook sections. `gainDb` is used by the shelves and the peaking section, `q` by
// all (for the shelves it is the cookbook's shelf Q). Every input gives a stable section: the
// frequency is kept between 1 Hz (or, at rates above 400 kHz, the lowest share of the rate double
// precision serves) and just below Nyquist, Q between 0.01 and 1000 and the gain within ±120 dB;
// a sample rate that is not a positive finite number, or a value that is not a number, gives the
// section that passes its input through.
BiquadCoefficients designBiquad(BiquadKind kind, double sampleRate, double frequency, double gainDb,
                                double q);

} // namespace AudioGraph::DSP
