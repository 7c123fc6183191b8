/*
 * Keeps the process-wide session state behind one mutex and delivers notifications later on the
 * main queue. Setters store their value or answer an injected failure, and the current route comes
 * from a fixed route first, then from the provider. The mutex is not recursive, so the provider
 * and the observers are copied under the lock and called after it is released; that lets them call
 * back into the session.
 */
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
    // A set failure leaves the category and options as they were, and is answered on each call
    // until it is cleared or the session is reset.
    if (categoryFailure_) {
        if (error)
            *error = *categoryFailure_;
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

// The options argument is unnamed because it has no effect here; deactivating follows the same
// path as activating, failure included.
bool AVAudioSession::setActive(bool active, uint32_t, AVError* error) {
    std::lock_guard lock(mutex_);
    if (activationFailure_) {
        if (error)
            *error = *activationFailure_;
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
    // Filled under the lock but called outside it, so a slow provider does not hold up other
    // threads using the session.
    RouteProvider provider;
    {
        std::lock_guard lock(mutex_);
        if (route_)
            return *route_;
        provider = routeProvider_;
    }
    // An empty provider, which setRouteProvider accepts, gives the built-in speaker.
    return provider ? provider()
                    : AVAudioSessionRouteDescription{{{AVAudioSessionPortBuiltInSpeaker, "Speaker"}}};
}

AVAudioSession::ObserverToken AVAudioSession::addObserver(const std::string& name, Observer observer) {
    std::lock_guard lock(mutex_);
    // Tokens only rise, and reset() does not rewind the counter, so a token kept from before a
    // reset cannot remove a newer observer.
    const ObserverToken token = nextToken_++;
    observers_[token] = {name, std::move(observer)};
    return token;
}

void AVAudioSession::removeObserver(ObserverToken token) {
    std::lock_guard lock(mutex_);
    observers_.erase(token);
}

void AVAudioSession::post(const std::string& name, std::optional<AVAudioSessionUserInfo> userInfo) {
    AVAudioSessionNotification notification{name, this, std::move(userInfo)};
    // The block runs after post() has returned, so it holds its own copy of the notification. The
    // raw `this` relies on the session being the static instance.
    Foundation::DispatchQueue::main().async([this, notification] {
        // Observers registered when the notification is delivered receive it; one removed by an
        // earlier observer of the same delivery does not.
        std::vector<ObserverToken> tokens;
        {
            std::lock_guard lock(mutex_);
            // Tokens rise and the map is ordered by them, so observers are called in the order
            // they registered.
            for (const auto& [token, entry] : observers_)
                if (entry.first == notification.name)
                    tokens.push_back(token);
        }
        for (const ObserverToken token : tokens) {
            Observer observer;
            {
                std::lock_guard lock(mutex_);
                const auto found = observers_.find(token);
                if (found == observers_.end())
                    continue;
                // The copy keeps the function alive even if the observer removes its own
                // registration while it runs.
                observer = found->second.second;
            }
            observer(notification);
        }
    });
}

void AVAudioSession::postInterruption(AVAudioSessionInterruptionType type) {
    post(AVAudioSessionInterruptionNotification,
         AVAudioSessionUserInfo{{AVAudioSessionInterruptionTypeKey, uint64_t(type)}});
}

void AVAudioSession::postRouteChange(AVAudioSessionRouteChangeReason reason,
                                     const AVAudioSessionRouteDescription& route) {
    // Stored before the notification is queued, so an observer asking for the current route does
    // not find the one from before this call. The route then stays fixed, hiding the provider,
    // until it is replaced or cleared.
    setCurrentRoute(route);
    post(AVAudioSessionRouteChangeNotification,
         AVAudioSessionUserInfo{{AVAudioSessionRouteChangeReasonKey, uint64_t(reason)}});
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

// A notification still queued at this point reaches only observers registered between the reset
// and its delivery.
void AVAudioSession::reset() {
    std::lock_guard lock(mutex_);
    category_ = AVAudioSessionCategory::soloAmbient;
    options_ = 0;
    active_ = false;
    route_.reset();
    routeProvider_ = soundServerRoute;
    categoryFailure_.reset();
    activationFailure_.reset();
    observers_.clear();
}

} // namespace AVFoundation
