#pragma once

#include "Desktop/MailDraft.h"
#include "UIKit/Controllers/UIViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace UIKit {

class MFMailComposeViewController;

enum class MFMailComposeResult { cancelled, saved, sent, failed };

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    // The draft is with the mail program (saved) or could not be handed to it (failed, with why).
    virtual void mailComposeControllerDidFinish(MFMailComposeViewController& controller,
                                                MFMailComposeResult result,
                                                const std::optional<std::string>& error) = 0;
};

// A mail draft handed to the desktop's mail program as a MailDraft. The mail program cannot
// take HTML from the command line, so an HTML body goes as its plain text. The draft is handed
// over once the controller has appeared; its delegate then learns the outcome.
class MFMailComposeViewController : public UIViewController {
public:
    // Whether this desktop has a program for mailto links that xdg-email can start.
    static bool canSendMail();

    MFMailComposeViewControllerDelegate* mailComposeDelegate = nullptr;

    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setToRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
    void setMessageBody(std::string body, bool isHTML);
    const std::string& subject() const { return subject_; }
    const std::vector<std::string>& toRecipients() const { return recipients_; }
    const std::string& messageBody() const { return body_; }
    bool isBodyHTML() const { return bodyIsHTML_; }

    // What is handed to the mail program (an HTML body as its plain text).
    Desktop::MailDraft draft() const;
    // The text of an HTML fragment: line breaks for <br> and the ends of paragraphs and blocks,
    // other tags dropped, the common character references decoded; everything else unchanged.
    static std::string plainTextFromHTML(const std::string& html);

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    std::string subject_;
    std::vector<std::string> recipients_;
    std::string body_;
    bool bodyIsHTML_ = false;
    bool handedOver_ = false;
};

} // namespace UIKit
