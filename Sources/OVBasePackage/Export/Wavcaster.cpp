/*
 * Converts an audio file to the format, container, rate and channel count set in its fields.
 * `convert` fills in missing settings, works out the output format and the PCM client format, then
 * takes one of two routes. MP3 goes through `convertFromWavToMp3`, which reads float samples
 * straight from the WAVE file and feeds an `MP3StreamWriter`; other formats go through
 * `startConvert`, which pumps buffers between two extended audio files. A `ConverterSettings`
 * value carries paths, formats and borrowed file handles between these steps, while the holders in
 * `convert` own the handles.
 */
#include "OVBasePackage/Export/Wavcaster.h"

#include "AVFoundation/WaveLayout.h"
#include "AudioToolbox/AudioFormatInfo.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Export/MP3StreamWriter.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

using namespace AudioToolbox;
using Foundation::NSLog;
using Foundation::stringWithFormat;

namespace OVBasePackage {
namespace {

// Unpacks the code from its highest byte down, so 0x57415645 reads "WAVE".
std::string fourCharText(uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[size_t(i)] = char((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

// Disposes an extended audio file when the conversion leaves, whichever way it leaves.
struct DisposeExtAudioFile {
    void operator()(OpaqueExtAudioFile* file) const { ExtAudioFileDispose(file); }
};
using ExtAudioFileHolder = std::unique_ptr<OpaqueExtAudioFile, DisposeExtAudioFile>;

// Lets a `unique_ptr` close a C file on each return path. The pointer skips the deleter when it is
// null, so a failed open needs no special case.
struct CloseFile {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

// Returns true for `noErr` and otherwise prints the operation and the status, leaving it to the
// caller to stop. A status whose four bytes are all printable is shown as quoted characters,
// others as a number: -50 is 0xFFFFFFCE, whose bytes are not plain ASCII, so it normally prints as
// "-50".
bool Wavcaster::checkStatus(OSStatus status, const char* operation) {
    if (status == noErr)
        return true;
    const uint32_t code = uint32_t(status);
    bool printable = true;
    for (int i = 0; i < 4; ++i)
        printable = printable && std::isprint(int((code >> (24 - 8 * i)) & 0xFF));
    std::string text = std::to_string(status);
    if (printable)
        text = std::string(1, '\'').append(fourCharText(code)).append(1, '\'');
    std::fprintf(stderr, "Error: %s (%s)\n", operation, text.c_str());
    return false;
}

// Replaces zero settings by defaults in the object's own fields, then checks that the container
// can hold the format. It must run before `convert` builds the output format from those fields.
// The defaults stay in the object afterwards, so a second conversion sees them as if they had been
// set.
bool Wavcaster::validateInput(ConverterSettings&) {
    if (outputSampleRate == 0)
        outputSampleRate = 44100;
    if (outputNumberChannels == 0)
        outputNumberChannels = 2;
    if (outputBitDepth == 0)
        outputBitDepth = 16;
    if (outputBitRate == 0)
        outputBitRate = 320;
    if (outputFormatID == 0)
        outputFormatID = kAudioFormatLinearPCM;
    if (outputFileType == 0)
        outputFileType = kAudioFileCAFType;

    bool valid = true;
    const uint32_t format = outputFormatID;
    // Only the containers listed are checked. Others, among them the default CAF, pass here and
    // are left for the file creation to accept or refuse.
    switch (outputFileType) {
    case kAudioFileWAVEType:
        valid = format == kAudioFormatLinearPCM || format == kAudioFormatALaw || format == kAudioFormatULaw;
        break;
    case kAudioFileAIFFType:
        valid = format == kAudioFormatLinearPCM;
        break;
    case kAudioFileAIFCType:
        valid = format == kAudioFormatLinearPCM || format == kAudioFormatULaw || format == kAudioFormatALaw ||
                format == kAudioFormatAppleIMA4 || format == kAudioFormatQDesign2 ||
                format == kAudioFormatQUALCOMM;
        break;
    case kAudioFileNextType:
        valid = format == kAudioFormatLinearPCM || format == kAudioFormatULaw;
        break;
    case kAudioFileSoundDesigner2Type:
        valid = format == kAudioFormatLinearPCM;
        break;
    case kAudioFileM4AType:
        valid = format == kAudioFormatMPEG4AAC || format == kAudioFormatAppleLossless;
        break;
    case kAudioFileAAC_ADTSType:
    case kAudioFileMPEG4Type:
        valid = format == kAudioFormatMPEG4AAC;
        break;
    case kAudioFileMP3Type:
        valid = format == kAudioFormatMPEGLayer3;
        break;
    case kAudioFileAC3Type:
        // AC-3 files are refused whatever the data format.
        valid = false;
        break;
    default:
        break;
    }
    if (!valid)
        NSLog("The file format and data format pair is not valid");
    return valid;
}

// Lists each name whose value shares at least one bit with `flags`. Several names stand for the
// same bit, as with the general and the linear PCM float flags, so one set bit can give several
// lines; only the names that belong to the format at hand mean anything.
std::string Wavcaster::descriptionForStandardFlags(uint32_t flags) {
    static const std::pair<uint32_t, const char*> names[] = {
        {kAudioFormatFlagIsFloat, "kAudioFormatFlagIsFloat"},
        {kAudioFormatFlagIsBigEndian, "kAudioFormatFlagIsBigEndian"},
        {kAudioFormatFlagIsSignedInteger, "kAudioFormatFlagIsSignedInteger"},
        {kAudioFormatFlagIsPacked, "kAudioFormatFlagIsPacked"},
        {kAudioFormatFlagIsAlignedHigh, "kAudioFormatFlagIsAlignedHigh"},
        {kAudioFormatFlagIsNonInterleaved, "kAudioFormatFlagIsNonInterleaved"},
        {kAudioFormatFlagIsNonMixable, "kAudioFormatFlagIsNonMixable"},
        {kAudioFormatFlagsAreAllClear, "kAudioFormatFlagsAreAllClear"},
        {kLinearPCMFormatFlagIsFloat, "kLinearPCMFormatFlagIsFloat"},
        {kLinearPCMFormatFlagIsBigEndian, "kLinearPCMFormatFlagIsBigEndian"},
        {kLinearPCMFormatFlagIsSignedInteger, "kLinearPCMFormatFlagIsSignedInteger"},
        {kLinearPCMFormatFlagIsPacked, "kLinearPCMFormatFlagIsPacked"},
        {kLinearPCMFormatFlagIsAlignedHigh, "kLinearPCMFormatFlagIsAlignedHigh"},
        {kLinearPCMFormatFlagIsNonInterleaved, "kLinearPCMFormatFlagIsNonInterleaved"},
        {kLinearPCMFormatFlagIsNonMixable, "kLinearPCMFormatFlagIsNonMixable"},
        {kLinearPCMFormatFlagsSampleFractionShift, "kLinearPCMFormatFlagsSampleFractionShift"},
        {kLinearPCMFormatFlagsSampleFractionMask, "kLinearPCMFormatFlagsSampleFractionMask"},
        {kLinearPCMFormatFlagsAreAllClear, "kLinearPCMFormatFlagsAreAllClear"},
        {kAppleLosslessFormatFlag_16BitSourceData, "kAppleLosslessFormatFlag_16BitSourceData"},
        {kAppleLosslessFormatFlag_20BitSourceData, "kAppleLosslessFormatFlag_20BitSourceData"},
        {kAppleLosslessFormatFlag_24BitSourceData, "kAppleLosslessFormatFlag_24BitSourceData"},
        {kAppleLosslessFormatFlag_32BitSourceData, "kAppleLosslessFormatFlag_32BitSourceData"},
    };
    std::string text;
    for (const auto& [flag, name] : names)
        if (flags & flag)
            text += std::string(name) + " \n";
    return text;
}

std::string Wavcaster::descriptionForAudioFormat(const AudioStreamBasicDescription& format) {
    std::string text(1, '\n');
    text += stringWithFormat("Sample Rate:         %10.0f \n", format.mSampleRate);
    return text + stringWithFormat("Format ID:           %10s \n", fourCharText(format.mFormatID).c_str()) +
           stringWithFormat("Format Flags:        %10d \n", int(format.mFormatFlags)) +
           stringWithFormat("Bytes per Packet:    %10d \n", int(format.mBytesPerPacket)) +
           stringWithFormat("Frames per Packet:   %10d \n", int(format.mFramesPerPacket)) +
           stringWithFormat("Bytes per Frame:     %10d \n", int(format.mBytesPerFrame)) +
           stringWithFormat("Channels per Frame:  %10d \n", int(format.mChannelsPerFrame)) +
           stringWithFormat("Bits per Channel:    %10d \n", int(format.mBitsPerChannel)) +
           descriptionForStandardFlags(format.mFormatFlags);
}

// Runs the whole conversion synchronously and returns false at the first step that fails. The
// order matters: the input is opened before settings are checked, the settings are completed
// before the formats are built, and both client formats are set before samples move.
bool Wavcaster::convert() {
    // This is logged before the defaults are filled in, so an unset bit rate shows as 0.
    NSLog(stringWithFormat("Starting conversion to MP3: %d", outputBitRate));
    if (!inputFile) {
        NSLog("Source file is not set");
        return false;
    }
    if (!outputFile) {
        NSLog("Output file is no set");
        return false;
    }
    ConverterSettings settings;
    settings.inputPath = *inputFile;
    settings.outputPath = *outputFile;

    NSLog("Input file: " + settings.inputPath);
    ExtAudioFileRef input = nullptr;
    if (!checkStatus(ExtAudioFileOpenURL(Foundation::URL::fileURL(settings.inputPath), &input),
                     "ExtAudioFileOpenURL failed"))
        return false;
    ExtAudioFileHolder inputHolder(input);
    // `settings` only borrows the handle. `inputHolder` disposes it when this method leaves, so
    // the handle must not be disposed elsewhere.
    settings.inputFile = input;
    NSLog("Input file opened");

    if (!validateInput(settings))
        return false;
    NSLog("Input file validated");

    AudioStreamBasicDescription& output = settings.outputFormat;
    output.mSampleRate = outputSampleRate;
    output.mFormatID = outputFormatID;
    output.mChannelsPerFrame = uint32_t(outputNumberChannels);
    // AAC has no fixed number of bits per sample, so the field is zero for it.
    output.mBitsPerChannel = outputFormatID == kAudioFormatMPEG4AAC ? 0 : outputBitDepth;
    if (outputFormatID == kAudioFormatLinearPCM) {
        output.mFormatFlags = kLinearPCMFormatFlagIsSignedInteger | kLinearPCMFormatFlagIsPacked;
        // These containers get big-endian samples, while other PCM outputs such as WAVE stay
        // little-endian.
        if (outputFileType == kAudioFileAIFFType || outputFileType == kAudioFileSoundDesigner2Type ||
            outputFileType == kAudioFileAIFCType || outputFileType == kAudioFileNextType)
            output.mFormatFlags |= kLinearPCMFormatFlagIsBigEndian;
        output.mFramesPerPacket = 1;
        // PCM has one frame per packet, so both sizes are equal: 2 channels of 16 bits give 2 * 16
        // / 8 = 4 bytes.
        output.mBytesPerFrame = output.mBytesPerPacket =
            output.mChannelsPerFrame * output.mBitsPerChannel / 8;
    } else {
        // For a compressed format the system fills in the remaining fields from the ones set
        // above, so the format ID must already be in place.
        uint32_t size = sizeof output;
        if (!checkStatus(AudioFormatGetProperty(kAudioFormatProperty_FormatInfo, 0, nullptr, &size, &output),
                         "AudioFormatGetProperty kAudioFormatProperty_FormatInfo failed"))
            return false;
    }
    NSLog("output format:" + descriptionForAudioFormat(output));

    const bool mp3 = outputFormatID == kAudioFormatMPEGLayer3;
    // Stays empty for MP3, whose file is written by `MP3StreamWriter`. For other formats it covers
    // the early returns; at the end the handle is released from it and disposed by hand, so that
    // the status of closing can be checked without a second disposal.
    ExtAudioFileHolder outputHolder;
    if (!mp3) {
        ExtAudioFileRef created = nullptr;
        if (!checkStatus(
                ExtAudioFileCreateWithURL(Foundation::URL::fileURL(settings.outputPath), outputFileType,
                                          &output, nullptr, kAudioFileFlags_EraseFile, &created),
                "Create output file failed, the output file type and output format pair may not match"))
            return false;
        outputHolder.reset(created);
        settings.outputFile = created;
    }

    // The client format is the PCM layout in which samples pass through memory. For PCM output it
    // equals the file's format, so writing needs no conversion; for compressed output it is 16-bit
    // signed interleaved PCM, 4 bytes a frame in stereo.
    AudioStreamBasicDescription& client = settings.clientFormat;
    if (outputFormatID == kAudioFormatLinearPCM) {
        client = output;
    } else {
        client.mSampleRate = outputSampleRate;
        client.mFormatID = kAudioFormatLinearPCM;
        client.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
        client.mChannelsPerFrame = uint32_t(outputNumberChannels);
        client.mBitsPerChannel = 16;
        client.mBytesPerFrame = client.mBytesPerPacket = 2 * client.mChannelsPerFrame;
        client.mFramesPerPacket = 1;
    }
    NSLog("Client data format:" + descriptionForAudioFormat(client));
    settings.outputBitRate = outputBitRate;

    // From here on, reads through this handle deliver samples in the client format. The MP3 route
    // reads the file by itself, yet this call must succeed for it too.
    if (!checkStatus(
            ExtAudioFileSetProperty(input, kExtAudioFileProperty_ClientDataFormat, sizeof client, &client),
            "Setting client data format of input file failed"))
        return false;
    if (!mp3 &&
        !checkStatus(ExtAudioFileSetProperty(settings.outputFile, kExtAudioFileProperty_ClientDataFormat,
                                             sizeof client, &client),
                     "Setting client data format of output file failed"))
        return false;

    std::printf("Start converting...\n");
    std::printf("Start MP3 new conversion");
    std::fflush(stdout);
    bool converted = mp3 ? convertFromWavToMp3(settings) : startConvert(settings);

    // Closing the output finishes it; a file that cannot be finished is no result.
    if (outputHolder && ExtAudioFileDispose(outputHolder.release()) != noErr) {
        NSLog("The output file could not be finished");
        converted = false;
    }
    return converted;
}

// Encodes without any conversion of rate, layout or sample type, so the input must already be
// two-channel 32-bit float at the requested rate. These checks come before the output is opened,
// so a refused input leaves the output path untouched.
bool Wavcaster::convertFromWavToMp3(ConverterSettings& settings) {
    const auto layout = AVFoundation::readWaveLayout(settings.inputPath);
    if (!layout || layout->channelCount != 2 || !layout->isFloat32()) {
        NSLog("The input is not a WAVE file of 2-channel 32-bit float samples");
        return false;
    }
    const int sampleRate = int(settings.clientFormat.mSampleRate);
    // Nothing here resamples: a 48000 Hz input with 44100 Hz requested is refused, since encoding
    // it as it stands would play at the wrong speed and pitch.
    if (layout->sampleRate != uint32_t(sampleRate)) {
        NSLog(stringWithFormat("The input's sample rate %u differs from the requested %d", layout->sampleRate,
                               sampleRate));
        return false;
    }
    if (layout->isTruncated()) {
        NSLog("The input WAVE file is truncated");
        return false;
    }

    std::unique_ptr<FILE, CloseFile> input(std::fopen(settings.inputPath.c_str(), "rb"));
    if (!input || std::fseek(input.get(), long(layout->dataOffset), SEEK_SET) != 0)
        return false;
    const int bitRate = settings.outputBitRate;
    auto output = MP3StreamWriter::open(settings.outputPath, sampleRate,
                                        int(settings.clientFormat.mChannelsPerFrame), bitRate);
    // Any failure from here on leaves no output behind.
    bool ok = output != nullptr;
    if (ok) {
        std::printf("Mp3 Bitrate: %d\n", bitRate);
        // The block grows with the bit rate: at 320 kbit/s it is 32 * 320 = 10240 frames, or 20480
        // floats for the two channels.
        const size_t blockFrames = size_t(32) * size_t(bitRate);
        std::vector<float> samples(blockFrames * 2);
        // A frame is two 4-byte floats, hence the 8. A data size of 100000 bytes gives 12500
        // frames, read as blocks of 10240 and 2260; bytes beyond the last whole frame are ignored.
        for (uint64_t framesLeft = layout->dataSize / 8; ok && framesLeft > 0;) {
            const size_t wanted = size_t(std::min<uint64_t>(blockFrames, framesLeft));
            // The item size is one frame, so the count returned is in whole frames and anything
            // short of `wanted` is a read error or an early end of the file.
            if (std::fread(samples.data(), 8, wanted, input.get()) < wanted) {
                NSLog("The input could not be read");
                ok = false;
                break;
            }
            framesLeft -= wanted;
            ok = output->append(samples.data(), wanted);
        }
        ok = ok && output->finish();
    }
    // The writer is destroyed before the file is removed, so that it no longer works on that path
    // when the file goes.
    output.reset();
    std::error_code ec;
    // The check limits the removal to ordinary files. It also applies when the writer could not be
    // opened, so a file already at that path is removed then too.
    if (!ok && std::filesystem::is_regular_file(settings.outputPath, ec))
        std::filesystem::remove(settings.outputPath, ec);
    return ok;
}

// Copies from the input handle to the output handle until the input runs dry, with the two
// extended audio files doing the decoding and encoding. Both must already have the same client
// format, because the same buffer list is passed to each.
bool Wavcaster::startConvert(ConverterSettings& settings) {
    std::vector<uint8_t> buffer(64 * 1024);
    bool wrote = false;
    while (true) {
        // The list and the frame count are set up anew on each pass, because a read overwrites
        // them with what it delivered, and a short read would otherwise shrink the later ones.
        AudioBufferList list;
        list.mNumberBuffers = 1;
        list.mBuffers[0].mNumberChannels = settings.outputFormat.mChannelsPerFrame;
        list.mBuffers[0].mDataByteSize = 32768;
        list.mBuffers[0].mData = buffer.data();
        uint32_t frames = 16384;
        if (!checkStatus(ExtAudioFileRead(settings.inputFile, &frames, &list), "ExtAudioFileRead failed"))
            return false;
        // A successful read of zero frames is how the end of the input shows.
        if (frames == 0) {
            NSLog("Done reading from input file");
            break;
        }
        if (!checkStatus(ExtAudioFileWrite(settings.outputFile, frames, &list), "ExtAudioFileWrite failed"))
            return false;
        wrote = true;
    }
    // An input without any frames wrote nothing and so counts as a failed conversion.
    return wrote;
}

} // namespace OVBasePackage
