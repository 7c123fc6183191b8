#include "AVFoundation/Files/FFmpegAudioReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/intreadwrite.h>
#include <libswresample/swresample.h>
}

#include "AVFoundation/Files/AudioStreamLimits.h"
#include "AVFoundation/Files/DeclaredSizes.h"
#include "AVFoundation/Files/FFmpegStatus.h"
#include "AVFoundation/Files/FiniteSamples.h"
#include "AVFoundation/Files/StereoDownmix.h"
#include "AVFoundation/Files/TagText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace AVFoundation {
namespace {

// The demuxers of the kinds read here: MP3, MPEG-4 and QuickTime, Ogg, ADTS AAC, CAF (AAC and
// what else libsndfile does not decode in it) and FLAC.
constexpr const char* servedDemuxers = "mp3,mov,ogg,aac,caf,flac";

// Bounds on what FFmpeg analyses before decoding. It reads packets until the streams' parameters
// are known or the probe size is reached; an audio stream's first packet tells them, so the
// smallest probe size keeps a damaged stream from being decoded packet after packet before it
// is refused. Never more than a second of audio; and streams beyond 32 are no recording's.
constexpr const char* probeBytes = "32";
constexpr const char* analysedMicroseconds = "1000000";
constexpr const char* maximumStreams = "32";

// Frames in one packet beyond any codec's (FLAC's largest block is 65535 frames): an ALAC
// configuration that asks for more is damaged, and its decoder would allocate for it.
constexpr uint32_t maximumALACFramesPerPacket = 65536;

// How many times the first link's rate a later link's may be below and still be converted (8 kHz
// speech in a 48 kHz chain is 6): further, one short packet would grow into more samples than any
// decoder gives for one.
constexpr int maximumRateFactor = 8;

// AAC as its encoders write it carries at most 7.1. FFmpeg's decoder sets up every channel of a
// layout anew for each packet that describes one, so a damaged stream claiming dozens of channels
// costs far more to refuse than a real one to decode.
constexpr int maximumAACChannelCount = 8;

// Packets in a row a decoder may swallow without giving a frame: priming and a codec's delay take
// a few, a stream that gives nothing for this many is damaged.
constexpr int maximumPacketsWithoutOutput = 64;

struct Demuxer {
    AVFormatContext* format = nullptr;
    int stream = -1;
    ~Demuxer() { avformat_close_input(&format); }
};

// Which of FFmpeg's demuxers reads the file, before any of its structure is parsed; nothing
// (with the error filled in) when FFmpeg does not know it or it is of a kind not read here.
const AVInputFormat* probeFormat(const std::string& path, AVError* error) {
    AVIOContext* io = nullptr;
    int status = avio_open(&io, path.c_str(), AVIO_FLAG_READ);
    if (status < 0) {
        setAVError(error, AVAudioFileErrorUnreadable,
                   "The file cannot be opened (" + describeFFmpegStatus(status) + ")");
        return nullptr;
    }
    const AVInputFormat* format = nullptr;
    status = av_probe_input_buffer2(io, &format, path.c_str(), nullptr, 0, 0);
    avio_closep(&io);
    if (status < 0 || !format) {
        setAVError(error, AVAudioFileErrorUnreadable,
                   "The file is not an audio file (" + describeFFmpegStatus(status) + ")");
        return nullptr;
    }
    if (av_match_list(format->name, servedDemuxers, ',') <= 0) {
        setAVError(error, AVAudioFileErrorUnsupportedFormat,
                   std::string("The file is of a kind that cannot be read (") + format->name + ")");
        return nullptr;
    }
    return format;
}

// The container whose declared sizes are checked before FFmpeg's demuxer parses them.
AudioContainer checkedContainerOf(const AVInputFormat* format) {
    if (av_match_list(format->name, "mov", ',') > 0)
        return AudioContainer::mp4;
    if (av_match_list(format->name, "caf", ',') > 0)
        return AudioContainer::caf;
    if (av_match_list(format->name, "flac", ',') > 0)
        return AudioContainer::flac;
    return AudioContainer::unknown;
}

// Why the audio stream's parameters cannot be a real one's, or nothing. Before FFmpeg has
// analysed the streams some demuxers (MP3's) know neither channels nor rate: until `analysed`,
// what is still unknown passes.
std::optional<std::string> implausibleParameters(const AVCodecParameters* codec, bool analysed) {
    const int64_t channels = codec->ch_layout.nb_channels, rate = codec->sample_rate;
    if (auto problem = implausibleStreamShape(analysed || channels != 0 ? channels : 1,
                                              analysed || rate != 0 ? rate : minimumSampleRate))
        return problem;
    if (codec->codec_id == AV_CODEC_ID_AAC && channels > maximumAACChannelCount)
        return "The file is damaged: its AAC stream declares " + std::to_string(channels) +
               " channels (AAC carries at most " + std::to_string(maximumAACChannelCount) + ")";
    // FFmpeg's ALAC configuration is the 'alac' box: size, type, version and flags, then the frames per
    // packet.
    if (codec->codec_id == AV_CODEC_ID_ALAC && codec->extradata_size >= 16 &&
        AV_RB32(codec->extradata + 12) > maximumALACFramesPerPacket)
        return "The file is damaged: its ALAC configuration declares " +
               std::to_string(AV_RB32(codec->extradata + 12)) + " frames per packet";
    return std::nullopt;
}

// Opens the container with `format`, its header parsed (and with it the file's tags) but its
// streams not yet analysed; false with the error filled in otherwise. Streams other than audio are
// discarded, and the audio streams' parameters checked as far as the header tells them. The first
// `skippedBytes` of the file are passed over unread.
bool openContainer(const std::string& path, const AVInputFormat* format, Demuxer& demuxer, AVError* error,
                   uint64_t skippedBytes = 0) {
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "skip_initial_bytes", int64_t(skippedBytes), 0);
    av_dict_set(&options, "format_whitelist", servedDemuxers, 0);
    av_dict_set(&options, "probesize", probeBytes, 0);
    av_dict_set(&options, "analyzeduration", analysedMicroseconds, 0);
    av_dict_set(&options, "max_streams", maximumStreams, 0);
    int status = avformat_open_input(&demuxer.format, path.c_str(), format, &options);
    av_dict_free(&options);
    if (status < 0)
        return setAVError(error, AVAudioFileErrorDamaged,
                          "The file cannot be read (" + describeFFmpegStatus(status) + ")");
    for (unsigned i = 0; i < demuxer.format->nb_streams; ++i) {
        AVStream* stream = demuxer.format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
            stream->discard = AVDISCARD_ALL;
            continue;
        }
        if (demuxer.stream < 0)
            demuxer.stream = int(i);
        if (auto problem = implausibleParameters(stream->codecpar, false))
            return setAVError(error, AVAudioFileErrorDamaged, *problem);
    }
    return true;
}

// Opens the container with `format` and picks its audio stream; false with the error filled in
// otherwise. The audio streams' parameters are checked before any decoder is opened for them. The
// first `skippedBytes` (the leading ID3v2 tags, which reading the audio does not need) are passed over.
bool openDemuxer(const std::string& path, const AVInputFormat* format, Demuxer& demuxer, AVError* error,
                 uint64_t skippedBytes) {
    if (!openContainer(path, format, demuxer, error, skippedBytes))
        return false;
    int status = avformat_find_stream_info(demuxer.format, nullptr);
    if (status < 0)
        return setAVError(error, AVAudioFileErrorDamaged,
                          "The file's streams cannot be read (" + describeFFmpegStatus(status) + ")");
    demuxer.stream = av_find_best_stream(demuxer.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (demuxer.stream < 0)
        return setAVError(error, AVAudioFileErrorUnreadable, "The file holds no audio");
    if (auto problem = implausibleParameters(demuxer.format->streams[demuxer.stream]->codecpar, true))
        return setAVError(error, AVAudioFileErrorDamaged, *problem);
    return true;
}

// Frames in the stream as its container tells them, without priming and padding, or nothing when
// what it tells is not to be taken at its word and only decoding the stream can tell. Packets are
// read, never decoded: a read error other than the end of the file means the file is damaged.
// The sum of the packets' durations (less what the container marks for dropping) and the length
// a container states (an MP4 edit list, an Ogg end granule, an MP3's Xing frame) are both hints:
// where they agree, the stated length is taken (for MP3 the sum, since its stated length includes
// the encoder's padding); where nothing is stated, the sum. Where they disagree, or no packet tells
// its duration, nothing: packet durations can be wrong (an Ogg Vorbis stream's where its block
// sizes change, an ALAC stream's in CAF, which has none) and so can a stated length. Nor is either
// taken where the packets' timestamps do not run on from one packet to the next (a chained Ogg
// stream, whose links start their time anew and may change rate; Ogg granule positions that lie)
// or where the last packet lasts longer than every one before it: Ogg derives both the stated
// length and its last packet's duration from the last page's granule position, so that one lie
// makes the two agree.
bool hintedFrames(Demuxer& demuxer, std::optional<int64_t>& frames, AVError* error) {
    AVPacket* packet = av_packet_alloc();
    const AVStream* stream = demuxer.format->streams[demuxer.stream];
    const AVRational sampleTime{1, stream->codecpar->sample_rate};
    const int fallbackDuration = stream->codecpar->frame_size;
    int64_t counted = 0;
    int64_t packets = 0;
    int64_t nextTimestamp = AV_NOPTS_VALUE; // where the packet before says the next one starts
    int64_t longestBeforeLast = 0, lastDuration = 0;
    bool timed = true;
    int status = 0;
    while ((status = av_read_frame(demuxer.format, packet)) >= 0) {
        if (packet->stream_index == demuxer.stream && !(packet->flags & AV_PKT_FLAG_DISCARD)) {
            if (packet->pts != AV_NOPTS_VALUE && nextTimestamp != AV_NOPTS_VALUE &&
                packet->pts != nextTimestamp)
                timed = false;
            nextTimestamp = packet->pts != AV_NOPTS_VALUE && packet->duration > 0
                                ? packet->pts + packet->duration
                                : AV_NOPTS_VALUE;
            int64_t duration = packet->duration > 0
                                   ? av_rescale_q(packet->duration, stream->time_base, sampleTime)
                                   : fallbackDuration;
            longestBeforeLast = std::max(longestBeforeLast, lastDuration);
            lastDuration = duration;
            size_t size = 0;
            if (const uint8_t* skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
                skip && size >= 8)
                duration -= int64_t(AV_RL32(skip)) + int64_t(AV_RL32(skip + 4));
            counted += std::max<int64_t>(duration, 0);
            ++packets;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (status != AVERROR_EOF)
        return setAVError(error, AVAudioFileErrorDamaged,
                          "The file is damaged (" + describeFFmpegStatus(status) + ")");
    if (packets == 0)
        return setAVError(error, AVAudioFileErrorDamaged, "The file holds no audio frames");

    frames.reset();
    if (counted == 0 || !timed || (packets > 1 && lastDuration > longestBeforeLast))
        return true;
    const std::string container = demuxer.format->iformat->name;
    const bool statesLength =
        stream->duration > 0 && demuxer.format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    if (!statesLength) {
        frames = counted;
        return true;
    }
    int64_t stated = av_rescale_q(stream->duration, stream->time_base, sampleTime);
    if (container == "ogg")
        stated -= stream->codecpar->initial_padding;
    const int64_t slack = std::max(fallbackDuration, 4096) * 2;
    if (stated > 0 && std::abs(counted - stated) <= slack)
        frames = container == "mp3" ? counted : stated;
    return true;
}

class FFmpegAudioReader final : public AVAudioFile {
public:
    explicit FFmpegAudioReader(Foundation::URL url) : AVAudioFile(std::move(url)) {}
    ~FFmpegAudioReader() override { closeDecoder(); }

    // Probes the file, checks the sizes its container declares, finds its length (decoding it through
    // where what the container tells is no sure guide) and starts decoding.
    bool open(const FileBytes& bytes, const ContainerSignature& signature, AVError* error) {
        if (signature.problem)
            return setAVError(error, AVAudioFileErrorDamaged, *signature.problem);
        format_ = probeFormat(url().path(), error);
        if (!format_)
            return false;
        skippedBytes_ = signature.start;
        const ContainerSignature probed{checkedContainerOf(format_), signature.start, std::nullopt};
        if (const auto problem = declaredSizeProblem(bytes, probed))
            return setAVError(error, AVAudioFileErrorDamaged, *problem);
        std::optional<int64_t> hinted;
        {
            Demuxer counting;
            if (!openDemuxer(url().path(), format_, counting, error, skippedBytes_) ||
                !hintedFrames(counting, hinted, error))
                return false;
            const AVCodecParameters* codec = counting.format->streams[counting.stream]->codecpar;
            sampleRate_ = codec->sample_rate;
            channels_ = uint32_t(codec->ch_layout.nb_channels);
            channelMask_ = codec->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? codec->ch_layout.u.mask : 0;
            fileCommonFormat_ = commonFormatOf(codec);
        }
        if (hinted) {
            length_ = *hinted;
            if (const auto problem = implausibleLength(length_, bytes.size()))
                return setAVError(error, AVAudioFileErrorDamaged, *problem);
        } else if (!countDecodedFrames(bytes.size(), error)) {
            return false;
        }
        return startDecoding(error);
    }

    AVAudioFormat fileFormat() const override {
        return AVAudioFormat{fileCommonFormat_, double(sampleRate_), channels_, false};
    }
    AVAudioFormat processingFormat() const override {
        return AVAudioFormat::standard(sampleRate_, channels_);
    }
    AVAudioFramePosition length() const override { return length_; }
    AVAudioFramePosition framePosition() const override { return position_; }
    // The stream's channels as FFmpeg's channel bits, or 0 when its layout does not name them.
    uint64_t channelMask() const { return channelMask_; }

    void setFramePosition(AVAudioFramePosition position) override {
        position = std::clamp<AVAudioFramePosition>(position, 0, length_);
        if (position < position_) {
            if (!startDecoding(nullptr))
                return;
        }
        while (position_ < position) {
            if (pendingFrames() == 0 && decodeMore(nullptr) != Decoded::frame)
                return;
            const int64_t step = std::min<int64_t>(pendingFrames(), position - position_);
            pendingStart_ += size_t(step);
            position_ += step;
        }
    }

    bool read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames, AVError* error) override {
        buffer.setFrameLength(0);
        if (buffer.channelCount() != channels_)
            return setAVError(error, AVAudioFileErrorInvalidBuffer,
                              "The buffer's channel count does not match the file");
        if (!demuxer_.format)
            return setAVError(error, AVAudioFileErrorDamaged, "The file cannot be decoded");
        const AVAudioFrameCount wanted = AVAudioFrameCount(
            std::min<int64_t>(std::min(frames, buffer.frameCapacity()), length_ - position_));
        AVAudioFrameCount done = 0;
        while (done < wanted) {
            if (pendingFrames() == 0) {
                const Decoded decoded = decodeMore(error);
                if (decoded != Decoded::frame) {
                    buffer.setFrameLength(done);
                    if (decoded == Decoded::end)
                        setAVError(error, AVAudioFileErrorDamaged,
                                   "The file ends before its declared length");
                    return false;
                }
                continue;
            }
            const size_t step = std::min<size_t>(pendingFrames(), wanted - done);
            for (uint32_t c = 0; c < channels_; ++c)
                std::memcpy(buffer.channelData(c) + done, pending_[c].data() + pendingStart_,
                            step * sizeof(float));
            pendingStart_ += step;
            done += AVAudioFrameCount(step);
            position_ += int64_t(step);
        }
        buffer.setFrameLength(done);
        return true;
    }

    bool write(const AVAudioPCMBuffer&, AVError* error) override {
        return setAVError(error, AVAudioFileErrorWriteFailed, "The file is open for reading");
    }
    bool close(AVError*) override { return true; }

private:
    static AVAudioCommonFormat commonFormatOf(const AVCodecParameters* codec) {
        switch (codec->codec_id) {
        case AV_CODEC_ID_PCM_S16LE:
        case AV_CODEC_ID_PCM_S16BE:
            return AVAudioCommonFormat::pcmFormatInt16;
        case AV_CODEC_ID_PCM_S32LE:
        case AV_CODEC_ID_PCM_S32BE:
            return AVAudioCommonFormat::pcmFormatInt32;
        case AV_CODEC_ID_PCM_F32LE:
        case AV_CODEC_ID_PCM_F32BE:
            return AVAudioCommonFormat::pcmFormatFloat32;
        case AV_CODEC_ID_PCM_F64LE:
        case AV_CODEC_ID_PCM_F64BE:
            return AVAudioCommonFormat::pcmFormatFloat64;
        default:
            return AVAudioCommonFormat::otherFormat;
        }
    }

    size_t pendingFrames() const { return pending_.empty() ? 0 : pending_[0].size() - pendingStart_; }

    void closeDecoder() {
        avcodec_free_context(&decoder_);
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avformat_close_input(&demuxer_.format);
    }

    // (Re)starts decoding at the first frame.
    bool startDecoding(AVError* error) {
        closeDecoder();
        position_ = 0;
        pending_.assign(channels_, {});
        pendingStart_ = 0;
        endOfInput_ = false;
        flushed_ = false;
        packetsWithoutOutput_ = 0;
        if (!openDemuxer(url().path(), format_, demuxer_, error, skippedBytes_))
            return false;
        const AVStream* stream = demuxer_.format->streams[demuxer_.stream];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec)
            return setAVError(error, AVAudioFileErrorUnsupportedFormat, "No decoder for the file's audio");
        decoder_ = avcodec_alloc_context3(codec);
        if (!decoder_ || avcodec_parameters_to_context(decoder_, stream->codecpar) < 0)
            return setAVError(error, AVAudioFileErrorUnsupportedFormat, "The decoder cannot be set up");
        decoder_->pkt_timebase = stream->time_base;
        const int status = avcodec_open2(decoder_, codec, nullptr);
        if (status < 0)
            return setAVError(error, AVAudioFileErrorUnsupportedFormat,
                              "The decoder cannot be opened (" + describeFFmpegStatus(status) + ")");
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        return true;
    }

    enum class Decoded { frame, end, failure };

    // Decodes the next frame into the pending samples: `end` once the stream has given its last
    // frame, `failure` (with the error filled in) at a decoding error.
    Decoded decodeMore(AVError* error) {
        pendingStart_ = 0;
        for (auto& channel : pending_)
            channel.clear();
        const auto failure = [error](std::string message) {
            setAVError(error, AVAudioFileErrorDamaged, std::move(message));
            return Decoded::failure;
        };
        const auto given = [this] {
            for (auto& channel : pending_)
                silenceNonFiniteSamples(channel.data(), channel.size());
            return Decoded::frame;
        };
        // The decoder has given its last frame: what the converter still holds comes last.
        const auto ended = [this, error, &given] {
            if (resampler_ && !drainConverter(error))
                return Decoded::failure;
            return pendingFrames() > 0 ? given() : Decoded::end;
        };
        while (true) {
            int status = avcodec_receive_frame(decoder_, frame_);
            if (status == 0) {
                const bool kept = takeFrame(error);
                av_frame_unref(frame_);
                if (!kept)
                    return Decoded::failure;
                if (pendingFrames() > 0) {
                    packetsWithoutOutput_ = 0;
                    return given();
                }
                continue;
            }
            if (status == AVERROR_EOF)
                return ended();
            if (status != AVERROR(EAGAIN))
                return failure("The audio cannot be decoded (" + describeFFmpegStatus(status) + ")");
            if (endOfInput_) {
                if (flushed_)
                    return ended();
                avcodec_send_packet(decoder_, nullptr);
                flushed_ = true;
                continue;
            }
            status = av_read_frame(demuxer_.format, packet_);
            if (status == AVERROR_EOF) {
                endOfInput_ = true;
                continue;
            }
            if (status < 0)
                return failure("The file is damaged (" + describeFFmpegStatus(status) + ")");
            if (packet_->stream_index == demuxer_.stream) {
                if (++packetsWithoutOutput_ > maximumPacketsWithoutOutput) {
                    av_packet_unref(packet_);
                    return failure("The audio cannot be decoded: its packets give no sound");
                }
                status = avcodec_send_packet(decoder_, packet_);
                if (status < 0 && status != AVERROR(EAGAIN)) {
                    av_packet_unref(packet_);
                    return failure("The audio cannot be decoded (" + describeFFmpegStatus(status) + ")");
                }
            }
            av_packet_unref(packet_);
        }
    }

    // Decodes the stream through to find its length: every frame the decoder gives, up to as many as
    // the file's bytes can hold. The decoder is left at the end.
    bool countDecodedFrames(uint64_t fileSize, AVError* error) {
        if (!startDecoding(error))
            return false;
        int64_t frames = 0;
        while (true) {
            switch (decodeMore(error)) {
            case Decoded::frame:
                frames += int64_t(pendingFrames());
                if (const auto problem = implausibleLength(frames, fileSize))
                    return setAVError(error, AVAudioFileErrorDamaged, *problem);
                break;
            case Decoded::end:
                if (frames == 0)
                    return setAVError(error, AVAudioFileErrorDamaged, "The file holds no audio frames");
                length_ = frames;
                return true;
            case Decoded::failure:
                return false;
            }
        }
    }

    // Takes the decoded frame into the pending samples, at the stream's first rate and in float: a
    // later link of a chained stream may come at another rate or in another sample format, and is
    // converted. A change of channels cannot be followed, and is refused.
    bool takeFrame(AVError* error) {
        const int frames = frame_->nb_samples;
        if (frames <= 0)
            return true;
        if (frame_->ch_layout.nb_channels != int(channels_))
            return setAVError(error, AVAudioFileErrorUnsupportedFormat,
                              "The channel count changes within the file");
        if (channelMask_ != 0 && frame_->ch_layout.order == AV_CHANNEL_ORDER_NATIVE &&
            frame_->ch_layout.u.mask != channelMask_)
            return setAVError(error, AVAudioFileErrorUnsupportedFormat,
                              "The channel layout changes within the file");
        const ConverterInput input{frame_->format,
                                   frame_->sample_rate > 0 ? frame_->sample_rate : sampleRate_};
        if (resampler_ && converterInput_ != input && !drainConverter(error))
            return false;
        if (!resampler_ && input == ConverterInput{AV_SAMPLE_FMT_FLTP, sampleRate_}) {
            for (uint32_t c = 0; c < channels_; ++c) {
                const auto* samples = reinterpret_cast<const float*>(frame_->extended_data[c]);
                pending_[c].insert(pending_[c].end(), samples, samples + frames);
            }
            return true;
        }
        if (input.rate != sampleRate_) {
            if (auto problem = implausibleStreamShape(channels_, input.rate))
                return setAVError(error, AVAudioFileErrorDamaged, *problem);
            if (int64_t(input.rate) * maximumRateFactor < sampleRate_)
                return setAVError(error, AVAudioFileErrorUnsupportedFormat,
                                  "The sample rate changes within the file from " +
                                      std::to_string(sampleRate_) + " Hz to " + std::to_string(input.rate) +
                                      " Hz, too far to be converted");
        }
        if (!resampler_) {
            AVChannelLayout layout{};
            av_channel_layout_default(&layout, int(channels_));
            if (swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_FLTP, sampleRate_, &layout,
                                    AVSampleFormat(input.format), input.rate, 0, nullptr) < 0 ||
                swr_init(resampler_) < 0) {
                swr_free(&resampler_);
                return setAVError(error, AVAudioFileErrorUnsupportedFormat,
                                  "The sample format or rate cannot be converted");
            }
            converterInput_ = input;
        }
        return convert(const_cast<const uint8_t**>(frame_->extended_data), frames, error);
    }

    // Adds what the converter still holds (the last frames of a link at another rate) to the pending
    // samples, and lets it go.
    bool drainConverter(AVError* error) {
        const bool drained = convert(nullptr, 0, error);
        swr_free(&resampler_);
        return drained;
    }

    // Adds `frames` input frames (none: what the converter holds) to the pending samples, converted.
    bool convert(const uint8_t** input, int frames, AVError* error) {
        const int capacity = swr_get_out_samples(resampler_, frames);
        if (capacity < 0)
            return setAVError(error, AVAudioFileErrorDamaged, "The samples cannot be converted");
        const size_t start = pending_[0].size();
        std::vector<uint8_t*> outputs(channels_);
        for (uint32_t c = 0; c < channels_; ++c) {
            pending_[c].resize(start + size_t(capacity));
            outputs[c] = reinterpret_cast<uint8_t*>(pending_[c].data() + start);
        }
        const int converted = swr_convert(resampler_, outputs.data(), capacity, input, frames);
        if (converted < 0)
            return setAVError(error, AVAudioFileErrorDamaged, "The samples cannot be converted");
        for (auto& channel : pending_)
            channel.resize(start + size_t(converted));
        return true;
    }

    // What the converter takes: its input's sample format and rate.
    struct ConverterInput {
        int format = -1;
        int rate = 0;
        bool operator==(const ConverterInput&) const = default;
    };

    const AVInputFormat* format_ = nullptr;
    uint64_t skippedBytes_ = 0; // the leading ID3v2 tags
    Demuxer demuxer_;
    AVCodecContext* decoder_ = nullptr;
    SwrContext* resampler_ = nullptr;
    ConverterInput converterInput_;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool endOfInput_ = false;
    bool flushed_ = false;
    int packetsWithoutOutput_ = 0;

    int sampleRate_ = 0;
    uint32_t channels_ = 0;
    uint64_t channelMask_ = 0;
    AVAudioCommonFormat fileCommonFormat_ = AVAudioCommonFormat::otherFormat;
    int64_t length_ = 0;
    int64_t position_ = 0;
    std::vector<std::vector<float>> pending_;
    size_t pendingStart_ = 0;
};

} // namespace

std::unique_ptr<AVAudioFile> openFFmpegReader(const Foundation::URL& url, const FileBytes& bytes,
                                              const ContainerSignature& signature, AVError* error) {
    av_log_set_level(AV_LOG_QUIET);
    auto reader = std::make_unique<FFmpegAudioReader>(url);
    if (!reader->open(bytes, signature, error))
        return nullptr;
    const uint64_t channelMask = reader->channelMask();
    return mixedDownToStereo(std::move(reader), channelMask, error);
}

std::vector<AVMetadataItem> readFFmpegTags(const Foundation::URL& url, const FileBytes& bytes,
                                           const ContainerSignature& signature) {
    av_log_set_level(AV_LOG_QUIET);
    if (signature.problem)
        return {};
    const AVInputFormat* format = probeFormat(url.path(), nullptr);
    if (!format || declaredSizeProblem(bytes, {checkedContainerOf(format), signature.start, std::nullopt}))
        return {};
    // The header holds the tags: no stream needs to be analysed, no packet decoded. Leading ID3v2 tags
    // are skipped: they are read on their own, within bounds.
    Demuxer demuxer;
    if (!openContainer(url.path(), format, demuxer, nullptr, signature.start) || demuxer.stream < 0)
        return {};
    std::vector<AVMetadataItem> tags;
    for (const char* key : {AVMetadataCommonKeyTitle, AVMetadataCommonKeyArtist}) {
        const AVDictionaryEntry* entry = av_dict_get(demuxer.format->metadata, key, nullptr, 0);
        if (!entry)
            entry = av_dict_get(demuxer.format->streams[demuxer.stream]->metadata, key, nullptr, 0);
        if (entry && entry->value)
            appendTag(tags, key, entry->value);
    }
    return tags;
}

} // namespace AVFoundation
