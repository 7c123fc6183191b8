/*
 * Hands a draft to the desktop's mail tool by building one argument list and starting it as a
 * separate program; send asks canSend first, so a missing mail handler gets its own message.
 */
#include "Desktop/MailDraft.h"

#include "Desktop/ExternalProgram.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <cctype>

namespace Desktop {

bool MailDraft::canSend() {
    const auto handler = ExternalProgram::run({"xdg-mime", "query", "default", "x-scheme-handler/mailto"});
    if (!handler || handler->status != 0)
        return false;
    // The query can succeed and print nothing when no handler is set, so only output with a
    // non-blank character counts.
    return std::any_of(handler->output.begin(), handler->output.end(),
                       [](unsigned char c) { return !std::isspace(c); });
}

std::vector<std::string> MailDraft::arguments() const {
    std::vector<std::string> command{"xdg-email", "--utf8"};
    if (!subject.empty())
        command.insert(command.end(), {"--subject", subject});
    if (!body.empty())
        command.insert(command.end(), {"--body", body});
    for (const auto& attachment : attachments)
        command.insert(command.end(), {"--attach", attachment});
    // Recipients stand bare, with no flag before them, so a leading "-" would be read as an
    // option; empty ones are dropped too.
    for (const auto& recipient : recipients)
        if (!recipient.empty() && recipient.front() != '-')
            command.push_back(recipient);
    return command;
}

bool MailDraft::send(std::string* problem) const {
    const auto fail = [problem](const char* line, const char* text) {
        Foundation::NSLog(line);
        if (problem)
            *problem = text;
        return false;
    };
    if (!canSend())
        return fail("No mail program is set up for mailto links: the mail is not sent", noMailProgramText);
    if (!ExternalProgram::start(arguments()))
        return fail("The mail program could not be started", "The mail program could not be started");
    return true;
}

} // namespace Desktop
