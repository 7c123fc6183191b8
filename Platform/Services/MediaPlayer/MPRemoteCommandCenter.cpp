#include "Services/MediaPlayer/MPRemoteCommandCenter.h"

namespace Services {

MPRemoteCommand::Target MPRemoteCommand::addTarget(Handler handler) {
    const Target target = next_++;
    targets_[target] = std::move(handler);
    return target;
}

void MPRemoteCommand::removeTarget(Target target) {
    targets_.erase(target);
}

MPRemoteCommandHandlerStatus MPRemoteCommand::send(const MPRemoteCommandEvent& event) {
    if (targets_.empty()) {
        return MPRemoteCommandHandlerStatus::commandFailed;
    }
    auto status = MPRemoteCommandHandlerStatus::success;
    const auto targets = targets_; // a handler may remove itself
    for (const auto& [target, handler] : targets) {
        status = handler(event);
    }
    return status;
}

MPRemoteCommandCenter& MPRemoteCommandCenter::shared() {
    static MPRemoteCommandCenter center;
    return center;
}

} // namespace Services
