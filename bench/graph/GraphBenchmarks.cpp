// Offline render speed of player → fader → fader → mixer, and the player's resident memory while it
// streams a long file.
#include "RenderChain.h"

#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "AudioGraph/NullDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

std::filesystem::path scratch() {
    static const std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("velmora-graph-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Ten minutes of 44.1 kHz stereo float, rendered to a float WAV; the counter is × real time.
void BM_OfflineRenderTenMinutes(benchmark::State& state) {
    const auto input = (scratch() / "ten-minutes.wav").string();
    if (!std::filesystem::exists(input))
        writeBenchmarkFile(input, 600, 44100, 32);
    double audio = 0, wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        audio += renderThroughChain(input, (scratch() / "out.wav").string());
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_realtime"] = audio / wall;
}
BENCHMARK(BM_OfflineRenderTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A player streaming a 60-minute file in real time (null device): the resident memory it adds, and
// the whole process's.
void BM_PlayerResidentMemorySixtyMinutes(benchmark::State& state) {
    const auto input = (scratch() / "sixty-minutes.wav").string();
    if (!std::filesystem::exists(input))
        writeBenchmarkFile(input, 3600, 44100, 16);
    long added = 0, total = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        {
            auto player = std::make_shared<AudioGraph::AudioPlayer>();
            player->load(Foundation::URL::fileURL(input));
            AudioGraph::AudioEngine engine(std::make_shared<AudioGraph::NullDevice>());
            engine.setOutput(player);
            engine.start();
            player->play(1800);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            added = std::max(added, residentBytes() - before);
            total = std::max(total, residentBytes());
            engine.stop();
        }
    }
    state.counters["player_resident_MB"] = double(added) / (1024 * 1024);
    state.counters["process_resident_MB"] = double(total) / (1024 * 1024);
}
BENCHMARK(BM_PlayerResidentMemorySixtyMinutes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch());
    return 0;
}
