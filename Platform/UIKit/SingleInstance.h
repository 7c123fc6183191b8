#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace UIKit {

// Keeps one running instance per user: the first start listens on a Unix socket in a private
// folder; a later start hands its arguments to it and exits. Connections from other users are
// refused (the peer's user is checked).
class SingleInstance {
public:
    explicit SingleInstance(std::string name = "velmora-pro");
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Role { primary, forwarded, alone };
    // primary: this process now listens; forwarded: a running instance took `arguments`;
    // alone: no socket could be set up, so this process runs on its own.
    Role acquire(const std::vector<std::string>& arguments);
    // The listening socket (-1 unless primary), for the event loop to watch.
    int descriptor() const { return listener_; }
    // Takes every waiting connection and returns the argument lists they carried.
    std::vector<std::vector<std::string>> receivePending();
    std::filesystem::path socketPath() const;

private:
    bool forward(const std::vector<std::string>& arguments);
    std::string name_;
    std::filesystem::path folder_;
    int listener_ = -1;
};

} // namespace UIKit
