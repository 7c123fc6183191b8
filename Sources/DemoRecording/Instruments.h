#pragma once

#include <cstdint>
#include <vector>

// The voices of the demo recording. Each adds one note into a stereo pair of sample buffers at a
// given start frame, with its own gain and pan (-1 left … 1 right); notes past the end are cut.
namespace DemoRecording {

struct StereoTrack {
    explicit StereoTrack(double sampleRate, std::size_t frames)
        : sampleRate(sampleRate), left(frames), right(frames) {}
    double sampleRate;
    std::vector<float> left;
    std::vector<float> right;
    // Adds one sample at `frame` with an equal-power pan.
    void add(std::size_t frame, double value, double pan);
};

// A small deterministic noise source, so every build renders the same file.
class Noise {
public:
    double next();

private:
    std::uint32_t state_ = 0x2545F491u;
};

double frequencyOfMidiNote(int note);

void kick(StereoTrack& track, std::size_t start, double gain);
void snare(StereoTrack& track, std::size_t start, double gain, Noise& noise);
void hat(StereoTrack& track, std::size_t start, double gain, double length, Noise& noise);
// A round, filtered saw bass note.
void bass(StereoTrack& track, std::size_t start, int note, double seconds, double gain);
// A slow, detuned saw chord spread across the stereo field.
void pad(StereoTrack& track, std::size_t start, const std::vector<int>& notes, double seconds, double gain);
// A plucked string (Karplus-Strong).
void pluck(StereoTrack& track, std::size_t start, int note, double gain, double pan, Noise& noise);

} // namespace DemoRecording
