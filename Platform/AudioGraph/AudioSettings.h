#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace AudioGraph {

enum class SessionCategory { ambient, soloAmbient, playback, record, playAndRecord };

// Options of a session category, combined as bits.
enum SessionOption : uint32_t {
    mixWithOthers = 1u << 0,
    allowBluetooth = 1u << 1,
    allowBluetoothA2DP = 1u << 2,
    allowAirPlay = 1u << 3,
};

// Where the graph kit forwards its session setting: the application's audio session.
class SessionLink {
public:
    virtual ~SessionLink() = default;
    // False with `error` set when the session refuses the category.
    virtual bool setCategory(SessionCategory category, uint32_t options, std::string& error) = 0;
};

// The graph kit's global settings, readable from any thread.
namespace AudioSettings {

// The rate every engine renders at in real time (default 44100 Hz). An engine picks a new value up
// at its next start().
double sampleRate();
void setSampleRate(double rate);

// Preferred device block length in seconds (default 512 frames at 44.1 kHz).
double ioBufferDuration();
void setIOBufferDuration(double seconds);
uint32_t ioBufferFrames(double sampleRate);

// Forwards the category and options to the installed session link; without one it succeeds.
// False with `error` set when the session refuses.
bool setSession(SessionCategory category, uint32_t options, std::string& error);
void setSessionLink(std::shared_ptr<SessionLink> link);

} // namespace AudioSettings
} // namespace AudioGraph
