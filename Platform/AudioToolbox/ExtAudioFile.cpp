#include "AudioToolbox/ExtAudioFile.h"

#include "AVFoundation/AVAudioFile.h"
#include "AVFoundation/Files/AudioFileWriters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

using AVFoundation::AVAudioFile;
using AVFoundation::AVAudioPCMBuffer;

namespace AudioToolbox {

struct OpaqueExtAudioFile {
    std::unique_ptr<AVAudioFile> file;
    std::optional<AudioStreamBasicDescription> clientFormat;
    std::unique_ptr<AVAudioPCMBuffer> scratch;
};

namespace {

bool isFloatClient(const AudioStreamBasicDescription& format) {
    return format.mFormatFlags & kAudioFormatFlagIsFloat;
}
bool isInterleavedClient(const AudioStreamBasicDescription& format) {
    return !(format.mFormatFlags & kAudioFormatFlagIsNonInterleaved);
}

// The client formats we convert: 16-bit integer or 32-bit float PCM in the file's rate and
// channel count, native byte order.
bool isServedClientFormat(const AudioStreamBasicDescription& client,
                          const AVFoundation::AVAudioFormat& file) {
    if (client.mFormatID != kAudioFormatLinearPCM || client.mFormatFlags & kAudioFormatFlagIsBigEndian)
        return false;
    if (client.mChannelsPerFrame != file.channelCount || client.mSampleRate != file.sampleRate)
        return false;
    if (isFloatClient(client))
        return client.mBitsPerChannel == 32;
    return client.mBitsPerChannel == 16 && client.mFormatFlags & kAudioFormatFlagIsSignedInteger;
}

AVAudioPCMBuffer& scratchFor(OpaqueExtAudioFile& file, uint32_t frames) {
    if (!file.scratch || file.scratch->frameCapacity() < frames)
        file.scratch = std::make_unique<AVAudioPCMBuffer>(file.file->processingFormat(), frames);
    return *file.scratch;
}

// Where channel `c`'s sample `i` lives in the client buffers, and the step between frames.
struct ClientSample {
    uint8_t* base;
    size_t stride;
};
std::optional<ClientSample> clientChannel(const AudioStreamBasicDescription& format,
                                          const AudioBufferList& list, uint32_t channel) {
    const size_t bytes = format.mBitsPerChannel / 8;
    if (isInterleavedClient(format)) {
        if (list.mNumberBuffers < 1 || !list.mBuffers[0].mData)
            return std::nullopt;
        return ClientSample{static_cast<uint8_t*>(list.mBuffers[0].mData) + channel * bytes,
                            bytes * format.mChannelsPerFrame};
    }
    if (list.mNumberBuffers <= channel || channel >= AudioBufferList::kMaxBuffers)
        return std::nullopt;
    const AudioBuffer& buffer = list.mBuffers[channel];
    if (!buffer.mData)
        return std::nullopt;
    return ClientSample{static_cast<uint8_t*>(buffer.mData), bytes};
}

// Frames the client buffers have room for.
uint32_t clientCapacity(const AudioStreamBasicDescription& format, const AudioBufferList& list) {
    const uint32_t bytesPerFrame = isInterleavedClient(format)
                                       ? format.mBitsPerChannel / 8 * format.mChannelsPerFrame
                                       : format.mBitsPerChannel / 8;
    uint32_t capacity = UINT32_MAX;
    const uint32_t buffers = isInterleavedClient(format) ? 1 : format.mChannelsPerFrame;
    for (uint32_t b = 0; b < buffers && b < list.mNumberBuffers && b < AudioBufferList::kMaxBuffers; ++b)
        capacity = std::min(capacity, list.mBuffers[b].mDataByteSize / bytesPerFrame);
    return capacity;
}

} // namespace

OSStatus ExtAudioFileOpenURL(const Foundation::URL& url, ExtAudioFileRef* outFile) {
    if (!outFile)
        return kAudio_ParamError;
    *outFile = nullptr;
    AVFoundation::AVError error;
    auto file = AVAudioFile::forReading(url, &error);
    if (!file) {
        switch (error.code) {
        case AVFoundation::AVAudioFileErrorUnsupportedFormat:
            return kAudioFileUnsupportedDataFormatError;
        case AVFoundation::AVAudioFileErrorDamaged:
            return kAudioFileInvalidFileError;
        default:
            return std::filesystem::exists(url.path()) ? kAudioFileUnsupportedFileTypeError
                                                       : kAudioFileUnspecifiedError;
        }
    }
    *outFile = new OpaqueExtAudioFile{std::move(file), std::nullopt, nullptr};
    return noErr;
}

OSStatus ExtAudioFileCreateWithURL(const Foundation::URL& url, AudioFileTypeID fileType,
                                   const AudioStreamBasicDescription* format, const void* channelLayout,
                                   uint32_t flags, ExtAudioFileRef* outFile) {
    if (!outFile || !format)
        return kAudio_ParamError;
    *outFile = nullptr;
    if (channelLayout)
        return kAudio_ParamError;
    using AVFoundation::AudioFileContainer;
    AudioFileContainer container;
    switch (fileType) {
    case kAudioFileWAVEType:
        container = AudioFileContainer::wave;
        break;
    case kAudioFileAIFFType:
        container = AudioFileContainer::aiff;
        break;
    case kAudioFileCAFType:
        container = AudioFileContainer::caf;
        break;
    case kAudioFileM4AType:
        container = AudioFileContainer::m4a;
        break;
    default:
        return kAudioFileUnsupportedFileTypeError;
    }
    const bool aac = format->mFormatID == kAudioFormatMPEG4AAC;
    if (container == AudioFileContainer::m4a ? !aac : format->mFormatID != kAudioFormatLinearPCM)
        return kAudioFileUnsupportedDataFormatError;
    if (!aac) {
        // The big-endian flag belongs to AIFF; the other containers are little-endian.
        const bool bigEndian = format->mFormatFlags & kAudioFormatFlagIsBigEndian;
        if (bigEndian != (container == AudioFileContainer::aiff) && container != AudioFileContainer::caf)
            return kAudioFileUnsupportedDataFormatError;
        if (format->mFormatFlags & kAudioFormatFlagIsNonInterleaved)
            return kAudioFileUnsupportedDataFormatError;
    }
    if (!(flags & kAudioFileFlags_EraseFile) && std::filesystem::exists(url.path()))
        return kAudioFilePermissionsError;

    AVFoundation::AudioFileWriteSettings settings;
    settings.formatID = format->mFormatID;
    settings.sampleRate = format->mSampleRate;
    settings.channelCount = format->mChannelsPerFrame;
    settings.bitDepth = aac ? 16 : format->mBitsPerChannel;
    settings.isFloat = !aac && (format->mFormatFlags & kAudioFormatFlagIsFloat);
    if (settings.isFloat && settings.bitDepth != 32)
        return kAudioFileUnsupportedDataFormatError;
    AVFoundation::AVError error;
    auto file = AVFoundation::openAudioFileWriter(url, settings, container, &error);
    if (!file) {
        switch (error.code) {
        case AVFoundation::AVAudioFileErrorWriteFailed:
            return kAudioFilePermissionsError;
        default:
            return kAudioFileUnsupportedDataFormatError;
        }
    }
    *outFile = new OpaqueExtAudioFile{std::move(file), std::nullopt, nullptr};
    return noErr;
}

OSStatus ExtAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, uint32_t dataSize,
                                 const void* data) {
    if (!file)
        return kAudioFileNotOpenError;
    if (property != kExtAudioFileProperty_ClientDataFormat)
        return kExtAudioFileError_InvalidProperty;
    if (!data || dataSize < sizeof(AudioStreamBasicDescription))
        return kAudio_ParamError;
    const auto& client = *static_cast<const AudioStreamBasicDescription*>(data);
    if (!isServedClientFormat(client, file->file->processingFormat()))
        return kAudioConverterErr_FormatNotSupported;
    file->clientFormat = client;
    return noErr;
}

OSStatus ExtAudioFileRead(ExtAudioFileRef file, uint32_t* ioNumberFrames, AudioBufferList* ioData) {
    if (!file)
        return kAudioFileNotOpenError;
    if (!ioNumberFrames || !ioData)
        return kAudio_ParamError;
    if (!file->clientFormat)
        return kExtAudioFileError_InvalidDataFormat;
    const auto& client = *file->clientFormat;
    const uint32_t frames = std::min(*ioNumberFrames, clientCapacity(client, *ioData));
    *ioNumberFrames = 0;
    AVAudioPCMBuffer& buffer = scratchFor(*file, std::max(frames, 1u));
    if (!file->file->read(buffer, frames))
        return kAudioFileInvalidFileError;
    const uint32_t got = buffer.frameLength();
    for (uint32_t c = 0; c < client.mChannelsPerFrame; ++c) {
        const auto out = clientChannel(client, *ioData, c);
        if (!out)
            return kAudio_ParamError;
        const float* in = buffer.channelData(c);
        for (uint32_t i = 0; i < got; ++i) {
            uint8_t* at = out->base + i * out->stride;
            if (isFloatClient(client)) {
                std::memcpy(at, &in[i], 4);
            } else {
                const auto value =
                    int16_t(std::clamp(std::nearbyint(double(in[i]) * 32768.0), -32768.0, 32767.0));
                std::memcpy(at, &value, 2);
            }
        }
    }
    const uint32_t bytesPerFrame =
        client.mBitsPerChannel / 8 * (isInterleavedClient(client) ? client.mChannelsPerFrame : 1);
    const uint32_t buffers = isInterleavedClient(client) ? 1 : client.mChannelsPerFrame;
    for (uint32_t b = 0; b < buffers && b < AudioBufferList::kMaxBuffers; ++b)
        ioData->mBuffers[b].mDataByteSize = got * bytesPerFrame;
    *ioNumberFrames = got;
    return noErr;
}

OSStatus ExtAudioFileWrite(ExtAudioFileRef file, uint32_t numberFrames, const AudioBufferList* ioData) {
    if (!file)
        return kAudioFileNotOpenError;
    if (!ioData)
        return kAudio_ParamError;
    if (!file->clientFormat)
        return kExtAudioFileError_InvalidDataFormat;
    const auto& client = *file->clientFormat;
    if (clientCapacity(client, *ioData) < numberFrames)
        return kAudio_ParamError;
    AVAudioPCMBuffer& buffer = scratchFor(*file, std::max(numberFrames, 1u));
    for (uint32_t c = 0; c < client.mChannelsPerFrame; ++c) {
        const auto in = clientChannel(client, *ioData, c);
        if (!in)
            return kAudio_ParamError;
        float* out = buffer.channelData(c);
        for (uint32_t i = 0; i < numberFrames; ++i) {
            const uint8_t* at = in->base + i * in->stride;
            if (isFloatClient(client)) {
                std::memcpy(&out[i], at, 4);
            } else {
                int16_t value;
                std::memcpy(&value, at, 2);
                out[i] = float(value) / 32768.0f;
            }
        }
    }
    buffer.setFrameLength(numberFrames);
    return file->file->write(buffer) ? noErr : kAudioFileUnspecifiedError;
}

OSStatus ExtAudioFileDispose(ExtAudioFileRef file) {
    if (!file)
        return kAudioFileNotOpenError;
    const bool closed = file->file->close();
    delete file;
    return closed ? noErr : kAudioFileUnspecifiedError;
}

} // namespace AudioToolbox
