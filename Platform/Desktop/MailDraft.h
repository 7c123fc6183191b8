#pragma once

#include <string>
#include <vector>

namespace Desktop {

// The one way mail leaves the application: a draft handed to the desktop's mail program through
// xdg-email, with the subject, the body, each recipient and each attachment as arguments of their
// own (never through a shell). The composer and the share sheet both send through it, so they give
// the same answer to whether mail can be sent.
struct MailDraft {
    std::string subject;
    std::string body; // plain text
    std::vector<std::string> recipients;
    std::vector<std::string> attachments; // paths

    // Whether this desktop has a program for mailto links that xdg-email can start.
    static bool canSend();

    // The program and arguments that hand the draft over. A recipient that could pass for an
    // option (it begins with "-") is left out.
    std::vector<std::string> arguments() const;
    // Starts the mail program with the draft; false (and one line in the log) when there is none
    // or it cannot be started, and then `problem`, when given, gets what to tell the user.
    bool send(std::string* problem = nullptr) const;

    // What the user is told when no program takes mailto links.
    static constexpr const char* noMailProgramText = "No mail program is set up on this computer";
};

} // namespace Desktop
