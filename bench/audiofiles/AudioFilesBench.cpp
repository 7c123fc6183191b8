// Decoding and MP3 encoding throughput on a 30-second stereo file, per second of audio.

#include "AVFoundation/AVAudioFile.h"
#include "OVBasePackage/Export/OVMP3Converter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr double kSeconds = 30;

const fs::path& scratch() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
        return fs::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

// The render's kind of file: 2-channel 32-bit float WAV at 44.1 kHz, music-like (two tones and noise).
fs::path renderFile() {
    static const fs::path path = [] {
        const fs::path file = scratch() / "render.wav";
        const AVFoundation::AVAudioSettings settings = {
            {AVFoundation::AVFormatIDKey, int64_t(AVFoundation::kAudioFormatLinearPCM)},
            {AVFoundation::AVSampleRateKey, 44100.0},
            {AVFoundation::AVNumberOfChannelsKey, int64_t(2)},
            {AVFoundation::AVLinearPCMBitDepthKey, int64_t(32)},
            {AVFoundation::AVLinearPCMIsFloatKey, true}};
        auto writer = AVFoundation::AVAudioFile::forWriting(Foundation::URL::fileURL(file.string()), settings);
        AVFoundation::AVAudioPCMBuffer block(writer->processingFormat(), 4096);
        uint32_t noise = 1;
        for (int64_t done = 0; done < int64_t(44100 * kSeconds); done += 4096) {
            for (uint32_t i = 0; i < 4096; ++i) {
                noise = noise * 1664525u + 1013904223u;
                const double t = double(done + i) / 44100;
                const double value = 0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 3300 * t) +
                                     0.05 * (double(noise >> 8) / double(1 << 24) - 0.5);
                block.channelData(0)[i] = float(value);
                block.channelData(1)[i] = float(-value);
            }
            block.setFrameLength(4096);
            writer->write(block);
        }
        writer->close();
        return file;
    }();
    return path;
}

void decodeFile(benchmark::State& state, const fs::path& path) {
    AVFoundation::AVAudioPCMBuffer buffer(AVFoundation::AVAudioFormat::standard(44100, 2), 8192);
    for (auto _ : state) {
        auto file = AVFoundation::AVAudioFile::forReading(Foundation::URL::fileURL(path.string()));
        while (file->read(buffer) && buffer.frameLength() > 0) benchmark::DoNotOptimize(buffer.channelData(0)[0]);
    }
    state.counters["audio_seconds_per_second"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeMP3(benchmark::State& state) {
    const fs::path mp3 = scratch() / "decode.mp3";
    if (!fs::exists(mp3)) std::system(("lame --quiet -b 128 '" + renderFile().string() + "' '" + mp3.string() + "'").c_str());
    decodeFile(state, mp3);
}

void BM_DecodeM4A(benchmark::State& state) {
    const fs::path m4a = scratch() / "decode.m4a";
    if (!fs::exists(m4a))
        std::system(("ffmpeg -v error -y -i '" + renderFile().string() + "' -c:a aac -b:a 256k '" + m4a.string() + "'").c_str());
    decodeFile(state, m4a);
}

void BM_ConvertToMP3(benchmark::State& state) {
    const fs::path output = scratch() / "out.mp3";
    const auto input = Foundation::URL::fileURL(renderFile().string());
    for (auto _ : state) {
        const bool converted = OVBasePackage::OVMP3Converter().convert(input, Foundation::URL::fileURL(output.string()), 44100, 2, 128);
        if (!converted) state.SkipWithError("conversion failed");
    }
    state.counters["audio_seconds_per_second"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_DecodeMP3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeM4A)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToMP3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
