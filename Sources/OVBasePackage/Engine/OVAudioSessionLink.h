#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A notification posted by the shared audio session, with its user information as posted.
struct OVSessionNotification {
    using Value = std::variant<uint64_t, int64_t, double, bool, std::string>;
    std::optional<std::map<std::string, Value>> userInfo;
};

inline constexpr const char* OVRouteChangeReasonKey = "AVAudioSessionRouteChangeReasonKey";
inline constexpr const char* OVInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
inline constexpr const char* OVPortBluetoothA2DP = "BluetoothA2DP";
inline constexpr const char* OVPortBluetoothHFP = "BluetoothHFP";
inline constexpr const char* OVPortHeadphones = "Headphones";

// What the engine needs of the shared audio session: activation, the current route's outputs and its
// interruption and route-change notifications (posted on the session's own thread).
class OVAudioSessionLink {
public:
    struct Port {
        std::string portType;
        std::string portName;
    };
    using Observer = std::function<void(const OVSessionNotification&)>;

    virtual ~OVAudioSessionLink() = default;
    virtual bool setActive(bool active, bool notifyOthersOnDeactivation, std::string& error) = 0;
    virtual std::vector<Port> currentOutputs() const = 0;
    // Returns a token for removeObservers.
    virtual int addObservers(Observer interruption, Observer routeChange) = 0;
    virtual void removeObservers(int token) = 0;

    // The shared session (by default one that accepts everything and has no outputs).
    static std::shared_ptr<OVAudioSessionLink> shared();
    static void setShared(std::shared_ptr<OVAudioSessionLink> link);
};
