// Decoding and MP3 encoding throughput on a 30-second stereo file, per second of audio, and the
// time to refuse damaged versions of it.

#include "AVFoundation/AVAudioFile.h"
#include "OVBasePackage/Export/OVMP3Converter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kSeconds = 30;

// Makes the folder on the first call and returns the same one afterwards. mkdtemp replaces the X's
// in place, which is why it gets the string's writable buffer. main removes the folder at the end.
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
        auto writer =
            AVFoundation::AVAudioFile::forWriting(Foundation::URL::fileURL(file.string()), settings);
        AVFoundation::AVAudioPCMBuffer block(writer->processingFormat(), 4096);
        uint32_t noise = 1;
        // Writes whole blocks only: 30 s is 1,323,000 frames, which takes 323 blocks of 4096, or
        // 1,323,008 frames.
        for (int64_t done = 0; done < int64_t(44100 * kSeconds); done += 4096) {
            for (uint32_t i = 0; i < 4096; ++i) {
                // A linear congruential generator that relies on uint32_t wrapping around. Its
                // fixed seed gives the same samples in every run.
                noise = noise * 1664525u + 1013904223u;
                const double t = double(done + i) / 44100;
                // The upper 24 bits of the noise are scaled to -0.5 up to 0.5, so it adds at most
                // 0.025 and the sum stays within about 0.525 of zero.
                const double value = 0.3 * std::sin(2 * M_PI * 220 * t) +
                                     0.2 * std::sin(2 * M_PI * 3300 * t) +
                                     0.05 * (double(noise >> 8) / double(1 << 24) - 0.5);
                block.channelData(0)[i] = float(value);
                block.channelData(1)[i] = float(-value);
            }
            block.setFrameLength(4096);
            writer->write(block);
        }
        // Closed before the path is handed out, because the callers open the file by that path.
        writer->close();
        return file;
    }();
    return path;
}

void decodeFile(benchmark::State& state, const fs::path& path) {
    AVFoundation::AVAudioPCMBuffer buffer(AVFoundation::AVAudioFormat::standard(44100, 2), 8192);
    for (auto _ : state) {
        // The file is opened anew in each pass, so opening it is part of the measured time. A read
        // that yields no frames marks its end.
        auto file = AVFoundation::AVAudioFile::forReading(Foundation::URL::fileURL(path.string()));
        while (file->read(buffer) && buffer.frameLength() > 0)
            benchmark::DoNotOptimize(buffer.channelData(0)[0]);
    }
    // Ten passes over the 30 s file in 2 s of measured time give 150.
    state.counters["audio_seconds_per_second"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeMP3(benchmark::State& state) {
    const fs::path mp3 = scratch() / "decode.mp3";
    // The library may call this function several times while it settles on an iteration count, so
    // the file is encoded once and reused. This happens ahead of the timed loop and is not
    // measured.
    if (!fs::exists(mp3))
        std::system(("lame --quiet -b 128 '" + renderFile().string() + "' '" + mp3.string() + "'").c_str());
    decodeFile(state, mp3);
}

void BM_DecodeM4A(benchmark::State& state) {
    const fs::path m4a = scratch() / "decode.m4a";
    if (!fs::exists(m4a))
        std::system(("ffmpeg -v error -y -i '" + renderFile().string() + "' -c:a aac -b:a 256k '" +
                     m4a.string() + "'")
                        .c_str());
    decodeFile(state, m4a);
}

void BM_ConvertToMP3(benchmark::State& state) {
    const fs::path output = scratch() / "out.mp3";
    const auto input = Foundation::URL::fileURL(renderFile().string());
    for (auto _ : state) {
        const bool converted = OVBasePackage::OVMP3Converter().convert(
            input, Foundation::URL::fileURL(output.string()), 44100, 2, 128);
        if (!converted)
            state.SkipWithError("conversion failed");
    }
    state.counters["audio_seconds_per_second"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// A copy of `source` with four bytes overwritten `offset` bytes after the first `tag` (big-endian
// `value`), or cut to `keep` of its length.
fs::path damagedCopy(const fs::path& source, const std::string& name, const std::string& tag, long offset,
                     uint32_t value, double keep = 1.0) {
    std::ifstream in(source, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The cut comes before the overwrite, so the tag is searched for in what is left.
    bytes.resize(size_t(double(bytes.size()) * keep));
    if (!tag.empty()) {
        // The offset counts from the tag's first byte, not from its end. A tag that is not found
        // gives a position at or past the end for an offset of 0 or more, and the bounds test
        // below then writes nothing.
        const auto at =
            std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end()) - bytes.begin() + offset;
        // Highest byte first: 0x0300FF00 is written as 03 00 FF 00.
        for (int i = 0; i < 4 && size_t(at + i) < bytes.size(); ++i)
            bytes[size_t(at + i)] = char(value >> (24 - 8 * i));
    }
    const fs::path path = scratch() / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

const fs::path& alacFile() {
    static const fs::path path = [] {
        const fs::path m4a = scratch() / "source-alac.m4a";
        // faststart puts the index ahead of the samples, so a copy cut to half its length loses
        // samples and keeps the index.
        std::system(("ffmpeg -v error -y -i '" + renderFile().string() +
                     "' -c:a alac -movflags +faststart '" + m4a.string() + "'")
                        .c_str());
        return m4a;
    }();
    return path;
}

// Times the failed open alone. A null file is the expected result, and one that opens is reported
// as an error.
void refuse(benchmark::State& state, const fs::path& path) {
    for (auto _ : state) {
        auto file = AVFoundation::AVAudioFile::forReading(Foundation::URL::fileURL(path.string()));
        if (file)
            state.SkipWithError("the damaged file was opened");
    }
}

void BM_RefuseWAVWithChannelsNoFileHas(benchmark::State& state) {
    refuse(state,
           damagedCopy(renderFile(), "channels.wav", "fmt ", 8, 0x0300FF00u)); // float samples, 255 channels
}

void BM_RefuseALACWithAHugeChunkTable(benchmark::State& state) {
    // Offset 8 skips the tag and the version and flags, and lands on the big-endian entry count,
    // which becomes 251,658,241.
    refuse(state, damagedCopy(alacFile(), "table.m4a", "stco", 8, 0x0F000001u));
}

void BM_RefuseALACCutInItsSamples(benchmark::State& state) {
    // The empty tag turns the overwrite off, so the copy is only cut to half.
    refuse(state, damagedCopy(alacFile(), "cut.m4a", "", 0, 0, 0.5));
}

} // namespace

BENCHMARK(BM_RefuseWAVWithChannelsNoFileHas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseALACWithAHugeChunkTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseALACCutInItsSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMP3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeM4A)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToMP3)->Unit(benchmark::kMillisecond);

// Written out in place of BENCHMARK_MAIN so that the scratch folder can be removed after the last
// benchmark. The error_code overload keeps a failed removal from throwing.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
