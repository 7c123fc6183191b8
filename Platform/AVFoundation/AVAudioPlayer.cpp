/*
 * Opens the file just long enough to take its format and divide frames by rate: 88200 frames at
 * 44100 Hz last 2 seconds.
 */
#include "AVFoundation/AVAudioPlayer.h"

namespace AVFoundation {

std::unique_ptr<AVAudioPlayer> AVAudioPlayer::contentsOf(const Foundation::URL& url, AVError* error) {
    const auto file = AVAudioFile::forReading(url, error);
    if (!file)
        return nullptr;
    const AVAudioFormat format = file->fileFormat();
    return std::unique_ptr<AVAudioPlayer>(
        new AVAudioPlayer(url, format, double(file->length()) / format.sampleRate));
}

} // namespace AVFoundation
