/*
 * Synthesizes each voice sample by sample and mixes it into the track through StereoTrack::add,
 * which sums, so notes may overlap. The snare, the hat and the pluck draw from a Noise passed in
 * by the caller; its state moves on with each sample, so the order of those calls changes the
 * rendered result. Envelopes are timed in seconds, but the filter coefficients work per sample, so
 * another sample rate alters the tone.
 */
#include "DemoRecording/Instruments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DemoRecording {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

// A band-limited-enough saw for low notes: the first harmonics, each falling as 1/k.
double saw(double phase, int harmonics) {
    double value = 0;
    for (int k = 1; k <= harmonics; ++k)
        value += std::sin(twoPi * k * phase) / k;
    return value * 0.55;
}

} // namespace

void StereoTrack::add(std::size_t frame, double value, double pan) {
    // Checking one buffer is enough because the constructor gives both the same length. Voices
    // rely on this check to run past the end of the song.
    if (frame >= left.size())
        return;
    // Pan -1 to 1 becomes an angle of 0 to pi/2. At pan 0 the angle is pi/4 and each side gets
    // 0.707 of the value, so the squares add up to 1.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * std::numbers::pi / 4;
    left[frame] += static_cast<float>(value * std::cos(angle));
    right[frame] += static_cast<float>(value * std::sin(angle));
}

double Noise::next() {
    // An xorshift step: a state of zero would stay zero for good, so the seed has to be non-zero.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The state runs from 1 to 4294967295, and dividing by half that maximum spreads it over 0 to
    // 2 before the shift to -1 to 1.
    return state_ / 2147483647.5 - 1.0;
}

double frequencyOfMidiNote(int note) {
    // Note 69 gives 440 Hz, and twelve notes lower, 57, gives 220 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void kick(StereoTrack& track, std::size_t start, double gain) {
    const double rate = track.sampleRate;
    const auto frames = static_cast<std::size_t>(0.45 * rate);
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i / rate;
        const double frequency = 48 + 110 * std::exp(-t * 28);
        // The pitch drops from 158 Hz towards 48 Hz, so the phase is accumulated step by step;
        // multiplying the current frequency by the time would bend the sweep.
        phase += frequency / rate;
        const double body = std::sin(twoPi * phase) * std::exp(-t * 7.5);
        const double click = std::exp(-t * 400) * 0.3;
        // tanh rounds off the sum of body and click and keeps the sample within the gain.
        track.add(start + i, gain * std::tanh(1.6 * (body + click)), 0);
    }
}

void snare(StereoTrack& track, std::size_t start, double gain, Noise& noise) {
    const double rate = track.sampleRate;
    const auto frames = static_cast<std::size_t>(0.3 * rate);
    double previous = 0, low = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i / rate;
        const double n = noise.next();
        const double bright = n - previous; // a first difference: the noise without its low end
        previous = n;
        // A one-pole low-pass takes the harshest top off the differenced noise.
        low += 0.25 * (bright - low);
        const double rattle = low * std::exp(-t * 18);
        const double tone = std::sin(twoPi * 185 * t) * std::exp(-t * 30);
        track.add(start + i, gain * (0.8 * rattle + 0.5 * tone), 0.08);
    }
}

void hat(StereoTrack& track, std::size_t start, double gain, double length, Noise& noise) {
    const double rate = track.sampleRate;
    // The length is the decay's time constant, and after six of them the hiss is down to about
    // 0.25 percent, so the cut is not heard.
    const auto frames = static_cast<std::size_t>(length * 6 * rate);
    double previous = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double n = noise.next();
        const double hiss = n - previous;
        previous = n;
        track.add(start + i, gain * 0.35 * hiss * std::exp(-(i / rate) / length), 0.3);
    }
}

void bass(StereoTrack& track, std::size_t start, int note, double seconds, double gain) {
    const double rate = track.sampleRate;
    const double frequency = frequencyOfMidiNote(note);
    const auto frames = static_cast<std::size_t>(seconds * rate);
    const auto release = static_cast<std::size_t>(0.02 * rate);
    double filtered = 0;
    for (std::size_t i = 0; i < frames + release; ++i) {
        const double t = i / rate;
        const double attack = std::min(1.0, t / 0.005);
        // The release comes after the given seconds: at 44100 Hz the note runs 882 frames longer,
        // falling to zero in a line so that it ends without a click.
        const double tail = i < frames ? 1.0 : 1.0 - double(i - frames) / release;
        const double cutoff = 0.05 + 0.12 * std::exp(-t * 12); // a soft pluck on every note
        filtered += cutoff * (saw(frequency * t, 8) - filtered);
        track.add(start + i, gain * attack * tail * (filtered + 0.4 * std::sin(twoPi * frequency * t)),
                  -0.05);
    }
}

void pad(StereoTrack& track, std::size_t start, const std::vector<int>& notes, double seconds, double gain) {
    const double rate = track.sampleRate;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    const double fade = 0.35 * rate;
    // One filter state for each note and side, since the two detuned copies must not share a
    // filter.
    std::vector<double> lows(notes.size() * 2, 0.0);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = i / rate;
        // The fades take 0.35 seconds each. A chord shorter than 0.7 seconds does not reach full
        // level: one of 0.5 seconds peaks at about 0.71.
        const double envelope = std::min({1.0, i / fade, (frames - i) / fade});
        for (std::size_t v = 0; v < notes.size(); ++v) {
            const double frequency = frequencyOfMidiNote(notes[v]);
            for (int side = 0; side < 2; ++side) {
                const double detune = side == 0 ? 0.997 : 1.003;
                auto& low = lows[v * 2 + side];
                low += 0.08 * (saw(frequency * detune * t, 6) - low);
                track.add(start + i, gain * envelope * low / notes.size(), side == 0 ? -0.7 : 0.7);
            }
        }
    }
}

void pluck(StereoTrack& track, std::size_t start, int note, double gain, double pan, Noise& noise) {
    const double rate = track.sampleRate;
    // The delay line is a whole number of samples, so the pitch is rounded: 440 Hz at 44100 Hz
    // needs 100.2 samples, gets 100 and sounds at about 441 Hz.
    const auto period = static_cast<std::size_t>(std::round(rate / frequencyOfMidiNote(note)));
    std::vector<double> line(std::max<std::size_t>(period, 2));
    for (auto& sample : line)
        sample = noise.next();
    const auto frames = static_cast<std::size_t>(1.2 * rate);
    double smoothed = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t at = i % line.size();
        const std::size_t next = (i + 1) % line.size();
        const double value = line[at];
        // Averaging neighbours on each pass wears down the high harmonics first, as on a real
        // string, and the factor 0.996 makes the rest die away too. The old value is read
        // beforehand because this overwrites it.
        line[at] = 0.996 * 0.5 * (line[at] + line[next]);
        smoothed += 0.5 * (value - smoothed);
        track.add(start + i, gain * smoothed, pan);
    }
}

} // namespace DemoRecording
