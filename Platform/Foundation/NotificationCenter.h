#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Foundation {

using UserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    const void* object = nullptr; // the sender, compared by identity only
    UserInfo userInfo;

    // The user-information value under `key` when it holds a T, else nullptr.
    template <typename T> const T* userInfoValue(const std::string& key) const {
        const auto found = userInfo.find(key);
        return found == userInfo.end() ? nullptr : std::any_cast<T>(&found->second);
    }
};

// Keeps an observation alive: the observer is removed when the last copy of its token goes away.
class NotificationObserver {
public:
    virtual ~NotificationObserver() = default;
};
using ObserverToken = std::shared_ptr<NotificationObserver>;

// Broadcasts named notifications to the blocks observing them. Posting is synchronous: every
// matching block runs on the posting thread before post() returns, in the order they were added.
// Any thread may add, remove or post. A block may add or remove observers, or post, while it runs;
// an observer removed while a post is under way on another thread may still see that one post.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Observes notifications named `name` (every name when it is empty), from `sender` only when
    // one is given. Keep the token for as long as the observation should last.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, const void* sender, Block block);
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Block block) {
        return addObserver(name, nullptr, std::move(block));
    }
    void removeObserver(const ObserverToken& token);

    void post(const Notification& notification);
    void post(const std::string& name, const void* sender = nullptr, UserInfo userInfo = {}) {
        post(Notification{name, sender, std::move(userInfo)});
    }

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace Foundation
