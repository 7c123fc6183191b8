#pragma once

#include "AVFoundation/AVAudioFile.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace AVFoundation {

enum class AVAudioSessionCategory { ambient, soloAmbient, playback, record, playAndRecord, multiRoute };

// Category options, combined as a bit set.
enum AVAudioSessionCategoryOptions : uint32_t {
    AVAudioSessionCategoryOptionMixWithOthers = 0x1,
    AVAudioSessionCategoryOptionDuckOthers = 0x2,
    AVAudioSessionCategoryOptionAllowBluetooth = 0x4,
    AVAudioSessionCategoryOptionDefaultToSpeaker = 0x8,
    AVAudioSessionCategoryOptionAllowBluetoothA2DP = 0x20,
    AVAudioSessionCategoryOptionAllowAirPlay = 0x40,
};

enum AVAudioSessionSetActiveOptions : uint32_t {
    AVAudioSessionSetActiveOptionNotifyOthersOnDeactivation = 0x1,
};

// Port types of route outputs.
inline constexpr const char* AVAudioSessionPortBuiltInSpeaker = "Speaker";
inline constexpr const char* AVAudioSessionPortHeadphones = "Headphones";
inline constexpr const char* AVAudioSessionPortBluetoothA2DP = "BluetoothA2DP";
inline constexpr const char* AVAudioSessionPortBluetoothHFP = "BluetoothHFP";
inline constexpr const char* AVAudioSessionPortLineOut = "LineOut";
inline constexpr const char* AVAudioSessionPortHDMI = "HDMI";
inline constexpr const char* AVAudioSessionPortUSBAudio = "USBAudio";

struct AVAudioSessionPortDescription {
    std::string portType;
    std::string portName;
    bool operator==(const AVAudioSessionPortDescription&) const = default;
};

struct AVAudioSessionRouteDescription {
    std::vector<AVAudioSessionPortDescription> outputs;
    bool operator==(const AVAudioSessionRouteDescription&) const = default;
};

// Notification names and their user-information keys. Values in the user information are
// unsigned integers (uint64_t) of the enumerations below.
inline constexpr const char* AVAudioSessionInterruptionNotification =
    "AVAudioSessionInterruptionNotification";
inline constexpr const char* AVAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
inline constexpr const char* AVAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
inline constexpr const char* AVAudioSessionRouteChangeReasonKey = "AVAudioSessionRouteChangeReasonKey";

enum class AVAudioSessionInterruptionType : uint64_t { ended = 0, began = 1 };
enum class AVAudioSessionRouteChangeReason : uint64_t {
    unknown = 0,
    newDeviceAvailable = 1,
    oldDeviceUnavailable = 2,
    categoryChange = 3,
    override = 4,
    wakeFromSleep = 6,
    noSuitableRouteForCategory = 7,
    routeConfigurationChange = 8,
};

using AVAudioSessionUserInfo = std::map<std::string, std::any>;

struct AVAudioSessionNotification {
    std::string name;
    const void* object = nullptr; // the session that posted it
    std::optional<AVAudioSessionUserInfo> userInfo;
};

// The process's audio session: the category and options asked for, whether it is active, and
// the current output route. Interruptions and route changes are delivered to observers on the
// main queue. On this desktop nothing interrupts a session by itself; tests and the desktop glue
// inject both through post().
class AVAudioSession {
public:
    using Observer = std::function<void(const AVAudioSessionNotification&)>;
    using ObserverToken = uint64_t;
    using RouteProvider = std::function<AVAudioSessionRouteDescription()>;

    static AVAudioSession& sharedInstance();

    bool setCategory(AVAudioSessionCategory category, uint32_t options, AVError* error = nullptr);
    AVAudioSessionCategory category() const;
    uint32_t categoryOptions() const;

    bool setActive(bool active, uint32_t options = 0, AVError* error = nullptr);
    bool isActive() const;

    // The outputs sound goes to now. Unless a test set one, it is read from the desktop's sound
    // server's default output, else a built-in "Speaker".
    AVAudioSessionRouteDescription currentRoute() const;

    // Observers of one notification name; the token removes the registration.
    ObserverToken addObserver(const std::string& name, Observer observer);
    void removeObserver(ObserverToken token);

    // Delivers a notification from this session to its observers on the main queue.
    void post(const std::string& name, std::optional<AVAudioSessionUserInfo> userInfo);
    void postInterruption(AVAudioSessionInterruptionType type);
    // Makes `route` current and tells observers why.
    void postRouteChange(AVAudioSessionRouteChangeReason reason, const AVAudioSessionRouteDescription& route);

    // Tests and the desktop glue: a fixed route (nullopt: back to the sound server's), and the
    // failures the next category or activation calls answer (nullopt: they succeed).
    void setCurrentRoute(std::optional<AVAudioSessionRouteDescription> route);
    void setRouteProvider(RouteProvider provider);
    void setCategoryFailure(std::optional<AVError> failure);
    void setActivationFailure(std::optional<AVError> failure);
    // Forgets category, activation, route, failures and observers.
    void reset();

private:
    AVAudioSession();

    mutable std::mutex mutex_;
    AVAudioSessionCategory category_ = AVAudioSessionCategory::soloAmbient;
    uint32_t options_ = 0;
    bool active_ = false;
    std::optional<AVAudioSessionRouteDescription> route_;
    RouteProvider routeProvider_;
    std::optional<AVError> categoryFailure_;
    std::optional<AVError> activationFailure_;
    std::map<ObserverToken, std::pair<std::string, Observer>> observers_;
    ObserverToken nextToken_ = 1;
};

} // namespace AVFoundation
