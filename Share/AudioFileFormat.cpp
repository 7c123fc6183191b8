/*
 * Tells an audio file's type from its leading bytes, ignoring its name. Signatures are tried in
 * order and the first match wins. MPEG audio has only a sync pattern and bit fields to go by, so
 * it is tried last, either at the start or just behind an ID3 tag.
 */
#include "Share/AudioFileFormat.h"

#include <array>
#include <cstring>
#include <fstream>

namespace Share {

using namespace AudioToolbox;

namespace {

constexpr std::size_t headerSize = 12;
using Header = std::array<unsigned char, headerSize>;

// The offset plus the tag's length must stay within the twelve header bytes; a four-letter tag at
// 8 just fits.
bool has(const Header& header, std::size_t offset, const char* tag) {
    return std::memcmp(header.data() + offset, tag, std::strlen(tag)) == 0;
}

// An MPEG audio frame header: sync, a defined version and layer, a usable bit rate and rate.
std::optional<AudioFileTypeID> mpegAudioLayer(const unsigned char* frame) {
    if (frame[0] != 0xFF || (frame[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (frame[1] >> 3) & 0x3;
    const int layer = (frame[1] >> 1) & 0x3;
    const int bitRateIndex = frame[2] >> 4;
    const int rateIndex = (frame[2] >> 2) & 0x3;
    // These are the reserved or invalid field values, and rejecting them weeds out chance sync
    // matches. FF FB 90 passes with version 3, layer bits 1, bit rate index 9 and rate index 0,
    // giving MP3.
    if (version == 1 || layer == 0 || bitRateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    // The layer bits count backwards: 3 is layer 1 and 1 is layer 3. Zero was rejected above, so
    // the default case is layer 3 only.
    switch (layer) {
    case 3:
        return kAudioFileMPEGLayer1Type;
    case 2:
        return kAudioFileMPEGLayer2Type;
    default:
        return kAudioFileMP3Type;
    }
}

// An ID3v2 tag's length (header included) from its ten-byte header.
std::size_t id3Length(const unsigned char* tag) {
    // Each size byte carries seven bits: 00 00 02 01 is 2 × 128 + 1 = 257, so the tag takes 267
    // bytes, or 277 with a footer.
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (tag[i] & 0x7F);
    return size + 10 + ((tag[5] & 0x10) ? 10 : 0);
}

std::optional<AudioFileTypeID> mpeg4Brand(const Header& header) {
    if (has(header, 8, "M4A ") || has(header, 8, "M4B ") || has(header, 8, "M4P "))
        return kAudioFileM4AType;
    if (has(header, 8, "3g2"))
        return kAudioFile3GP2Type;
    // Three letters are compared, so 3gp4 and 3gp5 both match.
    if (has(header, 8, "3gp"))
        return kAudioFile3GPType;
    return kAudioFileMPEG4Type;
}

} // namespace

std::optional<AudioFileTypeID> audioFileFormat(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    Header header{};
    // A file shorter than twelve bytes fails here, whatever it starts with.
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()))
        return std::nullopt;

    if ((has(header, 0, "RIFF") || has(header, 0, "RF64")) && has(header, 8, "WAVE"))
        return kAudioFileWAVEType;
    if (has(header, 0, "FORM") && has(header, 8, "AIFF"))
        return kAudioFileAIFFType;
    if (has(header, 0, "FORM") && has(header, 8, "AIFC"))
        return kAudioFileAIFCType;
    if (has(header, 0, "caff"))
        return kAudioFileCAFType;
    if (has(header, 0, ".snd"))
        return kAudioFileNextType;
    if (has(header, 4, "ftyp"))
        return mpeg4Brand(header);
    if (has(header, 0, "#!AMR"))
        return kAudioFileAMRType;
    if (header[0] == 0x0B && header[1] == 0x77)
        return kAudioFileAC3Type;
    // The mask ignores the version and checksum bits but requires zero layer bits: F1 and F9
    // match, while FB, an MP3 header, does not.
    if (header[0] == 0xFF && (header[1] & 0xF6) == 0xF0)
        return kAudioFileAAC_ADTSType;
    if (has(header, 0, "ID3")) {
        std::array<unsigned char, 4> frame{};
        file.seekg(static_cast<std::streamoff>(id3Length(header.data())));
        if (!file.read(reinterpret_cast<char*>(frame.data()), frame.size()))
            return std::nullopt;
        return mpegAudioLayer(frame.data());
    }
    return mpegAudioLayer(header.data());
}

} // namespace Share
