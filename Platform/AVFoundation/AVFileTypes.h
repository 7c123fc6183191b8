#pragma once

namespace AVFoundation {

// Output file types, by their uniform type identifiers.
inline constexpr const char* AVFileTypeMPEG4 = "public.mpeg-4";
inline constexpr const char* AVFileTypeAppleM4V = "com.apple.m4v-video";
inline constexpr const char* AVFileTypeAppleM4A = "com.apple.m4a-audio";

inline constexpr const char* AVVideoCodecTypeH264 = "avc1";

} // namespace AVFoundation
