/*
 * Drives the transcription screen as a user would, with a loopback server playing the backend, and
 * checks the labels, alerts, overlays, files and requests that result. The fixture gives each test
 * a new window, screen and server, and an environment variable leads the screen's requests to that
 * server. Tests script the replies before the tap that starts a job, pump the main queue until a
 * reply has been handled, and call advance() to get past polls, fades and overlays. A view that
 * fades out is checked as hidden only after such an advance.
 */
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Transcription/OVTranscriptionGenerator.h"
#include "OVBasePackage/Transcription/OVTranscriptionScene.h"
#include "OVBasePackage/Transcription/OVTranscriptionViewController.h"
#include "OVBasePackage/UI/Overlays/OVProgressOverlayView.h"
#include "OVBasePackage/UI/Overlays/OverlayElements.h"
#include "Services/HTTPClient.h"
#include "Services/LoopbackServer.h"
#include "Services/MainQueuePump.h"
#include "Services/StoreReview.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "UIKit/Sharing/DesktopClipboard.h"
#include "UIKit/Sharing/UIActivityViewController.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using TestSupport::advance;
using TestSupport::LoopbackServer;
using TestSupport::runUntilIdle;
using namespace UIKit;
using namespace OVBasePackage;

namespace {

const std::string spokenText =
    "Welcome back to the studio. Today we master the new single: first the low end, then the vocal "
    "presence, and finally the loudness for streaming.";

// Whether a label in `view`'s tree shows `text`.
bool showsText(const UIView& view, const std::string& text) {
    // Hidden views are searched as well, unlike in shownButton(), so a match means that the label
    // is in the tree, not that it can be seen.
    if (const auto* label = dynamic_cast<const UILabel*>(&view); label && label->text() == text)
        return true;
    for (const auto& child : view.subviews())
        if (showsText(*child, text))
            return true;
    return false;
}

// The shown button titled `title` in `view`'s tree, if any.
UIButton* shownButton(UIView& view, const std::string& title) {
    // Hiding a view hides all that is inside it, so the search stops here: a button in a hidden
    // card isn't found even if its own hidden flag is off.
    if (view.isHidden())
        return nullptr;
    if (auto* button = dynamic_cast<UIButton*>(&view); button && button->currentTitle() == title)
        return button;
    for (const auto& child : view.subviews())
        if (auto* found = shownButton(*child, title))
            return found;
    return nullptr;
}

// The screen is the window's root here, with audio file, key and profile filled in. Tests that
// need it presented by another controller put their own root in its place.
class TranscriptionScreenTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_BACKEND_URL", server.address().c_str(), 1);
        // Set before the window takes the screen and lays it out, because the default language is
        // chosen from it: "de" gives German. The screen object itself, a member, has been built by
        // this time, so the choice can't be made in its constructor.
        setenv("LANG", "de_DE.UTF-8", 1);
        audio = Foundation::URL::fileURL((scratch / "mix.wav").string());
        Foundation::FileManager::defaultManager().writeAtomically(audio.path(), std::string("RIFF----WAVE"));
        screen->transcriptionURL = audio;
        screen->appId = "velmora_pro";
        screen->ovBackendKey = "key-1";
        screen->profileId = "P1";
        // The channels are byte values scaled to 0..1, so 50 becomes about 0.196. With a plain 255
        // the division would be one of integers and give 0.
        screen->buttonColor = UIColor(50 / 255.0, 123 / 255.0, 246 / 255.0);
        UIViewController::setRootViewController(*window, screen);
        window->layoutIfNeeded();
    }

    void TearDown() override {
        // Closing stops a job that a test left running, and the idle run then works off what is
        // queued while server and window still exist. Some tests have closed the screen
        // themselves, so closeTapped() has to bear a second call.
        screen->closeTapped();
        runUntilIdle();
        unsetenv("VELMORA_BACKEND_URL");
        unsetenv("LANG");
    }

    size_t statusRequests() const {
        // Counts what the server has received, which can be ahead of what the screen has handled:
        // a poll counts here while its reply is still on the way.
        size_t count = 0;
        for (const auto& request : server.requests())
            count += request.path == "/transcribe/status";
        return count;
    }

    // Handles replies until `done` holds.
    void pumpUntil(const std::function<bool()>& done) { ASSERT_TRUE(TestSupport::pumpMainQueueUntil(done)); }

    // Null when nothing is presented and also when something else is, such as the share sheet, so
    // a null alone doesn't mean that the screen is uncovered.
    std::shared_ptr<UIAlertController> alert() const {
        return std::dynamic_pointer_cast<UIAlertController>(screen->presentedViewController());
    }

    bool resultShown() const { return !screen->resultContainer->isHidden(); }
    // The completion overlay's text and the line under it, "" when none is shown.
    std::string completionText() const {
        // Looked up anew on each call, since an overlay found earlier may be gone after the next
        // advance().
        const auto overlay = OverlayElements::find(screen->view());
        return overlay.box && overlay.completionText ? overlay.completionText->text() : "";
    }
    // Also "" when an overlay is up that has no second line.
    std::string completionSubText() const {
        const auto overlay = OverlayElements::find(screen->view());
        return overlay.box && overlay.completionSubText ? overlay.completionSubText->text() : "";
    }
    bool startShown() const { return !screen->introStartContainer->isHidden(); }

    // Members are destroyed in reverse order, so the runtime outlives the screen, the window and
    // the server, and the scratch folder outlives the screen that reads its audio file.
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    LoopbackServer server;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 420, 640});
    std::shared_ptr<OVTranscriptionViewController> screen = std::make_shared<OVTranscriptionViewController>();
    Foundation::URL audio;
};

} // namespace

TEST_F(TranscriptionScreenTest, AFinishedJobShowsItsTextInTheResultArea) {
    // The job takes three requests: the upload, which yields the task id, a first poll answered
    // with "processing" and a second one that brings the text.
    server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t1"}})"}});
    server.script("/transcribe/status",
                  {{200, R"({"data":{"status":"processing"}})"},
                   {200, R"({"data":{"status":"complete","text":")" + spokenText + R"("}})"}});
    EXPECT_EQ(screen->titleLabel->text(), "Transcription Service");
    EXPECT_EQ(screen->languageButton->currentTitle(), "German");
    EXPECT_TRUE(startShown());
    EXPECT_FALSE(resultShown());

    screen->transcribeTapped();
    // Nothing has been pumped since the tap, so these checks see what the tap does by itself
    // before any reply: the card is up and 0.1 reads as "10%".
    EXPECT_DOUBLE_EQ(screen->progress(), 0.1);
    EXPECT_FALSE(screen->progressView->isHidden());
    EXPECT_TRUE(showsText(*screen->progressView, "Preparing Transcription"));
    EXPECT_TRUE(showsText(*screen->progressView, "10%"));
    // Lets the card finish fading in, so that the picture shows it in full.
    advance(OVProgressOverlayView::fadeDuration);
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "transcription-working.png", 2));

    // The first status reply says "processing"; the next poll, five seconds on, finds the text.
    pumpUntil([&] { return statusRequests() == 1; });
    // Each pass gives replies a short while to arrive and then moves the clock on by a second, so
    // the poll due after five seconds is reached in about five passes. A pass without a result is
    // normal, hence the ignored return value; the limit of 30 ends the loop if the text never
    // comes.
    for (int second = 0; second < 30 && !resultShown(); ++second) {
        TestSupport::pumpMainQueueUntil([&] { return resultShown(); }, 0.2);
        advance(1);
    }
    ASSERT_TRUE(resultShown());
    // Exactly two: a third would mean that polling goes faster than expected or continues after
    // the text has come.
    EXPECT_EQ(statusRequests(), 2u);
    // The replies carry no figure for progress, so the screen itself moves the bar beyond 0.1. It
    // may not pass 0.99.
    EXPECT_GT(screen->progress(), 0.1);
    EXPECT_LE(screen->progress(), 0.99);
    // The card fades out after the result is shown, so it counts as hidden only after this.
    advance(1);

    EXPECT_FALSE(startShown());
    EXPECT_TRUE(screen->progressView->isHidden());
    EXPECT_EQ(screen->transcriptionText->text(), spokenText);
    EXPECT_FALSE(alert());
    // The upload is the first request of a job; the polls come after it.
    const auto upload = server.requests().front();
    EXPECT_EQ(upload.query, "app_id=velmora_pro&profile_id=P1&language=de");
    EXPECT_EQ(upload.header("Authorization"), "Bearer key-1");

    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "transcription-finished.png", 2));
}

TEST_F(TranscriptionScreenTest, TheDeviceLanguageChoosesTheDefault) {
    // The language part decides and the region doesn't: fr_CA gives French. A language without a
    // match, such as sv, falls back to Global English.
    const std::vector<std::pair<const char*, const char*>> cases = {{"de_DE.UTF-8", "German"},
                                                                    {"fr_CA", "French"},
                                                                    {"sv_SE.UTF-8", "Global English"},
                                                                    {"en_GB", "Global English"},
                                                                    {"", "Global English"}};
    for (const auto& [locale, label] : cases) {
        SCOPED_TRACE(locale);
        setenv("LANG", locale, 1);
        // The fixture's screen settled on German in SetUp(), so each locale needs a new one whose
        // view is loaded after LANG has been changed.
        auto fresh = std::make_shared<OVTranscriptionViewController>();
        fresh->loadViewIfNeeded();
        EXPECT_EQ(fresh->languageButton->currentTitle(), label);
        // Stops the test before the next line reads through an empty optional.
        ASSERT_TRUE(fresh->selectedLanguage);
        EXPECT_EQ(fresh->selectedLanguage->label, label);
    }
}

TEST_F(TranscriptionScreenTest, FailuresAreShownAndTheStartAreaReturns) {
    struct Case {
        const char* label;
        std::string statusReply;
        std::string message;
    };
    // Both replies come with HTTP status 200; the failure is told by the "status" in the body. The
    // service's own message is shown if there is one, otherwise a general sentence.
    const std::vector<Case> cases = {
        {"service message", R"({"data":{"status":"error","error":"Audio too short"}})", "Audio too short"},
        {"no message", R"({"data":{"status":"error","error":""}})",
         "The transcription service could not transcribe the recording."},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        // Both passes use the same screen, so the second also shows that a new job can be started
        // after a failed one.
        server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t2"}})"}});
        server.script("/transcribe/status", {{200, item.statusReply}});
        screen->transcribeTapped();
        pumpUntil([&] { return alert() != nullptr; });
        EXPECT_EQ(alert()->title, "Transcription Failed");
        EXPECT_EQ(alert()->message(), item.message);
        // The start area is back while the alert is still up, without waiting for it to be
        // answered.
        EXPECT_TRUE(startShown());
        EXPECT_FALSE(resultShown());
        advance(1);
        EXPECT_TRUE(screen->progressView->isHidden());
        alert()->choose(alert()->actions().front());
        advance(1);
        // An alert left over from this pass would satisfy the next pass's wait at once, before its
        // own job had failed.
        ASSERT_FALSE(alert());
    }
}

TEST_F(TranscriptionScreenTest, WithoutAFileNothingIsSent) {
    screen->transcriptionURL.reset();
    screen->transcribeTapped();
    // The alert is there without any pumping, so the missing file is noticed in the tap itself.
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title, "No Audio File");
    EXPECT_EQ(alert()->message(), "Couldn't find your audio file. Please try again.");
    EXPECT_TRUE(screen->progressView->isHidden());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TranscriptionScreenTest, CopyAndShareHandOnTheShownText) {
    // The recorded rating requests are shared by the whole process, so they are cleared for the
    // counts below to belong to this test alone.
    Services::SKStoreReviewController::resetRequests();
    // Copy, share and save take their text from this label, so setting it replaces a whole job.
    screen->transcriptionText->setText("first take");
    screen->copyTapped();
    EXPECT_EQ(UIPasteboard::general().string(), "first take");
    EXPECT_EQ(DesktopClipboard::text(), "first take") << "what other programs paste";
    EXPECT_EQ(completionText(), "Transcription was Copied!");
    advance(2);
    EXPECT_EQ(completionText(), "") << "the overlay has gone";

    screen->shareTapped();
    auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->actions().front()->title(), UIActivityViewController::copyActivity)
        << "a text, not a file, is shared";
    sheet->choose(sheet->actions().back()); // Cancel
    advance(1);
    EXPECT_EQ(completionText(), "") << "a cancelled share shows nothing";
    EXPECT_TRUE(Services::SKStoreReviewController::requests().empty()) << "and asks for no rating";

    // The clipboard still holds "first take" from the copy above; another text makes sure that the
    // check below sees what the share wrote.
    screen->transcriptionText->setText("second take");
    screen->shareTapped();
    sheet = std::dynamic_pointer_cast<UIActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    sheet->choose(sheet->actions().front());
    // Long enough for the sheet to close and the overlay to appear, but well short of the two
    // seconds after which the overlay is expected to be gone.
    advance(0.5);
    EXPECT_EQ(DesktopClipboard::text(), "second take");
    EXPECT_EQ(completionText(), "Transcription was Shared!");
    // Works off what is still pending, so that the rating request is counted even if it comes only
    // after the overlay.
    runUntilIdle();
    ASSERT_EQ(Services::SKStoreReviewController::requests().size(), 1u);
    EXPECT_EQ(Services::SKStoreReviewController::requests()[0].scene, window.get());
}

TEST_F(TranscriptionScreenTest, SavingHandsTheTextFileToTheExportPicker) {
    const auto exports = scratch / "Exports";
    std::filesystem::create_directories(exports);
    std::vector<FileDialogRequest> requests;
    FileDialogAnswer answer = {exports};
    // Answers the file dialogs in the user's place and records each request. `answer` is captured
    // by reference, so changing it later changes what the next dialog returns: a folder is a
    // choice, an empty list a cancel.
    FileDialogs::setResponder([&](const FileDialogRequest& request) {
        requests.push_back(request);
        return answer;
    });
    const auto file = OVTranscriptionViewController::savedFileURL();
    EXPECT_EQ(file.lastPathComponent(), "transcription.txt");
    Services::SKStoreReviewController::resetRequests();

    screen->transcriptionText->setText("first take");
    screen->saveTapped();
    // The file is written by the tap itself, before the clock moves on and the dialog is answered.
    EXPECT_EQ(TestSupport::fileBytes(file.path()), "first take");
    advance(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, FileDialogRequest::Mode::chooseSaveFolder);
    EXPECT_EQ(TestSupport::fileBytes((exports / "transcription.txt").string()), "first take");
    EXPECT_EQ(completionText(), "Your File is Saved!");
    EXPECT_EQ(completionSubText(), "transcription.txt in Exports");
    advance(2);
    EXPECT_EQ(Services::SKStoreReviewController::requests().size(), 1u) << "a rating is asked for";

    // Saving again replaces the file handed to the picker, never the one saved in the folder
    // before; a cancelled picker shows nothing.
    screen->transcriptionText->setText("second, longer take");
    screen->saveTapped();
    advance(1);
    EXPECT_EQ(TestSupport::fileBytes(file.path()), "second, longer take");
    EXPECT_EQ(TestSupport::fileBytes((exports / "transcription.txt").string()), "first take");
    // The name is taken in the chosen folder, so the copy gets a number before its extension and
    // the earlier file keeps its content.
    EXPECT_EQ(TestSupport::fileBytes((exports / "transcription (2).txt").string()), "second, longer take");
    EXPECT_EQ(completionSubText(), "transcription (2).txt in Exports");
    advance(2);
    answer = {};
    screen->saveTapped();
    advance(1);
    EXPECT_EQ(completionText(), "");
    EXPECT_FALSE(screen->presentedViewController());

    // A picker that comes back with no location at all is reported.
    UIDocumentPickerViewController picker(std::vector{file}, true);
    // The empty answer above was a cancel and raised no alert, so the empty list is handed
    // straight to the method that receives the picked files.
    screen->didPickDocuments(picker, {});
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title, "Document Picker Selection Failed");
    EXPECT_EQ(alert()->message(), "No URLS were returned from the document picker");
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0]->style(), UIAlertActionStyle::cancel);
    // The responder refers to local variables of this test, so it has to be removed before they go
    // out of scope.
    FileDialogs::setResponder(nullptr);
}

TEST_F(TranscriptionScreenTest, TheLanguagePickerChoosesTheLanguageSent) {
    const auto& picker = *screen->languagePicker;
    EXPECT_TRUE(picker.isHidden());
    EXPECT_TRUE(screen->languageToolbar->isHidden());
    EXPECT_TRUE(screen->languageBlocker->isHidden());
    ASSERT_EQ(picker.numberOfRows(0), 20);
    // Rows and `languages` share their index, which is why row 9 below can be checked against
    // languages[9].
    EXPECT_EQ(screen->languages[static_cast<size_t>(picker.selectedRow(0))].label, "German");

    screen->languageButton->sendActions(UIControlEventTouchUpInside);
    EXPECT_FALSE(picker.isHidden());
    EXPECT_FALSE(screen->languageToolbar->isHidden());
    EXPECT_FALSE(screen->languageBlocker->isHidden());
    // The picker has only just been shown; its rows need their final place before a tap is aimed
    // at one of them.
    window->layoutIfNeeded();
    const std::string hindi = screen->languages[9].label;
    EXPECT_EQ(hindi, "Hindi");
    // rectForRow() answers in the picker's own coordinates while the tap is given in the window's,
    // hence the conversion.
    window->tap(picker.convertPointToView(picker.rectForRow(9, 0).center(), window.get()));
    advance(1);
    // The button follows the chosen row before Done has been tapped; Done then puts the picker and
    // its blocker away.
    EXPECT_EQ(screen->languageButton->currentTitle(), "Hindi");
    EXPECT_EQ(screen->doneButton->currentTitle(), "Done");
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "transcription-language.png", 2));
    const auto& done = *screen->doneButton;
    window->tap(done.convertPointToView(done.bounds().center(), window.get()));
    EXPECT_TRUE(picker.isHidden());
    EXPECT_TRUE(screen->languageBlocker->isHidden());

    // A reply without a task id ends the job in an alert, so no status reply has to be scripted,
    // and by then the upload with its query has been received.
    server.script("/transcribe/generate", {{200, R"({"status":409})"}});
    screen->transcribeTapped();
    pumpUntil([&] { return alert() != nullptr; });
    // "hi" belongs to Hindi; without the choice made above it would be the fixture's "de".
    EXPECT_EQ(server.requests().front().query, "app_id=velmora_pro&profile_id=P1&language=hi");
}

TEST_F(TranscriptionScreenTest, EscapeClosesTheLanguagePickerAndThenTheScreen) {
    auto presenter = std::make_shared<UIViewController>();
    // Replaces the root set in SetUp(): the screen has to be presented by another controller for
    // its closing to show. Presenting without animation has it in place at once.
    UIViewController::setRootViewController(*window, presenter);
    presenter->present(screen, false);
    const UIKeyPress escape{UIKeyInput::escape, "\x1b", 0};
    screen->languageButton->sendActions(UIControlEventTouchUpInside);
    ASSERT_FALSE(screen->languagePicker->isHidden());
    // While the picker is open it takes the key for itself, and the screen stays presented. Only
    // the second Escape reaches the screen, whose dismissal then needs time to run.
    EXPECT_TRUE(window->sendKey(escape));
    EXPECT_TRUE(screen->languagePicker->isHidden());
    EXPECT_TRUE(screen->languageBlocker->isHidden());
    EXPECT_EQ(presenter->presentedViewController(), screen);
    EXPECT_TRUE(window->sendKey(escape));
    advance(1);
    EXPECT_FALSE(presenter->presentedViewController());
}

TEST_F(TranscriptionScreenTest, OtherScreensPresentItFromThePackageStoryboard) {
    auto host = std::make_shared<UIViewController>();
    auto otherWindow = std::make_shared<UIWindow>(CGRect{0, 0, 420, 640});
    UIViewController::setRootViewController(*otherWindow, host);
    // The text colour and the profile are left out here; the checks below expect the first to keep
    // its default and the second to stay empty.
    presentTranscription(*host, "velmora_pro", "key-2", audio, UIColor::redColor());
    advance(1);
    auto shown = std::dynamic_pointer_cast<OVTranscriptionViewController>(host->presentedViewController());
    ASSERT_TRUE(shown);
    // The identifier tells that the screen was built from the storyboard; the other properties
    // show what the call itself filled in.
    EXPECT_EQ(shown->storyboardIdentifier(), "TranscriptionVC");
    EXPECT_EQ(shown->modalPresentationStyle, UIModalPresentationStyle::overCurrentContext);
    EXPECT_EQ(shown->modalTransitionStyle, UIModalTransitionStyle::crossDissolve);
    EXPECT_EQ(shown->appId, "velmora_pro");
    EXPECT_EQ(shown->ovBackendKey, "key-2");
    ASSERT_TRUE(shown->transcriptionURL);
    EXPECT_EQ(shown->transcriptionURL->path(), audio.path());
    // The colour passed in has arrived at the button itself, not only in the screen's property.
    EXPECT_EQ(shown->saveButton->backgroundColor().red(), 1);
    EXPECT_EQ(shown->buttonTextColor.red(), 1) << "a colour not given stays as it was";
    EXPECT_TRUE(shown->profileId.empty());
    shown->closeTapped();
    advance(1);
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(TranscriptionScreenTest, ClosingMidJobSendsNoFurtherRequest) {
    server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t3"}})"}});
    server.script("/transcribe/status", {{200, R"({"data":{"status":"processing"}})"}});
    screen->transcribeTapped();
    pumpUntil([&] { return statusRequests() == 1; });
    screen->closeTapped();
    // The pending status reply arrives and is dropped; no poll follows.
    bool probed = false;
    // A request of the test's own, sent after the close through the shared client. Waiting for its
    // reply keeps the main queue handling replies, which gives the late status reply its chance to
    // come in.
    Services::HTTPRequest probe;
    probe.url = server.address() + "/probe";
    Services::HTTPClient::shared().send(probe, [&](Services::HTTPReply) { probed = true; });
    pumpUntil([&] { return probed; });
    // Sixty seconds would hold twelve polls at five seconds each, so a timer that survived the
    // close would show in the count.
    advance(60);
    runUntilIdle();
    EXPECT_EQ(statusRequests(), 1u);
    EXPECT_FALSE(resultShown());
}

// The progress card's Cancel, clicked or as Escape, stops a job in its upload or while it polls:
// the start area comes back without an alert, the request on its way is dropped and nothing more
// is sent, however long the job's limits would have let it go on.
TEST_F(TranscriptionScreenTest, TheCardsCancelStopsTheUploadOrThePollingAndBringsTheStartBack) {
    for (const bool polling : {false, true}) {
        SCOPED_TRACE(polling ? "polling, Escape" : "uploading, a click");
        // A server for each pass starts the request count at 0. The screen was loaded with the
        // fixture's address, yet its requests arrive here, so the variable has to be read again
        // after loading.
        TestSupport::LoopbackServer backend;
        setenv("VELMORA_BACKEND_URL", backend.address().c_str(), 1);
        backend.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t4"}})"}});
        backend.script("/transcribe/status", {{200, R"({"data":{"status":"processing"}})"}});
        // Without an answer to the upload the job can't move on to polling, so the cancel is
        // certain to fall within the upload.
        if (!polling)
            backend.holdRequestsTo("/transcribe/generate");
        screen->transcribeTapped();
        advance(OVProgressOverlayView::fadeDuration);
        // One request is the upload alone, two are the upload and the first poll: the job has then
        // reached the stage that this pass is about.
        pumpUntil([&] { return backend.requestCount() == (polling ? 2u : 1u); });
        window->layoutIfNeeded();
        UIButton* cancel = shownButton(*screen->progressView, "Cancel");
        ASSERT_NE(cancel, nullptr) << "the card offers a Cancel while the job runs";
        // Escape is sent to the window and has to find its way to the card, while the click is
        // aimed at the middle of the button, with nullptr as the target view standing for the
        // window's coordinates.
        if (polling)
            EXPECT_TRUE(window->sendKey({UIKeyInput::escape, "", UIKeyModifierNone}));
        else
            window->tap(cancel->convertRectToView(cancel->bounds(), nullptr).center());
        advance(OVProgressOverlayView::fadeDuration);
        EXPECT_TRUE(screen->progressView->isHidden());
        EXPECT_TRUE(startShown());
        EXPECT_FALSE(alert());

        // The held upload is answered only now, after the cancel, so its task id arrives late and
        // must not start any polling.
        backend.releaseHeldRequests();
        // Goes a minute past the upload's time limit, so that a timeout still running would raise
        // its alert and a poll still planned would be sent.
        advance(OVTranscriptionGenerator::uploadTimeoutInterval + 60);
        runUntilIdle();
        EXPECT_EQ(backend.requestCount(), polling ? 2u : 1u) << "nothing is sent after the cancel";
        EXPECT_FALSE(alert());
        EXPECT_FALSE(resultShown());
        EXPECT_TRUE(startShown());
    }
}
