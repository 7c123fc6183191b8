#pragma once

#include "Foundation/URL.h"

#include <cstdint>
#include <string>

namespace OVBasePackage {

// Turns a rendered two-channel 32-bit float WAV file into a constant-bit-rate MP3 file. The
// input and the result are staged under fixed names in the application's temporary folder, so
// only one conversion runs at a time.
class OVMP3Converter {
public:
    enum class OVMP3ConverterError { invalidSettings };
    static std::string description(OVMP3ConverterError error);

    // True when an MP3 file stands at `output`. bitRate is in kbit/s; zero values take the
    // defaults 44100 Hz, 2 channels and 320 kbit/s. Synchronous.
    bool convert(const Foundation::URL& input, const Foundation::URL& output, int32_t sampleRate,
                 int32_t channels, int32_t bitRate);
};

} // namespace OVBasePackage
