/*
 * Turns a subject, recipients and body into a mail draft and passes it on once, when the
 * controller's view first appears. The setters only store values; draft() reads them at hand-over,
 * so they must be set before the controller is presented. An HTML body is reduced by a small
 * one-pass scanner. The delegate hears the outcome later, from the main queue.
 */
#include "UIKit/Sharing/MFMailComposeViewController.h"

#include "Desktop/MailDraft.h"
#include "Foundation/DispatchQueue.h"
#include "UIKit/Drawing/UIColor.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace UIKit {

namespace {

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The tag's name, lower case, without "/" or attributes.
std::string tagName(const std::string& tag) {
    // Skipping leading slashes and spaces gives "/p" and "p" the same name, and "br/" ends at its
    // slash as "br". A comment such as "!-- x" yields an empty name.
    std::size_t at = tag.find_first_not_of("/ ");
    if (at == std::string::npos)
        return {};
    std::size_t end = at;
    while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end])))
        ++end;
    return lowercase(tag.substr(at, end - at));
}

} // namespace

bool MFMailComposeViewController::canSendMail() {
    return Desktop::MailDraft::canSend();
}

void MFMailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    bodyIsHTML_ = isHTML;
}

// The conversion happens on each call, so body_ keeps the HTML as it was set. The last field, the
// attachments, stays empty.
Desktop::MailDraft MFMailComposeViewController::draft() const {
    return {subject_, bodyIsHTML_ ? plainTextFromHTML(body_) : body_, recipients_, {}};
}

std::string MFMailComposeViewController::plainTextFromHTML(const std::string& html) {
    static const std::pair<const char*, const char*> references[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
    std::string text;
    text.reserve(html.size());
    std::size_t at = 0;
    // One pass from left to right, in which each round moves past a tag, a reference or a single
    // character. For example "a<br>b</p>" becomes "a", newline, "b", newline.
    while (at < html.size()) {
        const char c = html[at];
        if (c == '<') {
            const std::size_t close = html.find('>', at);
            // A "<" with no ">" after it is not a tag, so the rest is copied as it stands,
            // references included.
            if (close == std::string::npos) {
                text.append(html, at, std::string::npos);
                break;
            }
            const std::string name = tagName(html.substr(at + 1, close - at - 1));
            const bool closing = html.compare(at + 1, 1, "/") == 0;
            if (name == "br" || (closing && (name == "p" || name == "div" || name == "li")))
                text += '\n';
            at = close + 1;
            continue;
        }
        if (c == '&') {
            bool decoded = false;
            for (const auto& [reference, character] : references) {
                // Stepping over the whole reference keeps its result from being decoded again:
                // "&amp;lt;" gives "&lt;", not "<". An unknown reference falls through and is
                // copied character by character.
                if (html.compare(at, std::char_traits<char>::length(reference), reference) == 0) {
                    text += character;
                    at += std::char_traits<char>::length(reference);
                    decoded = true;
                    break;
                }
            }
            if (decoded)
                continue;
        }
        text += c;
        ++at;
    }
    return text;
}

void MFMailComposeViewController::loadView() {
    UIViewController::loadView();
    view().setBackgroundColor(UIColor::clearColor());
}

void MFMailComposeViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    if (handedOver_)
        return;
    // Set before sending and kept even when that fails, so appearing again never starts a second
    // draft.
    handedOver_ = true;
    std::string problem;
    const bool started = draft().send(&problem);
    std::optional<std::string> error;
    if (!started)
        error = problem;
    // The block holds only a weak pointer, so a controller released before it runs is not called
    // back. This needs a controller owned by a shared_ptr.
    const std::weak_ptr<UIViewController> weak = shared_from_this();
    Foundation::DispatchQueue::main().async([weak, started, error] {
        auto self = std::static_pointer_cast<MFMailComposeViewController>(weak.lock());
        if (self && self->mailComposeDelegate)
            self->mailComposeDelegate->mailComposeControllerDidFinish(
                *self, started ? MFMailComposeResult::saved : MFMailComposeResult::failed, error);
    });
}

} // namespace UIKit
