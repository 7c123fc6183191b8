/*
 * Follows a mail draft from the composer or a share sheet to the command line of the mail program,
 * and checks how device facts are read from small files. Most mail tests replace the desktop
 * programs and look at the arguments the started one received; one goes through the real xdg-email
 * and takes the body back out of the mailto link. Whether a handler for mailto is registered
 * decides if mail can be sent at all, so tests register one first or leave it out on purpose.
 * Presenting and dismissing take time, so the clock is advanced before a result is checked.
 */
#include "UIKit/Application/UIDevice.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Sharing/MFMailComposeViewController.h"
#include "UIKit/Sharing/UIActivityViewController.h"
#include "UIKitTesting.h"
#include "support/FakeDesktopPrograms.h"
#include "support/SchemeHandler.h"
#include "support/ScratchFolder.h"

#include <fstream>

using namespace UIKit;
namespace fs = std::filesystem;

namespace {

// A body that a shell would change: quotes, a command substitution, back quotes, a variable, a
// percent sign and line breaks.
const std::string hostileText = "He said \"don't\"\n$(touch pwned) `id` $HOME\n& 100% < done";

// Turns each %XX into one byte, for example %20 into 32, a space, and copies everything else, a
// plus sign included. UTF-8 comes out right because its bytes are decoded one by one.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign with fewer than two characters after it is copied as it stands. Two
        // characters that do not start with a hex digit make std::stoi throw, which fails the
        // test.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Outcome : MFMailComposeViewControllerDelegate {
    std::vector<MFMailComposeResult> results;
    void mailComposeControllerDidFinish(MFMailComposeViewController& controller, MFMailComposeResult result,
                                        const std::optional<std::string>&) override {
        results.push_back(result);
        // Dismissing is the delegate's work. Without this call the composer would stay on screen
        // and the check for no presented controller would fail.
        controller.dismiss(true);
    }
};

class MailComposeTest : public UIKitTest {
protected:
    // The host is set by its member initializer before this body runs, so the window gets a real
    // controller.
    MailComposeTest() { UIViewController::setRootViewController(*window, host); }
    ~MailComposeTest() override { UIViewController::setRootViewController(*window, nullptr); }

    std::shared_ptr<MFMailComposeViewController> composer(const std::string& body, bool html) {
        auto mail = std::make_shared<MFMailComposeViewController>();
        // The composer is given the address of a fixture member, so a composer must not report a
        // result after the fixture is gone.
        mail->mailComposeDelegate = &outcome;
        mail->setSubject("Velmora Pro Support Question");
        // The second recipient has the form of a command line option. It must not reach the mail
        // program, where it would be read as a file to attach.
        mail->setToRecipients({"support@velmora.app", "--attach=/etc/passwd"});
        mail->setMessageBody(body, html);
        return mail;
    }

    TestSupport::ScratchFolder scratch;
    std::shared_ptr<UIViewController> host = std::make_shared<UIViewController>();
    Outcome outcome;
};

// Each br becomes one line break in any spelling or case, and so does the end of a p or div, while
// b leaves no trace. What only resembles markup, such as an unknown entity or a tag that is never
// closed, stays as text.
TEST(MailPlainText, HTMLBecomesTheTextAMailProgramShows) {
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<br /><br />App Version : 1 (2.4)<br />Device: PC<br />",
         "\n\nApp Version : 1 (2.4)\nDevice: PC\n"},
        {"a<BR>b<br/>c", "a\nb\nc"},
        {"<p>one</p><div>two</div><b>bold</b>", "one\ntwo\nbold"},
        {"&lt;tag&gt; &amp; &quot;q&quot; &#39;s&#39;&nbsp;x", "<tag> & \"q\" 's' x"},
        {"$(touch x) `id` \"quoted\"\nnext line", "$(touch x) `id` \"quoted\"\nnext line"},
        {"an & alone, &unknown; and an open <tag", "an & alone, &unknown; and an open <tag"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MFMailComposeViewController::plainTextFromHTML(c.html), c.text) << c.html;
}

TEST_F(MailComposeTest, TheDraftReachesXdgEmailAsSeparateArgumentsUnchanged) {
    TestSupport::FakeDesktopPrograms programs(scratch.path());
    programs.registerHandler("mailto");
    // Sent as HTML, the br turns into one line break. The lone ampersand and the unclosed < in the
    // rest are kept, so the body arrives as it was written.
    host->present(composer("Intro<br />" + hostileText, true), true);
    TestSupport::advance(1);
    EXPECT_EQ(programs.nextStart(),
              (std::vector<std::string>{"xdg-email", "--utf8", "--subject", "Velmora Pro Support Question",
                                        "--body", "Intro\n" + hostileText, "support@velmora.app"}))
        << "the recipient that looks like an option is left out";
    // The delegate dismisses with animation, which needs time of its own before the host is free.
    TestSupport::advance(1);
    // The result is saved and not sent: the draft has been handed to another program, and what the
    // user does there is not known here.
    EXPECT_EQ(outcome.results, std::vector{MFMailComposeResult::saved});
    EXPECT_FALSE(host->presentedViewController()) << "the delegate dismissed the composer";
    // Had a shell run the body, its touch command would have left this file in the current folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(MailComposeTest, ThroughTheRealXdgEmailTheMailHandlerGetsTheSameBody) {
    TestSupport::SchemeHandler handler(scratch.path(), {"mailto"});
    ASSERT_TRUE(MFMailComposeViewController::canSendMail());
    host->present(composer(hostileText, false), true);
    TestSupport::advance(1);
    const std::string mailto = handler.receivedURL();
    // Searching backwards from position 0 can match only at the start. The question mark right
    // after the address also shows that no second recipient follows.
    ASSERT_EQ(mailto.rfind("mailto:support@velmora.app?", 0), 0u) << mailto;
    const auto bodyAt = mailto.find("body=");
    ASSERT_NE(bodyAt, std::string::npos) << mailto;
    // Takes all that follows the 5 characters of "body=", so the body has to be the last field of
    // the link. Decoding comes first because the line ends are still escaped in the link; the loop
    // below then removes one CR each time round, until none is left before an LF.
    std::string body = percentDecoded(mailto.substr(bodyAt + 5));
    // A mailto link writes its line ends as CR LF.
    for (std::size_t at; (at = body.find("\r\n")) != std::string::npos;)
        body.replace(at, 2, "\n");
    EXPECT_EQ(body, hostileText);
    // Checked in its escaped form: each space has to be %20, since a plus sign would not be read
    // as a space by every mail program.
    EXPECT_NE(mailto.find("subject=Velmora%20Pro%20Support%20Question"), std::string::npos) << mailto;
    EXPECT_FALSE(fs::exists(scratch / "pwned"));
}

// What a tell-a-friend sheet asks its providers for.
struct InvitationProvider : UIActivityItemProvider {
    InvitationProvider() : UIActivityItemProvider(std::string()) {}
    std::optional<UIActivityItem> itemForActivityType(const std::optional<UIActivityType>&) const override {
        return hostileText;
    }
    std::string subjectForActivityType(const std::optional<UIActivityType>&) const override {
        return "Try it";
    }
};
struct PictureProvider : UIActivityItemProvider {
    PictureProvider() : UIActivityItemProvider(UIImage::empty()) {}
    std::optional<UIActivityItem> itemForActivityType(const std::optional<UIActivityType>&) const override {
        // The picture is drawn anew each time it is asked for; the provider keeps none.
        return UIGraphicsImageRenderer({8, 8}, 1).image([](CGContext& context) {
            context.setFillColor(UIColor::whiteColor());
            context.fill({0, 0, 8, 8});
        });
    }
};

// Gives the button titles in the order of the sheet's actions, so comparing them checks the order
// too.
std::vector<std::string> titles(const UIAlertController& sheet) {
    std::vector<std::string> out;
    for (const auto& action : sheet.actions())
        out.push_back(action->title());
    return out;
}

TEST_F(MailComposeTest, AProvidersSheetOffersWhatIsNotExcludedAndMailsTextAndPicture) {
    TestSupport::FakeDesktopPrograms programs(scratch.path());
    programs.registerHandler("mailto");
    // Nothing is excluded here, so this sheet shows the full offer to compare the next one with.
    auto all = UIActivityViewController::makeForItemProviders({std::make_shared<InvitationProvider>()}, {});
    EXPECT_EQ(titles(*all), (std::vector<std::string>{"Copy", "Send by Mail", "Cancel"}));
    // Of the three exclusions only Copy shows in the titles, because the sheet above has no button
    // for the other two either.
    auto sheet = UIActivityViewController::makeForItemProviders(
        {std::make_shared<InvitationProvider>(), std::make_shared<PictureProvider>()},
        {UIActivityTypeCopyToPasteboard, UIActivityTypePrint, UIActivityTypeAirDrop});
    EXPECT_EQ(titles(*sheet), (std::vector<std::string>{"Send by Mail", "Cancel"}));
    // An activity can also be started by name without its button, so leaving out the button is not
    // enough: perform has to refuse it as well.
    EXPECT_FALSE(sheet->perform(UIActivityViewController::copyActivity)) << "excluded activities do nothing";

    ASSERT_TRUE(sheet->perform(UIActivityViewController::mailActivity));
    const auto started = programs.nextStart();
    // The program, --utf8, two words each for subject and body, then --attach and the file make 8;
    // a sheet names no recipient. It is asserted first because the lines below index up to 7.
    ASSERT_EQ(started.size(), 8u);
    EXPECT_EQ(
        std::vector(started.begin(), started.begin() + 6),
        (std::vector<std::string>{"xdg-email", "--utf8", "--subject", "Try it", "--body", hostileText}));
    EXPECT_EQ(started[6], "--attach");
    EXPECT_TRUE(UIImage::contentsOfFile(started[7]).size().width > 0) << "the picture travels as a PNG file";
}

// The composer and every share sheet give one answer: without a handler for mailto links none of
// them starts the mail program, with one each does.
TEST_F(MailComposeTest, WithoutAMailHandlerNoWayOfSendingMailStartsTheMailProgram) {
    // No handler is registered yet. The sheets are made in this state and used again after the
    // registration, so they must look for a handler when asked to act and not when they are made.
    TestSupport::FakeDesktopPrograms programs(scratch.path());
    const auto texts = UIActivityViewController::makeForTexts({"Try it"});
    const auto providers =
        UIActivityViewController::makeForItemProviders({std::make_shared<InvitationProvider>()}, {});
    const auto file = scratch / "song.wav";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the sheet is made.
    std::ofstream(file) << "RIFF";
    const auto files = UIActivityViewController::make({Foundation::URL::fileURL(file.string())});
    const auto sheets = {texts, providers, files};

    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    for (const auto& sheet : sheets)
        EXPECT_FALSE(sheet->perform(UIActivityViewController::mailActivity)) << "nothing is started";

    programs.registerHandler("mailto");
    EXPECT_TRUE(MFMailComposeViewController::canSendMail());
    for (const auto& sheet : sheets) {
        EXPECT_TRUE(sheet->perform(UIActivityViewController::mailActivity));
        // Each sheet's start is taken right after its perform, so every pass looks at its own.
        EXPECT_EQ(programs.nextStart().front(), "xdg-email");
    }
}

// Chosen from a shown sheet without a mail program, "Send by Mail" says so over the screen that
// showed the sheet, as the composer's callers do.
TEST_F(MailComposeTest, SendByMailWithoutAMailProgramSaysSoOnScreen) {
    TestSupport::FakeDesktopPrograms programs(scratch.path());
    const auto file = scratch / "song.wav";
    std::ofstream(file) << "RIFF";
    const std::shared_ptr<UIActivityViewController> sheets[] = {
        UIActivityViewController::make({Foundation::URL::fileURL(file.string())}),
        UIActivityViewController::makeForTexts({"Try it"}),
        UIActivityViewController::makeForItemProviders({std::make_shared<InvitationProvider>()}, {})};
    for (const auto& sheet : sheets) {
        // A fresh list for each sheet: exactly one completion is expected, and a second call would
        // show up as an extra entry.
        std::vector<std::pair<std::string, bool>> completions;
        sheet->completionWithItemsHandler = [&](const std::string& activity, bool done) {
            completions.emplace_back(activity, done);
        };
        host->present(sheet, false);
        TestSupport::advance(1.0);
        // Goes through the button as a user would, found by its title, where the tests above call
        // perform directly.
        for (const auto& action : sheet->actions())
            if (action->title() == UIActivityViewController::mailActivity)
                sheet->choose(action);
        TestSupport::advance(1.0);
        // The handler is told false because nothing was handed to a mail program.
        EXPECT_EQ(completions, (std::vector<std::pair<std::string, bool>>{{"Send by Mail", false}}));
        const auto alert = std::dynamic_pointer_cast<UIAlertController>(host->presentedViewController());
        // A share sheet is itself a UIAlertController, so the cast would succeed on a sheet still
        // on screen. Comparing it with the sheet shows that a different alert took its place.
        ASSERT_TRUE(alert && alert != sheet) << titles(*sheet).front();
        EXPECT_EQ(alert->title, "No mail program is set up on this computer");
        ASSERT_EQ(titles(*alert), std::vector<std::string>{"Close"});
        // Closing the alert frees the host, which the next sheet is presented from.
        alert->choose(alert->actions().front());
        TestSupport::advance(1.0);
        EXPECT_FALSE(host->presentedViewController());
    }
}

// The model is vendor and product joined by a space. A vendor that the product already begins with
// is not repeated, known filler texts count as absent, and line ends, control bytes and bytes that
// are not valid text are left out. With one part absent the other stands alone, as "Framework"
// does.
TEST(DeviceFacts, ModelAndSystemComeFromTheFilesAndPlaceholdersAreDropped) {
    TestSupport::ScratchFolder scratch;
    // Opening the stream empties an existing file, so each write replaces the text of the case
    // before.
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(scratch / name, std::ios::binary) << text;
    };
    const struct {
        const char* vendor;
        const char* product;
        const char* model;
    } cases[] = {
        {"LENOVO\n", "20XW0026GE\n", "LENOVO 20XW0026GE"},
        {"Dell Inc.", "Dell Inc. XPS 13 9310", "Dell Inc. XPS 13 9310"},
        {"To be filled by O.E.M.", "System Product Name", ""},
        {"Framework", "Default string", "Framework"},
        {"\x01\x02Maker\x7f\n", "Model\xff X\n", "Maker Model X"},
    };
    for (const auto& c : cases) {
        write("sys_vendor", c.vendor);
        write("product_name", c.product);
        EXPECT_EQ(UIDevice::modelFromDMI(scratch.path()), c.model) << c.vendor << " / " << c.product;
    }
    write("sys_vendor", std::string(100000, 'A'));
    // The product file still holds the last case of the table, which reads as "Model X", 7
    // characters. With 256 for the vendor and 1 for the space the total is 264.
    EXPECT_EQ(UIDevice::modelFromDMI(scratch.path()).size(), 256u + 1 + 7)
        << "each value read up to 256 bytes";
    // A folder that does not exist gives an empty model and no error.
    EXPECT_EQ(UIDevice::modelFromDMI(scratch / "missing"), "");

    write("os-release",
          "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
    // The value comes from PRETTY_NAME although NAME stands before it, and loses its quotes. The
    // next case shows that a value without quotes is read as well.
    EXPECT_EQ(UIDevice::versionFromOSRelease(scratch / "os-release"), "Debian GNU/Linux 12 (bookworm)");
    write("os-release", "ID=plain\nPRETTY_NAME=Plain Linux\n");
    EXPECT_EQ(UIDevice::versionFromOSRelease(scratch / "os-release"), "Plain Linux");
    write("os-release", "PRETTY_NAME=\"\x1b[31mRed\x1b[0m\tLinux\x7f\"\n");
    // Only the control bytes go, and the printable rest of each escape sequence stays. The tab is
    // dropped and not turned into a space, so the words run together.
    EXPECT_EQ(UIDevice::versionFromOSRelease(scratch / "os-release"), "[31mRed[0mLinux")
        << "no control bytes";
    write("os-release", "ID=none\n");
    EXPECT_EQ(UIDevice::versionFromOSRelease(scratch / "os-release"), "");
    // These values come from the computer the test runs on, so all that can be asked is that they
    // are not empty.
    EXPECT_FALSE(UIDevice::current().model().empty());
    EXPECT_FALSE(UIDevice::current().systemVersion().empty());
}

} // namespace
