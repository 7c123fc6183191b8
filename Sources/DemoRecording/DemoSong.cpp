#include "DemoRecording/DemoSong.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace DemoRecording {

namespace {

constexpr double beatsPerMinute = 110;
constexpr int bars = 4;
constexpr double ringOut = 1.2; // seconds after the last bar

struct Chord {
    int bassNote;
    std::vector<int> padNotes;
    std::array<int, 4> arpeggio;
};

const std::array<Chord, bars>& progression() {
    static const std::array<Chord, bars> chords{{
        {33, {57, 60, 64}, {69, 72, 76, 72}}, // A minor
        {29, {57, 60, 65}, {65, 69, 72, 69}}, // F
        {36, {55, 60, 64}, {67, 72, 76, 72}}, // C
        {31, {55, 59, 62}, {67, 71, 74, 71}}, // G
    }};
    return chords;
}

// Removes the DC with a gentle 20 Hz high-pass, saturates softly and scales to the peak level.
void master(StereoTrack& track, double peakDecibels) {
    const double pole = std::exp(-2 * 3.141592653589793 * 20 / track.sampleRate);
    double peak = 0;
    for (auto* channel : {&track.left, &track.right}) {
        double previousIn = 0, previousOut = 0;
        for (auto& sample : *channel) {
            const double out = sample - previousIn + pole * previousOut;
            previousIn = sample;
            previousOut = out;
            sample = static_cast<float>(std::tanh(out));
            peak = std::max(peak, double(std::fabs(sample)));
        }
    }
    if (peak <= 0)
        return;
    const double scale = std::pow(10.0, peakDecibels / 20) / peak;
    for (auto* channel : {&track.left, &track.right})
        for (auto& sample : *channel)
            sample = static_cast<float>(sample * scale);
}

} // namespace

StereoTrack renderDemoSong(double sampleRate) {
    const double beat = 60.0 / beatsPerMinute;
    const double sixteenth = beat / 4;
    const double bar = 4 * beat;
    StereoTrack track(sampleRate, static_cast<std::size_t>((bars * bar + ringOut) * sampleRate));
    Noise noise;
    const auto at = [&](double seconds) { return static_cast<std::size_t>(seconds * sampleRate); };

    for (int b = 0; b < bars; ++b) {
        const double barStart = b * bar;
        const auto& chord = progression()[b];
        pad(track, at(barStart), chord.padNotes, bar + 0.25, 0.22);

        for (int step = 0; step < 16; ++step) {
            const double time = barStart + step * sixteenth;
            // Drums: kick on one and three with a push before three, snare on two and four,
            // hats on the eighths with a lighter sixteenth before each snare.
            if (step == 0 || step == 8 || step == 7 || (step == 14 && b == bars - 1))
                kick(track, at(time), step == 7 ? 0.55 : 0.8);
            if (step == 4 || step == 12)
                snare(track, at(time), 0.45, noise);
            if (step % 2 == 0)
                hat(track, at(time), step % 4 == 2 ? 0.22 : 0.14, step == 14 ? 0.09 : 0.03, noise);
            if (step == 3 || step == 11)
                hat(track, at(time), 0.07, 0.02, noise);

            // Bass: the root on the eighths, the octave on the last one.
            if (step % 2 == 0) {
                const int note = chord.bassNote + (step == 14 ? 12 : 0);
                bass(track, at(time), note, sixteenth * 1.6, 0.32);
            }
            // Arpeggio on the sixteenths, left and right in turn.
            pluck(track, at(time), chord.arpeggio[step % 4], 0.16, step % 2 == 0 ? -0.45 : 0.45, noise);
        }
    }
    kick(track, at(bars * bar), 0.8);
    pad(track, at(bars * bar), progression()[0].padNotes, ringOut, 0.18);

    master(track, -1.0);
    return track;
}

} // namespace DemoRecording
