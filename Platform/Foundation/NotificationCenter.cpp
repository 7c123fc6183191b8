/*
 * Posting copies the matching observations under the state's mutex, then runs their blocks with
 * the mutex released, so a block can call back into the center without deadlock. An observation is
 * shared by the center's list, its token and any post under way, and its active flag lets a
 * removal reach a copy already taken. Tokens hold the center's state weakly, so they may outlive
 * the center.
 */
#include "Foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace Foundation {

namespace {

struct Observation {
    std::string name;
    const void* sender;
    NotificationCenter::Block block;
    // Atomic because post() reads it without the mutex while another thread may be clearing it.
    std::atomic<bool> active{true};

    bool matches(const Notification& notification) const {
        return (name.empty() || name == notification.name) && (!sender || sender == notification.object);
    }
};

} // namespace

struct NotificationCenter::State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Observation>> observations;

    void remove(const std::shared_ptr<Observation>& observation) {
        observation->active = false;
        std::lock_guard lock(mutex);
        // The calling token still owns the observation here, so the block and its captures are not
        // destroyed under the mutex.
        std::erase(observations, observation);
    }
};

namespace {

class Token final : public NotificationObserver {
public:
    Token(std::weak_ptr<NotificationCenter::State> center, std::shared_ptr<Observation> observation)
        : center_(std::move(center)), observation_(std::move(observation)) {}
    ~Token() override { cancel(); }

    void cancel() {
        if (auto center = center_.lock()) {
            center->remove(observation_);
        }
        observation_->active = false;
    }
    // Once the center is gone lock() gives null, which matches no live center's state.
    bool belongsTo(const NotificationCenter::State* center) const { return center_.lock().get() == center; }

private:
    std::weak_ptr<NotificationCenter::State> center_;
    std::shared_ptr<Observation> observation_;
};

} // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}
NotificationCenter::~NotificationCenter() = default;

ObserverToken NotificationCenter::addObserver(const std::string& name, const void* sender, Block block) {
    auto observation = std::make_shared<Observation>();
    observation->name = name;
    observation->sender = sender;
    observation->block = std::move(block);
    {
        std::lock_guard lock(state_->mutex);
        state_->observations.push_back(observation);
    }
    return std::make_shared<Token>(state_, std::move(observation));
}

void NotificationCenter::removeObserver(const ObserverToken& token) {
    // A null token, or one from another center, is ignored.
    if (auto* ours = dynamic_cast<Token*>(token.get()); ours && ours->belongsTo(state_.get())) {
        ours->cancel();
    }
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Observation>> matching;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& observation : state_->observations) {
            if (observation->matches(notification)) {
                matching.push_back(observation);
            }
        }
    }
    for (const auto& observation : matching) {
        // Tested just before each call: when the first of two matching blocks removes the second,
        // the second does not run.
        if (observation->active) {
            observation->block(notification);
        }
    }
}

} // namespace Foundation
