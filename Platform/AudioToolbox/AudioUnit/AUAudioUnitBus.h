#pragma once

#include "AVFoundation/AVAudioFormat.h"
#include "AudioToolbox/AudioUnit/AUError.h"

#include <memory>
#include <vector>

namespace AudioToolbox {

enum class AUAudioUnitBusType { input = 1, output = 2 };

// One input or output connection point of an audio unit and its stream format.
class AUAudioUnitBus {
public:
    AUAudioUnitBus(const AVFoundation::AVAudioFormat& format, uint32_t maximumChannelCount = 8)
        : format_(format), maximumChannelCount_(maximumChannelCount) {}

    const AVFoundation::AVAudioFormat& format() const { return format_; }
    // Refuses a format with more channels than the bus carries.
    bool setFormat(const AVFoundation::AVAudioFormat& format, AUError* error = nullptr);
    uint32_t maximumChannelCount() const { return maximumChannelCount_; }

private:
    AVFoundation::AVAudioFormat format_;
    uint32_t maximumChannelCount_;
};

class AUAudioUnitBusArray {
public:
    AUAudioUnitBusArray(AUAudioUnitBusType type, std::vector<std::shared_ptr<AUAudioUnitBus>> busses)
        : type_(type), busses_(std::move(busses)) {}

    AUAudioUnitBusType busType() const { return type_; }
    size_t count() const { return busses_.size(); }
    const std::shared_ptr<AUAudioUnitBus>& operator[](size_t index) const { return busses_.at(index); }

private:
    AUAudioUnitBusType type_;
    std::vector<std::shared_ptr<AUAudioUnitBus>> busses_;
};

} // namespace AudioToolbox
