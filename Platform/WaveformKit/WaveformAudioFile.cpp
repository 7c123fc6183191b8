/*
 * Opens an audio file and reduces it to waveform points away from the main thread. Requests share
 * one reader, so they go through the file's own queue, and results return on the main queue. The
 * atomic cancel flag links both sides and is never reset, so a cancelled file stays cancelled.
 */
#include "WaveformKit/WaveformAudioFile.h"

#include "Foundation/DispatchQueue.h"
#include "WaveformKit/WaveformReduction.h"

namespace WaveformKit {

std::shared_ptr<WaveformAudioFile> WaveformAudioFile::open(const Foundation::URL& url,
                                                           AVFoundation::AVError* error) {
    auto reader = AVFoundation::AVAudioFile::forReading(url, error);
    if (!reader)
        return nullptr;
    // The constructor is private, which rules out make_shared; shared ownership is required
    // because getWaveformData() calls shared_from_this().
    return std::shared_ptr<WaveformAudioFile>(new WaveformAudioFile(url, std::move(reader)));
}

// Members initialise in declaration order, so the format and length are taken from the reader
// before it is moved away.
WaveformAudioFile::WaveformAudioFile(Foundation::URL url, std::unique_ptr<AVFoundation::AVAudioFile> reader)
    : url_(std::move(url)), clientFormat_(reader->processingFormat()), totalFrames_(reader->length()),
      reader_(std::move(reader)),
      queue_(std::make_unique<Foundation::DispatchQueue>("waveform." + url_.lastPathComponent())) {}

// Defined here because destroying the queue's unique_ptr needs the complete DispatchQueue type.
WaveformAudioFile::~WaveformAudioFile() = default;

double WaveformAudioFile::duration() const {
    return clientFormat_.sampleRate > 0 ? double(totalFrames_) / clientFormat_.sampleRate : 0;
}

void WaveformAudioFile::cancel() {
    cancelled_.store(true);
}

void WaveformAudioFile::getWaveformData(uint32_t pointCount, Completion completion) {
    // The task keeps the file alive until it has reported; the report checks the flag again, so a
    // cancel() made on the main thread while the report was queued still holds.
    queue_->async([self = shared_from_this(), pointCount, completion = std::move(completion)] {
        if (self->isCancelled())
            return;
        // A cancelled reduction returns partial data, which the check on the main queue then
        // drops.
        auto data = std::make_shared<WaveformData>(
            reduceToWaveform(*self->reader_, pointCount, [&self] { return self->isCancelled(); }));
        Foundation::DispatchQueue::main().async([self, data, completion] {
            if (!self->isCancelled() && completion)
                completion(*data);
        });
    });
}

} // namespace WaveformKit
