#include "AVFoundation/AVAudioSession.h"

#include "AVFoundation/Session/SoundServerRoute.h"
#include "Foundation/DispatchQueue.h"

namespace AVFoundation {

AVAudioSession& AVAudioSession::sharedInstance() {
    static AVAudioSession session;
    return session;
}

AVAudioSession::AVAudioSession() : routeProvider_(soundServerRoute) {}

bool AVAudioSession::setCategory(AVAudioSessionCategory category, uint32_t options, AVError* error) {
    std::lock_guard lock(mutex_);
    if (categoryFailure_) {
        if (error) *error = *categoryFailure_;
        return false;
    }
    category_ = category;
    options_ = options;
    return true;
}

AVAudioSessionCategory AVAudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

uint32_t AVAudioSession::categoryOptions() const {
    std::lock_guard lock(mutex_);
    return options_;
}

bool AVAudioSession::setActive(bool active, uint32_t, AVError* error) {
    std::lock_guard lock(mutex_);
    if (activationFailure_) {
        if (error) *error = *activationFailure_;
        return false;
    }
    active_ = active;
    return true;
}

bool AVAudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

AVAudioSessionRouteDescription AVAudioSession::currentRoute() const {
    RouteProvider provider;
    {
        std::lock_guard lock(mutex_);
        if (route_) return *route_;
        provider = routeProvider_;
    }
    return provider ? provider() : AVAudioSessionRouteDescription{{{AVAudioSessionPortBuiltInSpeaker, "Speaker"}}};
}

void AVAudioSession::post(const std::string& name, Foundation::UserInfo userInfo) {
    Foundation::DispatchQueue::main().async([this, name, userInfo = std::move(userInfo)] {
        Foundation::NotificationCenter::defaultCenter().post(name, this, userInfo);
    });
}

void AVAudioSession::postInterruption(AVAudioSessionInterruptionType type) {
    post(AVAudioSessionInterruptionNotification, Foundation::UserInfo{{AVAudioSessionInterruptionTypeKey, uint64_t(type)}});
}

void AVAudioSession::postRouteChange(AVAudioSessionRouteChangeReason reason, const AVAudioSessionRouteDescription& route) {
    setCurrentRoute(route);
    post(AVAudioSessionRouteChangeNotification, Foundation::UserInfo{{AVAudioSessionRouteChangeReasonKey, uint64_t(reason)}});
}

void AVAudioSession::setCurrentRoute(std::optional<AVAudioSessionRouteDescription> route) {
    std::lock_guard lock(mutex_);
    route_ = std::move(route);
}

void AVAudioSession::setRouteProvider(RouteProvider provider) {
    std::lock_guard lock(mutex_);
    routeProvider_ = std::move(provider);
}

void AVAudioSession::setCategoryFailure(std::optional<AVError> failure) {
    std::lock_guard lock(mutex_);
    categoryFailure_ = std::move(failure);
}

void AVAudioSession::setActivationFailure(std::optional<AVError> failure) {
    std::lock_guard lock(mutex_);
    activationFailure_ = std::move(failure);
}

void AVAudioSession::reset() {
    std::lock_guard lock(mutex_);
    category_ = AVAudioSessionCategory::soloAmbient;
    options_ = 0;
    active_ = false;
    route_.reset();
    routeProvider_ = soundServerRoute;
    categoryFailure_.reset();
    activationFailure_.reset();
}

} // namespace AVFoundation
