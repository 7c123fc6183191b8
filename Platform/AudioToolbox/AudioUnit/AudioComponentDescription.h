#pragma once

#include <cstdint>
#include <string_view>

namespace AudioToolbox {

using OSType = uint32_t;
using OSStatus = int32_t;

// Status codes an audio unit reports to its host.
inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus kAudioUnitErr_FormatNotSupported = -10868;
inline constexpr OSStatus kAudioUnitErr_TooManyFramesToProcess = -10874;
inline constexpr OSStatus kAudioUnitErr_FailedInitialization = -10875;
inline constexpr OSStatus kAudioUnitErr_NoConnection = -10876;

// A four-character code such as 'aufx' as its 32-bit value.
constexpr OSType fourCharCode(std::string_view code) {
    OSType value = 0;
    for (char c : code.substr(0, 4)) {
        value = (value << 8) | static_cast<unsigned char>(c);
    }
    return value;
}

inline constexpr OSType kAudioUnitType_Effect = fourCharCode("aufx");

// Identifies one kind of audio unit: its type, subtype and maker.
struct AudioComponentDescription {
    OSType componentType = 0;
    OSType componentSubType = 0;
    OSType componentManufacturer = 0;
    uint32_t componentFlags = 0;
    uint32_t componentFlagsMask = 0;

    bool operator==(const AudioComponentDescription&) const = default;
};

using AudioComponentInstantiationOptions = uint32_t;

} // namespace AudioToolbox
