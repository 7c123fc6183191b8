#include "AVFoundation/Files/AudioFileWriters.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace AVFoundation {
namespace {

// Sample data starts at this byte, whatever the format chunk's size: the MP3 conversion and
// other readers of raw samples rely on it. A padding chunk fills the space before `data`.
constexpr uint32_t kDataOffset = 4096;

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

int32_t quantise(float sample, double scale) {
    const double scaled = std::nearbyint(double(sample) * scale);
    return int32_t(std::clamp(scaled, -scale - 1, scale));
}

class WaveFileWriter final : public LinearPCMFileWriter {
public:
    WaveFileWriter(Foundation::URL url, const AudioFileWriteSettings& settings, FILE* file)
        : LinearPCMFileWriter(std::move(url), settings), file_(file), bytesPerSample_(settings.bitDepth / 8) {
    }
    ~WaveFileWriter() override { close(nullptr); }

    bool writeHeader(AVError* error) {
        const uint16_t channels = uint16_t(settings_.channelCount);
        const bool extensible = channels > 2;
        const uint16_t tag = settings_.isFloat ? 3 : 1;
        std::vector<uint8_t> header;
        putTag(header, "RIFF");
        put32(header, 0);
        putTag(header, "WAVE");
        putTag(header, "fmt ");
        put32(header, extensible ? 40 : settings_.isFloat ? 18 : 16);
        put16(header, extensible ? 0xFFFE : tag);
        put16(header, channels);
        put32(header, uint32_t(settings_.sampleRate));
        put32(header, uint32_t(settings_.sampleRate) * channels * bytesPerSample_);
        put16(header, uint16_t(channels * bytesPerSample_));
        put16(header, uint16_t(settings_.bitDepth));
        if (extensible) {
            put16(header, 22);
            put16(header, uint16_t(settings_.bitDepth));
            put32(header, channels == 1 ? 0x4 : channels == 2 ? 0x3 : 0);
            put16(header, tag);
            static const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            header.insert(header.end(), guidTail, guidTail + 14);
        } else if (settings_.isFloat) {
            put16(header, 0);
        }
        if (settings_.isFloat) {
            putTag(header, "fact");
            put32(header, 4);
            factOffset_ = header.size();
            put32(header, 0);
        }
        putTag(header, "JUNK");
        put32(header, uint32_t(kDataOffset - 8 - (header.size() + 4)));
        header.resize(kDataOffset - 8, 0);
        putTag(header, "data");
        put32(header, 0);
        return writeBytes(header.data(), header.size(), error);
    }

    bool close(AVError* error) override {
        if (!file_)
            return closeResult_ || setAVError(error, AVAudioFileErrorWriteFailed, closeMessage_);
        bool ok = !failed_;
        if (ok) {
            ok = patch(4, uint32_t(kDataOffset - 8 + dataBytes_)) &&
                 patch(kDataOffset - 4, uint32_t(dataBytes_)) &&
                 (factOffset_ == 0 || patch(factOffset_, uint32_t(frames_)));
            if (ok && std::fflush(file_) != 0)
                ok = fail(std::strerror(errno));
        }
        if (std::fclose(file_) != 0 && ok)
            ok = fail(std::strerror(errno));
        file_ = nullptr;
        closeResult_ = ok;
        if (!ok)
            return setAVError(error, AVAudioFileErrorWriteFailed, closeMessage_);
        return true;
    }

private:
    bool isOpen() const override { return file_ != nullptr; }

    bool append(const AVAudioPCMBuffer& buffer, AVAudioFrameCount frames, AVError* error) override {
        const uint32_t channels = settings_.channelCount;
        const uint64_t bytes = uint64_t(frames) * channels * bytesPerSample_;
        if (kDataOffset + dataBytes_ + bytes > 0xFFFFFFFFull)
            return setAVError(error, AVAudioFileErrorWriteFailed, "A WAVE file cannot hold more than 4 GB");
        scratch_.resize(bytes);
        uint8_t* out = scratch_.data();
        const double scale = settings_.bitDepth == 16   ? 32767.0
                             : settings_.bitDepth == 24 ? 8388607.0
                                                        : 2147483647.0;
        for (AVAudioFrameCount i = 0; i < frames; ++i) {
            for (uint32_t c = 0; c < channels; ++c) {
                const float sample = buffer.channelData(c)[i];
                if (settings_.isFloat) {
                    std::memcpy(out, &sample, 4);
                } else {
                    const int32_t value = quantise(sample, scale);
                    for (uint32_t b = 0; b < bytesPerSample_; ++b)
                        out[b] = uint8_t(uint32_t(value) >> (8 * b));
                }
                out += bytesPerSample_;
            }
        }
        if (!writeBytes(scratch_.data(), scratch_.size(), error))
            return false;
        dataBytes_ += bytes;
        return true;
    }

    bool fail(const std::string& reason) {
        failed_ = true;
        closeMessage_ = "The file could not be written: " + reason;
        return false;
    }
    bool writeBytes(const void* bytes, size_t size, AVError* error) {
        if (std::fwrite(bytes, 1, size, file_) != size) {
            fail(std::strerror(errno));
            return setAVError(error, AVAudioFileErrorWriteFailed, closeMessage_);
        }
        return true;
    }
    bool patch(long offset, uint32_t value) {
        uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        if (std::fseek(file_, offset, SEEK_SET) != 0 || std::fwrite(bytes, 1, 4, file_) != 4)
            return fail(std::strerror(errno));
        return true;
    }

    FILE* file_;
    uint32_t bytesPerSample_;
    size_t factOffset_ = 0;
    uint64_t dataBytes_ = 0;
    std::vector<uint8_t> scratch_;
    bool failed_ = false;
    bool closeResult_ = true;
    std::string closeMessage_ = "The file could not be written";
};

} // namespace

std::unique_ptr<AVAudioFile> openWaveWriter(const Foundation::URL& url,
                                            const AudioFileWriteSettings& settings, AVError* error) {
    FILE* file = std::fopen(url.path().c_str(), "wb");
    if (!file) {
        setAVError(error, AVAudioFileErrorWriteFailed,
                   "The file cannot be created: " + std::string(std::strerror(errno)));
        return nullptr;
    }
    auto writer = std::make_unique<WaveFileWriter>(url, settings, file);
    if (!writer->writeHeader(error))
        return nullptr;
    return writer;
}

} // namespace AVFoundation
