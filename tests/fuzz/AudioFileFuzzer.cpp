// Opens its input as the application opens a recording: the bytes become a file, which is opened
// for reading, reduced to waveform points from its start, and then read from its middle as the
// player does after a seek. Every reader must answer quickly, with bounded memory, or fail.

#include "AVFoundation/AVAudioFile.h"
#include "WaveformKit/WaveformReduction.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path folder;

void removeFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

bool writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-audio-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = folder / "recording";
    if (!writeFile(path, data, size)) std::abort();
    using namespace AVFoundation;
    auto file = AVAudioFile::forReading(Foundation::URL::fileURL(path.string()));
    if (!file) return 0;
    WaveformKit::reduceToWaveform(*file, 4096);
    file->setFramePosition(file->length() / 2);
    AVAudioPCMBuffer buffer(file->processingFormat(), 4096);
    file->read(buffer);
    return 0;
}
