// The main screen's analysis of a loaded file (waveform points at the analysis resolution, then the
// automatic gain) against decoding the same file and nothing else, per second of audio. The
// analysis may cost little more than the decode it rides on.

#include "AVFoundation/AVAudioFile.h"
#include "Velmora_Pro/MainScreen/AnalysisResolution.h"
#include "Velmora_Pro/MainScreen/AutomaticGain.h"
#include "WaveformKit/WaveformReduction.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& scratch() {
    static const fs::path folder = [] {
        // mkdtemp overwrites the trailing XXXXXX in place, so the pattern has to be a mutable
        // string. The static initialiser runs once, giving the whole process one folder.
        std::string pattern = (fs::temp_directory_path() / "velmora-waveform-bench-XXXXXX").string();
        return fs::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

// A stereo 16-bit WAV of `seconds`, music-like (a tone under a slow swell, and noise).
fs::path songFile(int seconds) {
    // Files are remembered by length, so both benchmarks measure the same file for a given
    // argument and it is synthesised only once.
    static std::map<int, fs::path> made;
    if (auto found = made.find(seconds); found != made.end())
        return found->second;
    const fs::path file = scratch() / ("song-" + std::to_string(seconds) + ".wav");
    const AVFoundation::AVAudioSettings settings = {
        {AVFoundation::AVFormatIDKey, int64_t(AVFoundation::kAudioFormatLinearPCM)},
        {AVFoundation::AVSampleRateKey, 44100.0},
        {AVFoundation::AVNumberOfChannelsKey, int64_t(2)},
        {AVFoundation::AVLinearPCMBitDepthKey, int64_t(16)}};
    auto writer = AVFoundation::AVAudioFile::forWriting(Foundation::URL::fileURL(file.string()), settings);
    AVFoundation::AVAudioPCMBuffer block(writer->processingFormat(), 4096);
    uint32_t noise = 1;
    // Only whole blocks are written, so the file can run slightly over. For 20 s, 882,000 frames
    // are asked for and 216 blocks give 884,736.
    for (int64_t done = 0; done < int64_t(44100) * seconds; done += 4096) {
        for (uint32_t i = 0; i < 4096; ++i) {
            // A linear congruential step that relies on unsigned wrap-around. The fixed seed of 1
            // makes the noise identical in every run, which keeps timings comparable.
            noise = noise * 1664525u + 1013904223u;
            const double t = double(done + i) / 44100;
            // The swell moves the tone's amplitude between 0.05 and 0.35. The top 24 bits of the
            // noise scale to at most 0.025 either side of zero, so the sum stays below 0.375 and
            // can't clip at 16 bits.
            const double value = (0.2 + 0.15 * std::sin(t)) * std::sin(2 * M_PI * 220 * t) +
                                 0.05 * (double(noise >> 8) / double(1 << 24) - 0.5);
            block.channelData(0)[i] = float(value);
            block.channelData(1)[i] = float(0.8 * value);
        }
        block.setFrameLength(4096);
        writer->write(block);
    }
    writer->close();
    return made[seconds] = file;
}

// The baseline for BM_AnalysisPass. The test file is made before the timed loop, but opening it
// and allocating the buffer are timed in each iteration.
void BM_DecodeOnly(benchmark::State& state) {
    const auto url = Foundation::URL::fileURL(songFile(int(state.range(0))).string());
    for (auto _ : state) {
        auto file = AVFoundation::AVAudioFile::forReading(url);
        AVFoundation::AVAudioPCMBuffer chunk(file->processingFormat(), 65536);
        // A failed read ends the loop just as an empty chunk does. Using one sample of each chunk
        // keeps the decoded data observable to the optimiser.
        while (file->read(chunk) && chunk.frameLength() > 0)
            benchmark::DoNotOptimize(chunk.channelData(0)[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0)); // seconds of audio
}

// Opens the file inside the timed loop as BM_DecodeOnly does, so the difference between the two is
// what the analysis adds to the decode.
void BM_AnalysisPass(benchmark::State& state) {
    const auto url = Foundation::URL::fileURL(songFile(int(state.range(0))).string());
    for (auto _ : state) {
        auto file = AVFoundation::AVAudioFile::forReading(url);
        // The point count follows from the file's length in frames, so it has to be worked out
        // after opening and before the reduction.
        const auto points = uint32_t(VelmoraPro::analysisPointCount(file->length()));
        const auto data = WaveformKit::reduceToWaveform(*file, points);
        // The gain measurement runs over every buffer of the reduced points, not over the decoded
        // samples, so its cost depends on the point count.
        for (const auto& buffer : data.buffers)
            benchmark::DoNotOptimize(VelmoraPro::measureBlockMeans(buffer.data(), data.pointCount).largest);
    }
    // Counts seconds of audio, as the baseline does, so the two items-per-second figures compare
    // directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Both benchmarks need the same list of lengths, in seconds, for each analysis result to have a
// matching baseline.
BENCHMARK(BM_DecodeOnly)->Arg(20)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisPass)->Arg(20)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
