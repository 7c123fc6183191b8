/*
 * Holds the helpers the graph benchmarks and the offline render tool share: one synthesises a WAV,
 * one pulls a WAV through a small node graph into another WAV, and one reads the process's memory
 * use. The render builds its nodes from the player outwards, hands the last one to an engine on a
 * manual device, and lets that engine write to the file. Failures to read or write a file there
 * are thrown as runtime errors with the path in the message. The helpers share no state, so they
 * can be called in any order, provided a render's input file already exists.
 */
#include "RenderChain.h"

#include "AVFoundation/AVAudioFile.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "AudioGraph/Fader.h"
#include "AudioGraph/ManualDevice.h"
#include "AudioGraph/Mixer.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

using namespace AudioGraph;
using namespace AVFoundation;

double renderThroughChain(const std::string& input, const std::string& output) {
    auto player = std::make_shared<AudioPlayer>();
    AVError error;
    if (!player->load(Foundation::URL::fileURL(input), &error))
        throw std::runtime_error("cannot read " + input);
    auto first = std::make_shared<Fader>(player, 1.0f);
    auto second = std::make_shared<Fader>(first, 1.0f);
    auto mixer = std::make_shared<Mixer>(std::vector<AVAudioNode::Pointer>{second});
    AudioEngine engine(std::make_shared<ManualDevice>());
    // The engine is given only the mixer; the faders and the player are reached through the input
    // each node was built with.
    engine.setOutput(mixer);
    const double rate = player->fileFormat().sampleRate;
    AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                             {AVSampleRateKey, rate},
                             {AVNumberOfChannelsKey, int64_t(2)},
                             {AVLinearPCMBitDepthKey, int64_t(32)},
                             {AVLinearPCMIsFloatKey, true}};
    auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(output), settings, &error);
    if (!file)
        throw std::runtime_error("cannot write " + output + ": " + error.message);
    engine.renderToFile(
        *file, 4096, player->duration(), [&] { player->play(0); }, nullptr);
    if (!file->close(&error))
        throw std::runtime_error("cannot finish " + output + ": " + error.message);
    // This is the source's length, not the time the render took; the benchmark divides it by wall
    // time to get its speed figure.
    return player->duration();
}

void writeBenchmarkFile(const std::string& path, double seconds, double rate, int bitDepth) {
    // Only a depth of 32 is marked as float, so a depth of 16 gives integer samples.
    AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                             {AVSampleRateKey, rate},
                             {AVNumberOfChannelsKey, int64_t(2)},
                             {AVLinearPCMBitDepthKey, int64_t(bitDepth)},
                             {AVLinearPCMIsFloatKey, bitDepth == 32}};
    auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path), settings);
    if (!file)
        throw std::runtime_error("cannot write " + path);
    AVAudioPCMBuffer buffer(AVAudioFormat::standard(rate, 2), 65536);
    // A fractional last frame is cut off. For 600 s at 44100 Hz the total is 26,460,000 frames:
    // 403 full blocks of 65536 and a last one of 48,992.
    const auto total = int64_t(seconds * rate);
    for (int64_t done = 0; done < total;) {
        const auto frames = AVAudioFrameCount(std::min<int64_t>(65536, total - done));
        for (uint32_t i = 0; i < frames; ++i) {
            // Time comes from the absolute frame index, not the index within the block, so both
            // sines run on without a jump where blocks meet.
            const double t = double(done + i) / rate;
            buffer.channelData(0)[i] = float(0.5 * std::sin(2 * M_PI * 440 * t));
            buffer.channelData(1)[i] = float(0.3 * std::sin(2 * M_PI * 110 * t));
        }
        // The length must be set before the write, or the shorter last block would not carry its
        // own frame count.
        buffer.setFrameLength(frames);
        if (!file->write(buffer))
            throw std::runtime_error("cannot write " + path);
        done += frames;
    }
    file->close();
}

long residentBytes() {
    // The first two fields of statm are total and resident size, both in pages. The first is read
    // only to get past it, and if the file can't be read the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}
