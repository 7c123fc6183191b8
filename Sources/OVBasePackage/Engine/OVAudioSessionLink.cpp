#include "OVBasePackage/Engine/OVAudioSessionLink.h"

#include <mutex>

namespace {

// A session with no route and no notifications, until the application installs its own.
class QuietSession final : public OVAudioSessionLink {
public:
    bool setActive(bool, bool, std::string&) override { return true; }
    std::vector<Port> currentOutputs() const override { return {}; }
    int addObservers(Observer, Observer) override { return 0; }
    void removeObservers(int) override {}
};

std::mutex sharedMutex;
std::shared_ptr<OVAudioSessionLink>& sharedLink() {
    static std::shared_ptr<OVAudioSessionLink> link = std::make_shared<QuietSession>();
    return link;
}

} // namespace

std::shared_ptr<OVAudioSessionLink> OVAudioSessionLink::shared() {
    std::lock_guard lock(sharedMutex);
    return sharedLink();
}

void OVAudioSessionLink::setShared(std::shared_ptr<OVAudioSessionLink> link) {
    std::lock_guard lock(sharedMutex);
    sharedLink() = link ? std::move(link) : std::make_shared<QuietSession>();
}
