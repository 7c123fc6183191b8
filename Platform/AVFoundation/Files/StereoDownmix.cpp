#include "AVFoundation/Files/StereoDownmix.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace AVFoundation {
namespace {

class StereoDownmix final : public AVAudioFile {
public:
    StereoDownmix(std::unique_ptr<AVAudioFile> file, std::vector<float> matrix)
        : AVAudioFile(file->url()), file_(std::move(file)), matrix_(std::move(matrix)) {}

    AVAudioFormat fileFormat() const override {
        AVAudioFormat format = file_->fileFormat();
        format.channelCount = 2;
        return format;
    }
    AVAudioFormat processingFormat() const override {
        return AVAudioFormat::standard(file_->processingFormat().sampleRate, 2);
    }
    AVAudioFramePosition length() const override { return file_->length(); }
    AVAudioFramePosition framePosition() const override { return file_->framePosition(); }
    void setFramePosition(AVAudioFramePosition position) override { file_->setFramePosition(position); }

    bool read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames, AVError* error) override {
        buffer.setFrameLength(0);
        if (buffer.channelCount() != 2)
            return setAVError(error, AVAudioFileErrorInvalidBuffer,
                              "The buffer's channel count does not match the file");
        const AVAudioFrameCount wanted = std::min(frames, buffer.frameCapacity());
        if (!source_ || source_->frameCapacity() < wanted)
            source_ = std::make_unique<AVAudioPCMBuffer>(file_->processingFormat(), std::max(wanted, 1u));
        const bool read = file_->read(*source_, wanted, error);
        const AVAudioFrameCount got = source_->frameLength();
        const uint32_t channels = source_->channelCount();
        for (uint32_t side = 0; side < 2; ++side) {
            float* out = buffer.channelData(side);
            std::fill_n(out, got, 0.0f);
            for (uint32_t c = 0; c < channels; ++c) {
                const float weight = matrix_[side * channels + c];
                if (weight == 0)
                    continue;
                const float* in = source_->channelData(c);
                for (AVAudioFrameCount i = 0; i < got; ++i)
                    out[i] += weight * in[i];
            }
        }
        buffer.setFrameLength(got);
        return read;
    }

    bool write(const AVAudioPCMBuffer&, AVError* error) override {
        return setAVError(error, AVAudioFileErrorWriteFailed, "The file is open for reading");
    }
    bool close(AVError* error) override { return file_->close(error); }

private:
    std::unique_ptr<AVAudioFile> file_;
    std::vector<float> matrix_; // the left side's weight of each channel, then the right side's
    std::unique_ptr<AVAudioPCMBuffer> source_;
};

} // namespace

std::unique_ptr<AVAudioFile> mixedDownToStereo(std::unique_ptr<AVAudioFile> file, uint64_t channelMask,
                                               AVError* error) {
    const int channels = int(file->processingFormat().channelCount);
    if (channels <= 2)
        return file;
    AVChannelLayout input{};
    const bool named = channelMask != 0 && std::popcount(channelMask) == channels;
    if (named)
        av_channel_layout_from_mask(&input, channelMask);
    else
        av_channel_layout_default(&input, channels);
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // The resampler's own scaling to full scale divides rows past the two it is given, so the matrix
    // is built unscaled and scaled here the same way: every weight by the largest side's sum. Its
    // rows have room for every channel the resampler knows, all the same.
    constexpr size_t resamplerRows = 64;
    std::vector<double> weights(resamplerRows * size_t(channels));
    const int status = input.order == AV_CHANNEL_ORDER_NATIVE
                           ? swr_build_matrix2(&input, &stereo, M_SQRT1_2, M_SQRT1_2, 0, HUGE_VAL, 1,
                                               weights.data(), channels, AV_MATRIX_ENCODING_NONE, nullptr)
                           : -1;
    double largestSum = 1;
    for (int side = 0; side < 2; ++side) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += std::fabs(weights[size_t(side * channels + c)]);
        largestSum = std::max(largestSum, sum);
    }
    if (status < 0) {
        // The resampler mixes only from layouts with a channel at the front (left, right or centre).
        if (named && (channelMask & AV_CH_LAYOUT_SURROUND) == 0) {
            std::string names;
            for (int c = 0; c < channels; ++c) {
                char name[16] = "";
                av_channel_name(name, sizeof name, av_channel_layout_channel_from_index(&input, unsigned(c)));
                names += (c == 0 ? "" : "+") + std::string(name);
            }
            setAVError(error, AVAudioFileErrorUnsupportedFormat,
                       "The file has " + std::to_string(channels) + " channels (" + names +
                           ") and no front channel, so it cannot be mixed down to stereo");
        } else {
            setAVError(error, AVAudioFileErrorUnsupportedFormat,
                       "The file has " + std::to_string(channels) +
                           " channels in no layout that can be mixed down to stereo");
        }
        av_channel_layout_uninit(&input);
        return nullptr;
    }
    av_channel_layout_uninit(&input);
    std::vector<float> matrix(size_t(2 * channels));
    for (size_t i = 0; i < matrix.size(); ++i)
        matrix[i] = float(weights[i] / largestSum);
    return std::make_unique<StereoDownmix>(std::move(file), std::move(matrix));
}

} // namespace AVFoundation
