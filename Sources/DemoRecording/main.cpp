// Renders the demo recording into a WAV file at build time.
//   velmora-demo-recording <file.wav>

#include "AVFoundation/AVAudioFile.h"
#include "DemoRecording/DemoSong.h"

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    // A wrong call exits with 2 and a failure to write the file with 1, so a build script can tell
    // them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-demo-recording <file.wav>\n");
        return 2;
    }
    constexpr double sampleRate = 44100;
    const auto song = DemoRecording::renderDemoSong(sampleRate);

    using namespace AVFoundation;
    // These settings describe the samples on disk, 16-bit integers, while the buffer below carries
    // floats with one array for each channel.
    const AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                                   {AVSampleRateKey, sampleRate},
                                   {AVNumberOfChannelsKey, int64_t(2)},
                                   {AVLinearPCMBitDepthKey, int64_t(16)},
                                   {AVLinearPCMIsFloatKey, false}};
    AVError error;
    auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(argv[1]), settings, &error);
    if (!file) {
        std::fprintf(stderr, "velmora-demo-recording: %s\n", error.message.c_str());
        return 1;
    }
    const auto frames = static_cast<AVAudioFrameCount>(song.left.size());
    AVAudioPCMBuffer buffer(AVAudioFormat::standard(sampleRate, 2), frames);
    std::copy(song.left.begin(), song.left.end(), buffer.channelData(0));
    std::copy(song.right.begin(), song.right.end(), buffer.channelData(1));
    // The buffer was created with room for the frames but starts with a length of zero; without
    // this the write would find nothing in it.
    buffer.setFrameLength(frames);
    // Closing is checked as well as writing, so an error that shows up only when the file is
    // finished still fails the build.
    if (!file->write(buffer, &error) || !file->close(&error)) {
        std::fprintf(stderr, "velmora-demo-recording: %s\n", error.message.c_str());
        return 1;
    }
    return 0;
}
