#pragma once

#include <string>
#include <vector>

namespace AVFoundation {

// The keys of the tags every container spells its own way (ID3 frames, MP4 atoms, Vorbis comments,
// RIFF INFO chunks).
inline constexpr const char* AVMetadataCommonKeyTitle = "title";
inline constexpr const char* AVMetadataCommonKeyArtist = "artist";

// One tag of a media file, as text: a common key and the tag's value.
struct AVMetadataItem {
    std::string commonKey;
    std::string stringValue;
    bool operator==(const AVMetadataItem&) const = default;
};

// The value of the first item with `commonKey`, or empty.
std::string stringValueForCommonKey(const std::vector<AVMetadataItem>& items, const std::string& commonKey);

} // namespace AVFoundation
