// Command-line front of the audio file code, so the comparison script can time it as a whole
// process against the standard tools:
//   audiofiles_tool mp3 <input.wav> <output.mp3> <rate> <kbit/s>
//   audiofiles_tool decode <input> <output.f32>     (interleaved 32-bit float, like ffmpeg -f f32le)

#include "AVFoundation/AVAudioFile.h"
#include "OVBasePackage/Export/OVMP3Converter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Writes the file's samples as raw floats in its own channel count and returns the process's exit
// code.
int decode(const char* inputPath, const char* outputPath) {
    AVFoundation::AVError error;
    auto file = AVFoundation::AVAudioFile::forReading(Foundation::URL::fileURL(inputPath), &error);
    if (!file) {
        std::fprintf(stderr, "%s\n", error.message.c_str());
        return 1;
    }
    FILE* output = std::fopen(outputPath, "wb");
    if (!output)
        return 1;
    const uint32_t channels = file->processingFormat().channelCount;
    AVFoundation::AVAudioPCMBuffer buffer(file->processingFormat(), 8192);
    // Sized for a full buffer, so one allocation serves every block, including a shorter last one.
    std::vector<float> interleaved(size_t(buffer.frameCapacity()) * channels);
    bool ok = true;
    // At the end of the file the read succeeds with no frames and leaves ok true; a failed read
    // leaves it false.
    while ((ok = file->read(buffer, &error)) && buffer.frameLength() > 0) {
        for (uint32_t c = 0; c < channels; ++c) {
            const float* in = buffer.channelData(c);
            // Each channel comes in its own array and goes out interleaved: in stereo, frame 3 of
            // channel 1 lands at index 7.
            for (uint32_t i = 0; i < buffer.frameLength(); ++i)
                interleaved[size_t(i) * channels + c] = in[i];
        }
        const size_t samples = size_t(buffer.frameLength()) * channels;
        if (std::fwrite(interleaved.data(), sizeof(float), samples, output) != samples)
            ok = false;
        if (!ok)
            break;
    }
    // Closing flushes what stdio still buffers, so a write error may show up only here.
    if (std::fclose(output) != 0)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "%s\n", error.message.c_str());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The count includes the program's name and the command, so 6 means four arguments. The
    // channel count is fixed at 2.
    if (argc == 6 && std::strcmp(argv[1], "mp3") == 0) {
        const bool converted = OVBasePackage::OVMP3Converter().convert(
            Foundation::URL::fileURL(argv[2]), Foundation::URL::fileURL(argv[3]), std::atoi(argv[4]), 2,
            std::atoi(argv[5]));
        return converted ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "decode") == 0)
        return decode(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s mp3 <in.wav> <out.mp3> <rate> <kbit/s> | decode <in> <out.f32>\n",
                 argv[0]);
    // Wrong usage exits with 2, which sets it apart from the 1 of a failed conversion or decode.
    return 2;
}
