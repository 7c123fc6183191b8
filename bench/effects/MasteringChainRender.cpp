// mastering-chain-render IN.wav OUT.wav: the mastering chain over a file, rendered offline as an
// export renders, into a float WAV.
#include "MasteringChain.h"

#include "AVFoundation/AVAudioFile.h"
#include "AudioGraph/AudioPlayer.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    using namespace AVFoundation;
    // Wrong usage exits with 2, while every failure handled below exits with 1, so a calling
    // script can tell the two apart.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s in.wav out.wav\n", argv[0]);
        return 2;
    }
    try {
        auto player = std::make_shared<AudioGraph::AudioPlayer>();
        if (!player->load(Foundation::URL::fileURL(argv[1]))) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        // The chain's constructor needs the sample rate, so the player has to be loaded before the
        // chain is built.
        const double rate = player->fileFormat().sampleRate;
        constexpr uint32_t blockFrames = 4096;
        // Passing the player as input leaves the chain's own block source null. This chain must
        // therefore be driven through engine(), because run() would dereference that null source.
        MasteringChain chain(rate, blockFrames, player);
        // The output keeps the input's rate but is two-channel, 32-bit float whatever the input's
        // layout.
        AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                                 {AVSampleRateKey, rate},
                                 {AVNumberOfChannelsKey, int64_t(2)},
                                 {AVLinearPCMBitDepthKey, int64_t(32)},
                                 {AVLinearPCMIsFloatKey, true}};
        AVError error;
        auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(argv[2]), settings, &error);
        if (!file) {
            std::fprintf(stderr, "cannot write %s: %s\n", argv[2], error.message.c_str());
            return 1;
        }
        // Playback starts from the callback, at position 0, and the player's duration sets the
        // length passed to the render.
        chain.engine().renderToFile(
            *file, blockFrames, player->duration(), [&] { player->play(0); }, nullptr);
        // Closing can still fail after a complete render, so success is reported only once it
        // returns true.
        if (!file->close(&error)) {
            std::fprintf(stderr, "cannot finish %s: %s\n", argv[2], error.message.c_str());
            return 1;
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
