#pragma once

#include "Foundation/Data.h"
#include "Foundation/URL.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {
class UIAlertController;
}

namespace Share {

// What tells the audio exchange with the outside AudioShare app from the video one: the pasteboard
// type, the URLs, and every text the user may be shown.
struct ExchangeKind {
    std::string itemType;                      // the type of the items sent: "public.audio", "public.movie"
    std::vector<std::string> requestItemTypes; // the types whose items the import request looks for
    std::string sendURLFormat;                 // "%@" stands for the escaped name
    std::string requestURLFormat;              // "%@" stands for the callback scheme
    std::string pastedURLSuffix;               // after the callback scheme: "://PastedAudio"
    std::string callbackSchemeSuffix;          // ".audioshare"
    std::string installTitle;
    std::string sendInstallMessage;
    std::string noBytesMessage;
    std::string pastedMessage;
    std::string notPastedMessage;
    std::string requestInstallText; // follows the pasted or not-pasted message
    std::string missingSchemeMessage;
};

// The exchange with the outside AudioShare or VideoShare app that AudioShare and VideoShare share,
// on the main thread: bytes go onto the general pasteboard in 5 MiB items (as every sibling
// hand-off), then the other app is opened; when it is not installed, the user is told the file
// can be pasted and offered the app's web page. Alerts go on the top-most presented screen of the
// application's window. What each receives, and where, is its own.
class PasteboardExchange {
public:
    const ExchangeKind& kind() const { return kind_; }

    // Sends the file to the other app under `name`; true when the app was asked to open it.
    // Without the app, the user learns that the file can be pasted and may open its web page.
    bool addSoundFromURL(const Foundation::URL& url, const std::string& name) const;
    bool addSoundFromPath(const std::string& path, const std::string& name) const;
    bool addSoundFromData(const std::optional<Foundation::Data>& bytes, const std::string& name) const;
    // Asks the other app to send audio back to this application's callback scheme.
    bool initiateSoundImport() const;
    std::string escapeString(const std::string& text) const;

    // This application's own scheme for the exchange: the first URL scheme of the information
    // property list that ends in the kind's suffix.
    std::optional<std::string> findCallbackScheme() const;

    static bool fileIsMIDI(const std::string& path);
    // The extension that a received file's content calls for ("wav", "mp3", "mid" …), or nothing.
    static std::optional<std::string> findFileType(const std::string& path);

    // The other app's web page: the setting "OVSiblingWebPages" → "AudioShare", else our own page.
    static Foundation::URL downloadPage();
    // Presents the alert on the top-most screen presented from the root of the application's window;
    // without a window the alert is dropped with a log line.
    static void showAlertController(const std::shared_ptr<UIKit::UIAlertController>& alert);
    static void openURL(const Foundation::URL& url);

    PasteboardExchange(const PasteboardExchange&) = delete;
    PasteboardExchange& operator=(const PasteboardExchange&) = delete;

protected:
    explicit PasteboardExchange(ExchangeKind kind) : kind_(std::move(kind)) {}
    ~PasteboardExchange() = default;

private:
    void showInstallAlert(const std::string& message) const;
    std::shared_ptr<UIKit::UIAlertController> alert(const std::string& title,
                                                    const std::string& message) const;

    ExchangeKind kind_;
};

// Writes the pieces one after another into a new file at `path` (never through a link); false, with
// nothing left behind, when any write fails.
bool writeJoinedPieces(const std::string& path, const std::vector<Foundation::Data>& pieces);

} // namespace Share
