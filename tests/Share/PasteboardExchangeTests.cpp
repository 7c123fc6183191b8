/*
 * Hands audio and video over through the general pasteboard and custom URL schemes, in both
 * directions, and checks what the user is told. Sending writes the bytes to the pasteboard and
 * then opens a URL carrying the escaped name; receiving reads the pasteboard when such a URL
 * arrives and passes the result on. A SchemeHandler stands for the installed app: the schemes it
 * is given decide whether a hand-off is answered or an alert appears. Alerts show up only after
 * the clock is advanced, so each test does that before it looks for one. The pasteboard, the share
 * objects and the application are shared, so later steps see what earlier ones left.
 */
#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Share/AudioShare.h"
#include "Share/VideoShare.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "UIKit/Views/UIWindow.h"
#include "support/SchemeHandler.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace Share;

namespace {

using Foundation::Data;
using TestSupport::SchemeHandler;
using UIKit::UIAlertController;
namespace fs = std::filesystem;

// Begins with a blank line because it is appended directly to the first sentence of several
// alerts, which the tests compare as one whole string.
const std::string installText =
    "\n\nInstall AudioShare for easy storage and management of all your soundfiles, "
    "and more copy/paste functionality. You can get it from its web page.";

Data readFile(const fs::path& path) {
    // Binary mode keeps the bytes exact. A file that cannot be opened gives empty data, not an
    // error, so comparing two missing files would succeed.
    std::ifstream in(path, std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The application's window shows a screen that presents another: alerts belong on the front one.
class PasteboardExchangeTest : public ::testing::Test {
protected:
    // The delegate gets its window before it becomes the application's delegate, and the root is
    // in the window before it presents the front screen. That presentation is not animated, so a
    // test can start without advancing the clock first.
    PasteboardExchangeTest() {
        delegate->window = window;
        UIKit::UIApplication::shared().delegate = delegate;
        UIKit::UIViewController::setRootViewController(*window, root);
        root->present(front, false);
    }
    // The application object outlives the test, so it must not keep this test's delegate, and
    // through it the window, for the next one.
    ~PasteboardExchangeTest() override { UIKit::UIApplication::shared().delegate = nullptr; }

    // Null when the front screen presents nothing or presents something other than an alert. The
    // callers that dereference it therefore assert it first.
    std::shared_ptr<UIAlertController> alert() const {
        return std::dynamic_pointer_cast<UIAlertController>(front->presentedViewController());
    }
    std::vector<std::string> actionTitles() const {
        std::vector<std::string> titles;
        for (const auto& action : alert()->actions())
            titles.push_back(action->title());
        return titles;
    }
    // Chooses the first action, which is Cancel or the sole OK. The second that follows lets the
    // alert go away, so that the next one found is new.
    void closeAlert() {
        alert()->choose(alert()->actions().front());
        TestSupport::advance(1);
    }
    fs::path song(const std::string& name, const std::string& bytes) const {
        const auto path = scratch / name;
        // The stream is a temporary, destroyed at the end of this statement, so the bytes are
        // flushed and the file is closed before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Declared first, so it is built before the folder, window and controllers below and destroyed
    // after them.
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::shared_ptr<UIKit::UIApplicationDelegate> delegate = std::make_shared<UIKit::UIApplicationDelegate>();
    std::shared_ptr<UIKit::UIWindow> window =
        std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, 400, 600});
    std::shared_ptr<UIKit::UIViewController> root = std::make_shared<UIKit::UIViewController>();
    std::shared_ptr<UIKit::UIViewController> front = std::make_shared<UIKit::UIViewController>();
};

TEST_F(PasteboardExchangeTest, AudioGoesToTheInstalledAudioShareAppThroughThePasteboard) {
    SchemeHandler handler(scratch.path(), {"audiosharecmd"});
    // The file name and the name passed with it differ on purpose: the URL below must carry the
    // given name, with its space as %20, and not the name on disk.
    const auto file = song("take.wav", "RIFF and some audio");
    EXPECT_TRUE(
        AudioShare::sharedInstance().addSoundFromURL(Foundation::URL::fileURL(file.string()), "My Take.wav"));
    EXPECT_EQ(handler.receivedURL(), "audiosharecmd://addFromPaste?My%20Take.wav");
    // Comparing with a vector of one element checks the number of items as well as the bytes: a
    // short file travels as a single item.
    EXPECT_EQ(UIKit::UIPasteboard::general().dataForPasteboardType("public.audio"),
              std::vector<Data>{readFile(file)});
    EXPECT_FALSE(alert());
}

TEST_F(PasteboardExchangeTest, WithoutTheAppTheFrontScreenSaysTheAudioCanBePastedAndOffersItsPage) {
    SchemeHandler handler(scratch.path(), {"https"});
    EXPECT_FALSE(
        AudioShare::sharedInstance().addSoundFromPath(song("take.wav", "RIFF").string(), "take.wav"));
    TestSupport::advance(1);
    ASSERT_TRUE(alert()) << "on the screen in front, not on the window's root";
    EXPECT_EQ(alert()->title, "AudioShare");
    EXPECT_EQ(alert()->message(),
              "Audio was copied to pasteboard and can now be pasted in other apps." + installText);
    EXPECT_EQ(actionTitles(), (std::vector<std::string>{"Cancel", "OK"}));
    EXPECT_EQ(UIKit::UIPasteboard::general().dataForPasteboardType("public.audio").size(), 1u);
    // Index 1 is OK, as the titles above show. Choosing it is what opens the web page, which the
    // handler for https then records.
    alert()->choose(alert()->actions()[1]);
    TestSupport::advance(1);
    EXPECT_EQ(handler.receivedURL(), "https://velmora.app/apps/audioshare");
}

TEST_F(PasteboardExchangeTest, AMissingFileOrNoBytesIsSaidAndSendsNothing) {
    // A marker text: if either failing call wrote to the pasteboard, the last check of this test
    // would no longer find it.
    ASSERT_TRUE(UIKit::UIPasteboard::general().setString("kept"));
    EXPECT_FALSE(AudioShare::sharedInstance().addSoundFromPath((scratch / "gone.wav").string(), "gone.wav"));
    TestSupport::advance(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title, "Sorry");
    EXPECT_EQ(alert()->message(), "The file does not exist!");
    EXPECT_EQ(actionTitles(), std::vector<std::string>{"OK"});
    closeAlert();

    // Missing bytes take another path than a missing file and get their own message. Empty data
    // would be a different case from nullopt.
    EXPECT_FALSE(AudioShare::sharedInstance().addSoundFromData(std::nullopt, "none.wav"));
    TestSupport::advance(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "Something went wrong. Could not export audio!");
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "kept");
}

TEST_F(PasteboardExchangeTest, TheImportRequestAsksTheAppOrTakesWhatThePasteboardHolds) {
    {
        // The inner block ends this handler before the next one is made, so the second half runs
        // without anything answering the import scheme.
        SchemeHandler handler(scratch.path(), {"audioshare.import"});
        EXPECT_TRUE(AudioShare::sharedInstance().initiateSoundImport());
        EXPECT_EQ(handler.receivedURL(), "audioshare.import://velmora-pro.audioshare");
    }
    // Without the app: audio on the pasteboard is taken through the application's own scheme.
    SchemeHandler own(scratch.path(), {"velmora-pro.audioshare"});
    ASSERT_TRUE(
        UIKit::UIPasteboard::general().setItems({{{"public.audio", Foundation::dataFromString("RIFF")}}}));
    EXPECT_TRUE(AudioShare::sharedInstance().initiateSoundImport());
    EXPECT_EQ(own.receivedURL(), "velmora-pro.audioshare://PastedAudio");
    TestSupport::advance(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "Audio was pasted from pasteboard." + installText);
    closeAlert();

    // Setting a text replaces the audio item from the step before, so the same request now has
    // nothing to take and answers false.
    ASSERT_TRUE(UIKit::UIPasteboard::general().setString("no audio"));
    EXPECT_FALSE(AudioShare::sharedInstance().initiateSoundImport());
    TestSupport::advance(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "No audio in pasteboard." + installText);
}

TEST_F(PasteboardExchangeTest, VideoIsReceivedAloneInItsOwnFolderUnderItsDecodedName) {
    auto& video = VideoShare::sharedInstance();
    const auto folder = fs::path(VideoShare::receivedFilesFolder());
    std::vector<Foundation::URL> received;
    // Feeds one URL to the receiving side and returns its answer. Every accepted URL is appended
    // to the same list, so a wrongly accepted one would show in the count at the end.
    const auto offer = [&](const std::string& text) {
        return video.checkPendingImport(*Foundation::URL::fromString(text),
                                        [&](const Foundation::URL& url) { received.push_back(url); });
    };
    ASSERT_TRUE(
        UIKit::UIPasteboard::general().setItems({{{"public.movie", Foundation::dataFromString("moov")}},
                                                 {{"public.movie", Foundation::dataFromString("mdat")}}}));
    // The name arrives percent-encoded and is decoded for the file: My%20Clip.mp4 becomes "My
    // Clip.mp4". The two pasteboard items are joined in order, giving moov followed by mdat.
    ASSERT_TRUE(offer("framora://addFromPaste?My%20Clip.mp4"));
    ASSERT_EQ(received, std::vector{Foundation::URL::fileURL((folder / "My Clip.mp4").string())});
    EXPECT_EQ(readFile(received[0].path()), Foundation::dataFromString("moovmdat"));

    // The next import leaves only its own file; a name without extension becomes a movie.
    ASSERT_TRUE(offer("lumvane://addFromPaste?clip"));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], Foundation::URL::fileURL((folder / "clip.mov").string()));
    EXPECT_FALSE(fs::exists(folder / "My Clip.mp4"));

    // Each of these breaks one condition while a movie is still on the pasteboard. The first name
    // decodes to "x.mp4/..", which is a path and not a plain file name; the second has another
    // command than addFromPaste; the third has a scheme that is not accepted.
    for (const char* declined :
         {"framora://addFromPaste?x.mp4%2F..", "framora://import?x.mp4", "sibling://addFromPaste?x.mp4"})
        EXPECT_FALSE(offer(declined)) << declined;
    // The URL used next is well formed, so only the kind of the pasteboard item can be the reason
    // for declining it.
    ASSERT_TRUE(
        UIKit::UIPasteboard::general().setItems({{{"public.audio", Foundation::dataFromString("RIFF")}}}));
    EXPECT_FALSE(offer("framora://addFromPaste?x.mp4")) << "audio is not a movie";
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(PasteboardExchangeTest, VideoRequestsNeedACallbackSchemeTheApplicationDoesNotDeclare) {
    // With no callback scheme to be found, the request stops at an alert and answers false, since
    // the other app would have no URL to come back to.
    EXPECT_EQ(VideoShare::sharedInstance().findCallbackScheme(), std::nullopt);
    EXPECT_FALSE(VideoShare::sharedInstance().initiateSoundImport());
    TestSupport::advance(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title, "Missing callback URL");
    EXPECT_EQ(alert()->message(),
              "Hello developer. This app does not expose the needed appname.videoshare:// callback URL!");
}

} // namespace
