/*
 * Plays a render source on the sound card. open() tries the listed APIs in turn and keeps the
 * first stream that opens; start(), stop() and close() then act on that stream. RtAudio calls
 * renderCallback() with the Stream as its user pointer, and the callback renders into the Stream's
 * two channel buffers and interleaves them into the output.
 */
#include "AudioGraph/RtAudioDevice.h"

#include "Foundation/ProductIdentity.h"

#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <vector>

namespace AudioGraph {

struct RtAudioDevice::Stream {
    std::unique_ptr<RtAudio> audio;
    RenderSource* source = nullptr;
    std::vector<float> right; // the second channel before interleaving; sized at open
    std::vector<float> left;
    std::string apiName;
};

namespace {

int renderCallback(void* output, void*, unsigned int frames, double, RtAudioStreamStatus, void* user) {
    auto& stream = *static_cast<RtAudioDevice::Stream*>(user);
    auto* out = static_cast<float*>(output);
    unsigned int done = 0;
    // Each pass renders at most what the channel buffers hold: with 4096 frames of room, a request
    // for 5000 takes one pass of 4096 and one of 904. Frame n lands in samples 2n and 2n + 1.
    while (done < frames) {
        const unsigned int chunk = std::min<unsigned int>(frames - done, unsigned(stream.left.size()));
        stream.source->renderCycle(stream.left.data(), stream.right.data(), chunk);
        for (unsigned int i = 0; i < chunk; ++i) {
            out[2 * (done + i)] = stream.left[i];
            out[2 * (done + i) + 1] = stream.right[i];
        }
        done += chunk;
    }
    // Zero tells RtAudio to keep the stream running.
    return 0;
}

void ignoreErrors(RtAudioError::Type, const std::string&) {}

} // namespace

RtAudioDevice::RtAudioDevice() = default;
RtAudioDevice::~RtAudioDevice() {
    close();
}

bool RtAudioDevice::open(double sampleRate, uint32_t bufferFrames, RenderSource& source, std::string& error) {
    close();
    const RtAudio::Api apis[] = {RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA, RtAudio::UNIX_JACK};
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    // Remains the message when each API is either not compiled in or has no device; otherwise the
    // last exception caught replaces it.
    error = "no audio output";
    for (RtAudio::Api api : apis) {
        if (std::find(compiled.begin(), compiled.end(), api) == compiled.end())
            continue;
        // Each attempt gets a fresh Stream, so a failed one is freed at the end of its pass and
        // stream_ stays empty.
        auto stream = std::make_unique<Stream>();
        try {
            stream->audio = std::make_unique<RtAudio>(api);
            stream->audio->showWarnings(false);
            if (stream->audio->getDeviceCount() == 0)
                continue;
            RtAudio::StreamParameters parameters;
            parameters.deviceId = stream->audio->getDefaultOutputDevice();
            parameters.nChannels = 2;
            unsigned int frames = bufferFrames;
            RtAudio::StreamOptions options;
            options.streamName = Foundation::ProductIdentity::current().name;
            stream->source = &source;
            // The callback may be asked for more than it was opened with: it renders in chunks.
            stream->left.assign(std::max(frames, 4096u), 0.0f);
            stream->right.assign(stream->left.size(), 0.0f);
            // RtAudio may write the block size it settled on back into `frames`, after the channel
            // buffers were sized from the requested one.
            stream->audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, unsigned(sampleRate), &frames,
                                      &renderCallback, stream.get(), &options, &ignoreErrors);
            stream->apiName = RtAudio::getApiName(api);
            // Only the pointer moves; the Stream keeps the address that was given to the callback.
            stream_ = std::move(stream);
            return true;
        } catch (const RtAudioError& e) {
            error = e.getMessage();
        }
    }
    return false;
}

bool RtAudioDevice::start(std::string& error) {
    if (!stream_) {
        error = "device not open";
        return false;
    }
    try {
        // Starting a stream that already runs does nothing and still reports success.
        if (!stream_->audio->isStreamRunning())
            stream_->audio->startStream();
        return true;
    } catch (const RtAudioError& e) {
        error = e.getMessage();
        return false;
    }
}

void RtAudioDevice::stop() {
    if (!stream_)
        return;
    // A throw ends here, so close(), which calls this first, still goes on to close and free the
    // stream.
    try {
        if (stream_->audio->isStreamRunning())
            stream_->audio->stopStream();
    } catch (const RtAudioError&) {
    }
}

void RtAudioDevice::close() {
    if (!stream_)
        return;
    stop();
    try {
        if (stream_->audio->isStreamOpen())
            stream_->audio->closeStream();
    } catch (const RtAudioError&) {
    }
    // Freed last, because the callback reaches the source and buffers through a raw pointer to
    // this Stream.
    stream_.reset();
}

std::string RtAudioDevice::name() const {
    // The API's name is part of the result only while a stream is held; after close() it is plain
    // "rtaudio" again.
    return stream_ ? "rtaudio-" + stream_->apiName : "rtaudio";
}

} // namespace AudioGraph
