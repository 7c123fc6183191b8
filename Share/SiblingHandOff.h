#pragma once

#include "Share/SiblingApp.h"

#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIViewController;
}

namespace Share {

// Hands a finished file to a sibling application: its bytes go onto the general pasteboard as
// typed items of at most 5 MiB, then the sibling is opened through its URL scheme with the file's
// name as the query. Without the sibling, the user is offered its web page; the file stays on the
// pasteboard either way, and a file handed over from its path is on the desktop's clipboard too. Failures
// show alerts on the presenter; the results only say whether the hand-off went out.
class SiblingHandOff {
public:
    const SiblingApp& app() const { return app_; }
    std::string escapeString(const std::string& name) const { return SiblingHandOffWire::escapeString(name); }

    SiblingHandOff(const SiblingHandOff&) = delete;
    SiblingHandOff& operator=(const SiblingHandOff&) = delete;

protected:
    explicit SiblingHandOff(SiblingApp app) : app_(std::move(app)) {}
    ~SiblingHandOff() = default;

    static bool fileExists(const std::string& path);
    // The whole file; nothing when it cannot be read.
    static std::optional<Foundation::Data> readFile(const std::string& path);
    // Replaces the general pasteboard's items with the file's; false when it could not be written.
    bool writePasteboard(const Foundation::Data& bytes) const;
    // Puts the file itself on the desktop's clipboard as well (on the main queue), so that the
    // prompts' "can now be pasted in other apps" holds for every program. Any thread.
    static void offerOnDesktopClipboard(const std::string& path);
    static void presentMissingFileAlert(UIKit::UIViewController& presenter);
    static void presentNoBytesAlert(UIKit::UIViewController& presenter);
    // The alert "Get …" with "Cancel" and "Check it out!", which opens the sibling's web page.
    void presentInstallPrompt(UIKit::UIViewController& presenter) const;

private:
    SiblingApp app_;
};

// The audio kind: everything on the caller's thread, which must be the main thread.
class SoundHandOff : public SiblingHandOff {
public:
    // True only when the sibling was asked to open the hand-off.
    bool addSoundFromURL(const Foundation::URL& url, const std::string& name,
                         const std::shared_ptr<UIKit::UIViewController>& presenter);
    bool addSoundFromPath(const std::string& path, const std::string& name,
                          const std::shared_ptr<UIKit::UIViewController>& presenter);
    bool addSoundFromData(const std::optional<Foundation::Data>& bytes, const std::string& name,
                          const std::shared_ptr<UIKit::UIViewController>& presenter);

protected:
    using SiblingHandOff::SiblingHandOff;
};

// The video kind: the pasteboard is written on the caller's thread (any queue), everything the user
// sees happens in blocks on the main queue, which keep the presenter until they have run.
class VideoHandOff : public SiblingHandOff {
public:
    // False when the file is missing or gives no bytes; true once the pasteboard holds the video.
    bool addVideoFromURL(const Foundation::URL& url, const std::string& name,
                         const std::shared_ptr<UIKit::UIViewController>& presenter);
    bool addVideoFromPath(const std::string& path, const std::string& name,
                          const std::shared_ptr<UIKit::UIViewController>& presenter);
    bool addVideoFromData(const std::optional<Foundation::Data>& bytes, const std::string& name,
                          const std::shared_ptr<UIKit::UIViewController>& presenter);

protected:
    using SiblingHandOff::SiblingHandOff;
};

} // namespace Share
