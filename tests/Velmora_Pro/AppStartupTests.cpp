#include "Foundation/AppFolders.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Config/OVConfig.h"
#include "OVBasePackage/Transcription/OVTranscriptionGenerator.h"
#include "OVBasePackage/Transcription/OVTranscriptionViewController.h"
#include "Services/LoopbackServer.h"
#include "Services/MainQueuePump.h"
#include "Share/AudioShare.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UINavigationController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Events/WindowEvents.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "Velmora_Pro/App/AppDelegate.h"
#include "Velmora_Pro/App/LaunchViewController.h"
#include "Velmora_Pro/App/MainStoryboard.h"
#include "Velmora_Pro/Export/ExportWork.h"
#include "Velmora_Pro/MainScreen/MainScreenStyle.h"
#include "support/PlainWave.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>

using namespace OVBasePackage;
using namespace VelmoraPro;

using Foundation::URL;
using UIKit::UIViewController;
namespace fs = std::filesystem;

namespace {

// Stands in for the main screen: keeps what it is handed, and what its first appearance found.
class StandInMainScreen : public UIViewController {
public:
    std::vector<URL> handedOver;
    // The latest file handed over before the first viewDidAppear(). It stays empty when the file
    // comes later, which lets a test tell the two orders apart.
    std::optional<URL> takenAtFirstAppearance;
    bool appeared = false;
    void viewDidAppear(bool) override {
        if (!appeared && !handedOver.empty())
            takenAtFirstAppearance = handedOver.back();
        // Set even when nothing was waiting, so a later appearance cannot fill
        // takenAtFirstAppearance.
        appeared = true;
    }
};

// Stands in for the onboarding container; `finish()` presents the main screen as the onboarding does.
class StandInOnboarding : public UIViewController {
public:
    // The main screen is presented by the onboarding itself and so ends up two levels above the
    // launch screen, where mainScreen() also looks. The presentation is animated: callers advance
    // the clock by transitionDuration before they expect it to have appeared.
    void finish() {
        present(UIKit::UIStoryboard::named(MainStoryboard::name)
                    ->instantiateViewController(MainStoryboard::mainScene),
                true);
    }
};

// Holds one delegate with its log and scratch folder, and finds the screens by walking up from the
// launch screen through what is presented. launch() comes first: the lookups use the delegate's
// window, and question() and choose() also need a main screen to be there.
class AppStartup : public ::testing::Test {
protected:
    AppStartup() {
        UIKit::UIStoryboard::reset();
        // The first three functions make a main screen, recognise one and hand it a file; the last
        // makes the onboarding. The delegate thus works with StandInMainScreen without knowing the
        // type.
        MainStoryboard::registerScenes(
            {[] { return std::make_shared<StandInMainScreen>(); },
             [](const UIViewController& c) { return dynamic_cast<const StandInMainScreen*>(&c) != nullptr; },
             [](UIViewController& c, const URL& url) {
                 // The cast has no check of its own. It holds because StandInMainScreen is the
                 // type the two functions above make and recognise.
                 static_cast<StandInMainScreen&>(c).handedOver.push_back(url);
             }},
            [] { return std::make_shared<StandInOnboarding>(); });
        UIKit::UIApplication::shared().delegate = delegate;
        // The sink writes to `log` through `this`, so it must not outlive the fixture; the
        // destructor takes it out again.
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    ~AppStartup() override {
        // A destructor's body runs before the members are destroyed, so the sink is gone while
        // `log` still exists, and a line written during the later teardown cannot reach a dead
        // vector.
        Foundation::setLogSink(nullptr);
        UIKit::UIApplication::shared().delegate = nullptr;
        UIKit::UIStoryboard::reset();
    }

    void launch(bool onboardingShown) {
        // Written before the delegate starts, because the launch screen chooses between onboarding
        // and main screen by this setting.
        OVConfig::setDidShowIntro(onboardingShown);
        ASSERT_TRUE(delegate->didFinishLaunching(UIKit::UIApplication::shared(), {}));
        ASSERT_TRUE(delegate->window);
        // Lets the first segue finish, so the screen it leads to is in place when launch()
        // returns. A test of what happens during that segue has to start the delegate itself.
        TestSupport::advance(UIViewController::transitionDuration);
    }
    std::shared_ptr<UIViewController> launchScreen() const {
        return UIViewController::rootViewController(*delegate->window);
    }
    std::shared_ptr<StandInMainScreen> mainScreen() const {
        // Looks in two places: straight above the launch screen, as after a launch with the
        // onboarding already shown, and above the onboarding once that has finished. While the
        // onboarding stands alone the answer is null.
        auto presented = launchScreen()->presentedViewController();
        if (auto main = std::dynamic_pointer_cast<StandInMainScreen>(presented))
            return main;
        return presented ? std::dynamic_pointer_cast<StandInMainScreen>(presented->presentedViewController())
                         : nullptr;
    }
    std::shared_ptr<StandInOnboarding> onboarding() const {
        return std::dynamic_pointer_cast<StandInOnboarding>(launchScreen()->presentedViewController());
    }
    // A short recording: a tenth of a second of a 16-bit mono WAV.
    URL song(const std::string& name = "Song.wav") const {
        // 800 samples at 8000 a second make the tenth of a second. A second call with the same
        // name writes to the same path.
        TestSupport::writePlainWave(scratch / name, 1, 8000, 800);
        return URL::fileURL((scratch / name).string());
    }
    bool open(const URL& url) { return delegate->openURL(UIKit::UIApplication::shared(), url); }
    // The question over the main screen, if one is asked.
    std::shared_ptr<UIKit::UIAlertController> question() const {
        // The main screen is used without a check, so a test must have one before it asks for the
        // question.
        return std::dynamic_pointer_cast<UIKit::UIAlertController>(mainScreen()->presentedViewController());
    }
    // Answers the question with its action `title`; the question goes.
    void choose(const std::string& title) {
        for (const auto& action : question()->actions())
            if (action->title() == title)
                question()->choose(action);
        // The question leaves with a transition. Without this wait, question() could still find
        // the answered one.
        TestSupport::advance(UIViewController::transitionDuration);
    }
    // The place where the private copy of an opened file is expected. The URL is put together from
    // the name alone, whether or not the file is there.
    static URL importCache(const std::string& name) {
        return URL::fileURL((Foundation::libraryFolder() / "Caches/ImportCache" / name).string());
    }

    // Declared first, so it is built before the other members and destroyed after them: the
    // delegate and its window live wholly inside the runtime.
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::vector<std::string> log;
};

TEST_F(AppStartup, LaunchScreenRoutesByWhetherTheOnboardingWasShown) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        // Each round gets a new delegate, so the second launch starts without the first one's
        // window. The fixture and the application have to be given the same object, as launch()
        // uses one and shared code the other.
        UIKit::UIApplication::shared().delegate = delegate = std::make_shared<AppDelegate>();
        launch(shown);
        ASSERT_TRUE(std::dynamic_pointer_cast<LaunchViewController>(launchScreen()));
        // The two checks together demand that exactly one of the screens is shown in either round.
        EXPECT_EQ(onboarding() != nullptr, !shown);
        EXPECT_EQ(mainScreen() != nullptr, shown);
    }
}

TEST_F(AppStartup, TheMainScreenFillsTheWindowAtEverySizeDownToTheWindowsMinimum) {
    launch(true);
    auto& window = *delegate->window;
    ASSERT_TRUE(mainScreen());
    const struct {
        UIKit::CGSize asked, taken;
    } cases[] = {{{1500, 900}, {1500, 900}},
                 {{800, 600}, {800, 600}},
                 {{400, 300}, MainScreenStyle::minimumWindowSize},
                 {{1280, 800}, {1280, 800}}};
    // The third size is below the minimum and has to be raised to it; the fourth shows that the
    // window follows the asked size again afterwards. The main screen's view is compared with the
    // bounds actually taken, not with the size asked for.
    for (const auto& c : cases) {
        window.setFrame({{0, 0}, c.asked});
        window.layoutIfNeeded();
        EXPECT_EQ(window.bounds().size, c.taken);
        EXPECT_EQ(mainScreen()->view().frame(), window.bounds()) << c.asked.width << "x" << c.asked.height;
    }
}

TEST_F(AppStartup, LaunchEmptiesTheTemporaryFolderAndTheBadgeIsClearedOnEveryReturn) {
    auto& application = UIKit::UIApplication::shared();
    const auto leftOver = fs::path(Foundation::NSTemporaryDirectory()) / "render.wav";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the launch.
    std::ofstream(leftOver) << "old";
    application.applicationIconBadgeNumber = 3;
    launch(true);
    EXPECT_FALSE(fs::exists(leftOver));
    EXPECT_EQ(application.applicationIconBadgeNumber, 0);

    application.becomeActive();
    application.enterBackground(); // the window minimised …
    // The badge is set while the application is in the background, so the zero below must come
    // from the return and not from the launch.
    application.applicationIconBadgeNumber = 2;
    application.becomeActive(); // … and restored
    EXPECT_EQ(application.applicationIconBadgeNumber, 0);
}

TEST_F(AppStartup, LaunchEmptiesTheImportCachesAndRemovesWhatUnfinishedWritesLeftKeepingTheWorkCopy) {
    const auto write = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    };
    const fs::path caches = Foundation::cachesFolder(), documents = Foundation::documentsFolder(),
                   settings = Foundation::applicationSettingsFolder();
    // In the two import folders ordinary names go as well. In the work, settings and documents
    // folders it is the unfinished or temporary files that go, such as .Song.wav.partial-Ab12Cd,
    // while Song.wav beside it stays.
    const std::vector<fs::path> removed = {caches / "ImportCache/Opened Song.wav",
                                           caches / "ImportCache/Dropped.mp3",
                                           caches / "Import/Converted.m4a",
                                           caches / "workfolder/.Song.wav.partial-Ab12Cd",
                                           caches / "workfolder/.incoming/Next Song.wav",
                                           settings / ".defaults.json.partial-Xy34Zw",
                                           documents / ".Velmora.m4v.partial",
                                           documents / "velmora_temp_mute_video.m4v"};
    // ".hidden notes" is here because a leading dot alone must not mark a file as a leftover: the
    // documents folder belongs to the user.
    const std::vector<fs::path> kept = {caches / "workfolder/Song.wav", documents / "Velmora.m4v",
                                        documents / "My Song.mp3", documents / ".hidden notes"};
    for (const auto& path : removed)
        write(path);
    for (const auto& path : kept)
        write(path);
    launch(true);
    for (const auto& path : removed)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(AppStartup, AFolderThatCannotBeUsedIsSaidOnceInTheWindowAndTheLaunchGoesOn) {
    const fs::path users = scratch / "user's folder";
    fs::create_directories(users);
    const fs::path cache = Foundation::cachesFolder() / "ImportCache";
    // The link cannot be created while something exists at that path, so the folder goes first.
    fs::remove_all(cache);
    // The cache path now leads into a folder of the user's. Following the link would let the
    // application write or delete there, so it has to treat the folder as unusable instead.
    fs::create_directory_symlink(users, cache);
    launch(true);
    // Ten steps of 0.2 give the alert two seconds to come up over the main screen, which itself
    // has to arrive first.
    for (int i = 0; i < 10; ++i)
        TestSupport::advance(0.2);
    ASSERT_TRUE(mainScreen());
    auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(mainScreen()->presentedViewController());
    ASSERT_TRUE(alert) << "said over the main screen";
    EXPECT_EQ(alert->title, "Some folders cannot be used");
    EXPECT_EQ(alert->message(), "Files cannot be opened: the cache folder cannot be used.");
    // rfind() with position 0 can match at the start of the line alone, so this counts the lines
    // that begin with the prefix.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.rfind("Folder problem: ", 0) == 0; }),
              1);
    EXPECT_FALSE(open(song()));
    // Neither the launch nor the refused file wrote anything through the link.
    EXPECT_TRUE(fs::is_empty(users));
}

// Every bar button the application shows, in a navigation bar or a picker's toolbar, gets its title
// font from the launch.
TEST_F(AppStartup, LaunchGivesEveryBarButtonItsTitleFont) {
    auto& appearance = UIKit::UIBarButtonItem::appearance();
    // The appearance is shared by the whole process. Cleared here, it can hold a font afterwards
    // only if this launch sets one; it is cleared again at the end for the tests that follow.
    appearance = {};
    launch(true);
    const auto expected = UIKit::UIFont::namedOrSystem("AvenirNext-Medium", 16);
    ASSERT_TRUE(appearance.normalTitleFont);
    EXPECT_EQ(*appearance.normalTitleFont, expected);

    UIKit::UINavigationItem item;
    auto done = std::make_shared<UIKit::UIBarButtonItem>();
    done->title = "Done";
    // Neither the done style nor the button itself names a font, so what the bar shows comes from
    // the shared appearance.
    done->style = UIKit::UIBarButtonItemStyle::done;
    item.rightBarButtonItems.push_back(done);
    UIKit::UINavigationBar bar;
    bar.show(item, "Back", [] {});
    ASSERT_EQ(bar.buttons().size(), 2u); // the back button and "Done"
    for (const auto& button : bar.buttons())
        EXPECT_EQ(button->titleLabel().font(), expected) << button->currentTitle();

    // A second way to show a bar button, a screen with a button of its own, has to pick up the
    // same font.
    auto transcription = std::make_shared<OVTranscriptionViewController>();
    transcription->loadViewIfNeeded();
    EXPECT_EQ(transcription->doneButton->titleLabel().font(), expected);
    appearance = {};
}

// From the launch on, whatever asks for the dark text colour gets the application's.
TEST_F(AppStartup, LaunchMakesThePalettesDarkTextTheDarkTextColour) {
    // Black is set first, so that the colour found afterwards cannot be left over from an earlier
    // launch.
    UIKit::UIColor::setDarkTextColor(UIKit::UIColor::blackColor());
    launch(true);
    const UIKit::UIColor dark = UIKit::UIColor::darkTextColor();
    // The components are fractions: 148 / 255 is about 0.58, and multiplying by 255 and rounding
    // gives 148 again without tripping over floating-point error.
    EXPECT_EQ(std::lround(dark.red() * 255), 0);
    EXPECT_EQ(std::lround(dark.green() * 255), 148);
    EXPECT_EQ(std::lround(dark.blue() * 255), 184);
    EXPECT_EQ(dark.alpha(), 1.0);
}

TEST_F(AppStartup, OpenedFileIsCopiedAndHandedOverNoSoonerThanAFifthOfASecond) {
    launch(true);
    const auto original = song();
    ASSERT_TRUE(open(original));
    const auto copy = importCache("Song.wav");
    // The copy is there as soon as open() returns; the wait concerns the hand-over alone. The
    // original may therefore change or vanish in the meantime.
    EXPECT_TRUE(fs::exists(copy.path()));
    EXPECT_NE(std::find(log.begin(), log.end(), "Incoming url sandboxed: " + copy.absoluteString()),
              log.end());

    // 0.19 and then 0.01 seconds bracket the limit of 0.2: nothing has come just before it, and
    // the file is there on reaching it.
    TestSupport::advance(0.19);
    EXPECT_TRUE(mainScreen()->handedOver.empty());
    TestSupport::advance(0.01);
    EXPECT_EQ(mainScreen()->handedOver, std::vector<URL>{copy}) << "the private copy, not the original";
}

TEST_F(AppStartup, HandOverDismissesWhatTheMainScreenPresents) {
    launch(true);
    auto editor = std::make_shared<UIViewController>();
    // Presented without animation, so the editor is in place at once and the hand-over meets a
    // main screen that is already presenting something.
    mainScreen()->present(editor, false);
    ASSERT_TRUE(open(song()));
    TestSupport::advance(0.2);
    EXPECT_EQ(mainScreen()->presentedViewController(), nullptr);
    EXPECT_EQ(mainScreen()->handedOver.size(), 1u);
}

TEST_F(AppStartup, ColdStartFileWaitsForTheMainScreenToAppear) {
    // Opened before the window's first segue has finished: the main screen is taken on a retry.
    OVConfig::setDidShowIntro(true);
    // launch() is not used here because it would wait for the segue to finish, and the file has to
    // be opened before that.
    ASSERT_TRUE(delegate->didFinishLaunching(UIKit::UIApplication::shared(), {}));
    ASSERT_TRUE(open(song()));
    TestSupport::advance(1.6);
    ASSERT_TRUE(mainScreen());
    EXPECT_EQ(mainScreen()->handedOver.size(), 1u);
    // The file was there when the main screen first appeared, so it did not have to replace
    // anything already loaded.
    EXPECT_EQ(mainScreen()->takenAtFirstAppearance, importCache("Song.wav"));
}

TEST_F(AppStartup, FileOpenedDuringTheOnboardingStaysPendingForTheMainScreen) {
    launch(false);
    ASSERT_TRUE(open(song()));
    TestSupport::advance(1.6); // attempts 0 to 7 all find the onboarding alone
    EXPECT_FALSE(mainScreen());

    onboarding()->finish();
    // No second open() is needed: the file kept from the onboarding reaches the main screen during
    // this one transition.
    TestSupport::advance(UIViewController::transitionDuration);
    ASSERT_TRUE(mainScreen());
    EXPECT_EQ(mainScreen()->handedOver, std::vector<URL>{importCache("Song.wav")});
    EXPECT_EQ(mainScreen()->takenAtFirstAppearance, importCache("Song.wav"))
        << "loaded by its first appearance";
    EXPECT_FALSE(delegate->takePendingImport()) << "taken once";
}

TEST_F(AppStartup, FileOpenedDuringTheOnboardingIsHandedOverWhenTheMainScreenComesInTime) {
    launch(false);
    ASSERT_TRUE(open(song()));
    // The onboarding ends 0.9 seconds in, after some attempts have failed, and the further 0.7
    // bring the total to the 1.6 of the test above.
    TestSupport::advance(0.9);
    onboarding()->finish();
    TestSupport::advance(0.7);
    ASSERT_TRUE(mainScreen());
    // The file could arrive by two roads, a repeated attempt or the main screen's own first
    // appearance. Exactly one entry shows that they do not both deliver it.
    EXPECT_EQ(mainScreen()->handedOver.size(), 1u);
    EXPECT_FALSE(delegate->takePendingImport());
}

TEST_F(AppStartup, HandOffFromTheSiblingAppsTakesThePasteboardRoad) {
    launch(true);
    std::ifstream in(song().path(), std::ios::binary);
    const Foundation::Data wave{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The cut after 10 bytes falls inside the 12-byte opening of a WAV file, so neither item is a
    // recording by itself. The pieces have to be joined in order before they are looked at.
    ASSERT_TRUE(UIKit::UIPasteboard::general().setItems(
        {{{"public.audio", Foundation::Data(wave.begin(), wave.begin() + 10)}},
         {{"public.audio", Foundation::Data(wave.begin() + 10, wave.end())}}}));
    ASSERT_TRUE(open(*URL::fromString("velmora://addFromPaste?Shared.wav")));
    TestSupport::advance(0.2);
    // A handed-over recording is written to the folder for received files, under the name given
    // after the question mark, and that file is passed on instead of a copy in the import cache.
    const auto written = URL::fileURL(Share::AudioShare::receivedFilesFolder() + "Shared.wav");
    EXPECT_EQ(mainScreen()->handedOver, std::vector<URL>{written});
}

// What a file is, is looked at before anything of it is copied: a file of the system's, one that
// is no recording, a device or a pipe is refused with the reason a later start reports, and the
// import cache stays empty.
TEST_F(AppStartup, WhatIsNotARecordingIsRefusedBeforeAnythingOfItIsCopied) {
    launch(true);
    // The name ends in .wav but the content is text, so the refusal has to come from the content
    // and not from the extension.
    std::ofstream(scratch / "passwords.wav") << "root:$6$salt$hash:19000:0:99999:7:::\n";
    // Opening a pipe for reading blocks until someone writes to it. Nobody does here, so the kind
    // of file has to be checked before an ordinary open.
    ASSERT_EQ(::mkfifo((scratch / "pipe.wav").c_str(), 0600), 0);
    const struct {
        std::string argument, reason;
    } cases[] = {
        {"file:///proc/self/environ", "is a file of the system"},
        {"file://" + (scratch / "passwords.wav").string(), "it is not a recording the application can read"},
        {(scratch / "passwords.wav").string(), "it is not a recording the application can read"},
        {"/dev/zero", "is not a regular file"},
        {(scratch / "pipe.wav").string(), "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // openArguments() answers with the reasons for what it refused, and with an empty text
        // when it took everything, as the last check of this test shows.
        const auto refusals = UIKit::UIApplication::shared().openArguments({c.argument});
        EXPECT_NE(refusals.find(c.reason), std::string::npos) << refusals;
    }
    // Two seconds are ten times the usual wait of 0.2, so a file wrongly accepted would have been
    // handed over by now.
    TestSupport::advance(2);
    EXPECT_TRUE(mainScreen()->handedOver.empty());
    const auto cache = Foundation::libraryFolder() / "Caches/ImportCache";
    EXPECT_TRUE(!fs::exists(cache) || fs::is_empty(cache)) << "nothing of them was copied";

    EXPECT_EQ(UIKit::UIApplication::shared().openArguments({song().path()}), "") << "a recording is taken";
}

TEST_F(AppStartup, UnclaimedUrlsAreAnsweredFalseAndHandNothingOver) {
    launch(true);
    ASSERT_TRUE(UIKit::UIPasteboard::general().setString("no audio here"));
    // Three different refusals: a hand-off with only text on the pasteboard, a web URL, and a file
    // URL whose file does not exist.
    for (const auto* text : {"velmora://addFromPaste?Shared.wav", "https://example.org/song.wav",
                             "file:///nonexistent/folder/song.wav"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(open(*URL::fromString(text)));
    }
    TestSupport::advance(2);
    EXPECT_TRUE(mainScreen()->handedOver.empty());
    EXPECT_FALSE(delegate->takePendingImport());
}

// A hand-off that cannot be taken says why, as a refused file does: on standard error at a first
// start, and through the later start's exit for a running window.
TEST_F(AppStartup, AHandOffWithNothingWaitingOrARefusedNameSaysWhy) {
    launch(true);
    ASSERT_TRUE(UIKit::UIPasteboard::general().setString("no audio here"));
    // The pasteboard holds no audio in any of these cases, yet the last three report the name. The
    // name is therefore judged before the pasteboard is looked at.
    const struct {
        const char* argument;
        const char* reason;
    } cases[] = {
        {"velmorapro://addFromPaste?Shared.wav", "no audio is waiting on the pasteboard for this hand-off"},
        {"velmorapro://addFromPaste?..", "the name is not one plain file name"},
        {"velmorapro://addFromPaste?../evil.wav", "the name is not one plain file name"},
        {"velmorapro://addFromPaste?a/b.m4a", "the name is not one plain file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const auto refusals = UIKit::UIApplication::shared().openArguments({c.argument});
        EXPECT_EQ(refusals, std::string("cannot open \u201C") + c.argument + "\u201D: " + c.reason);
    }
    // Text handed over as audio is looked at before anything of it is kept.
    ASSERT_TRUE(UIKit::UIPasteboard::general().setItems(
        {{{"public.audio", Foundation::dataFromString("root:$y$j9T$secret:19000:0:99999:7:::\n")}}}));
    const auto refusals =
        UIKit::UIApplication::shared().openArguments({"velmorapro://addFromPaste?shadow.wav"});
    // Only the beginning is compared, up to the opening bracket, because the detail inside it is
    // not fixed by this test.
    EXPECT_TRUE(refusals.starts_with("cannot open \u201Cvelmorapro://addFromPaste?shadow.wav\u201D: the "
                                     "handed-over data is not a recording the application can read ("))
        << refusals;
    // is_empty() throws for a missing path, so this also requires the folder itself to exist.
    EXPECT_TRUE(fs::is_empty(Share::AudioShare::receivedFilesFolder()));
    TestSupport::advance(2);
    EXPECT_TRUE(mainScreen()->handedOver.empty());
}

// Closing the window while an export runs asks first: Cancel keeps the export going, Quit ends the
// application, whose exit stops the export and waits for it.
TEST_F(AppStartup, ClosingTheWindowDuringAnExportAsksBeforeQuitting) {
    launch(true);
    auto& window = *delegate->window;
    EXPECT_TRUE(UIKit::WindowEvents::shouldClose(window)) << "with no export the window closes at once";

    std::atomic<bool> started{false}, stopped{false};
    // Stands in for an export: `running` marks one as under way for as long as it lives, and the
    // loop ends when cancellation is asked for. The flags are atomic because both threads use
    // them.
    std::thread exportWork([&] {
        const ExportWork::Running running;
        started = true;
        while (!ExportWork::isCancelled())
            std::this_thread::yield();
        stopped = true;
    });
    // Waits until `running` exists. Asked earlier, the window could still close without a
    // question.
    while (!started)
        std::this_thread::yield();
    const auto quitLines = [this] {
        return std::count(log.begin(), log.end(),
                          "Quitting in the middle of an export: the export is cancelled");
    };

    EXPECT_FALSE(UIKit::WindowEvents::shouldClose(window));
    ASSERT_TRUE(question());
    EXPECT_EQ(question()->title, "An export is under way");
    // Closing again while the question stands is refused too, without putting a second question on
    // top of the first.
    EXPECT_FALSE(UIKit::WindowEvents::shouldClose(window)) << "a second close while asking";
    EXPECT_FALSE(question()->presentedViewController()) << "asked once";
    choose("Cancel");
    EXPECT_FALSE(question());
    EXPECT_EQ(quitLines(), 0);
    EXPECT_FALSE(stopped) << "Cancel keeps the export going";

    // Cancel settles that one attempt only; closing the window again asks afresh.
    EXPECT_FALSE(UIKit::WindowEvents::shouldClose(window));
    ASSERT_TRUE(question());
    choose("Quit");
    EXPECT_EQ(quitLines(), 1);
    UIKit::UIApplication::shared().terminate(); // what the end of the event loop leads to
    // The thread leaves its loop only on cancellation, so the join would hang if neither Quit nor
    // terminate() had asked for it.
    exportWork.join();
    EXPECT_TRUE(stopped);
}

// Closing the window or Ctrl+Q while a transcription's upload is on its way asks as during an
// export: Cancel keeps the job, Quit ends the application.
TEST_F(AppStartup, QuittingDuringATranscriptionAsksFirst) {
    TestSupport::LoopbackServer server;
    server.script("/transcribe/generate", {{200, R"({"task_id":"t1"})"}});
    // The server receives the request but holds back its answer, which keeps the job running for
    // as long as the test needs it.
    server.holdRequestsTo("/transcribe/generate");
    // Points the transcription at the local server. It is set before the launch and the job, and
    // removed at the end so that later tests do not inherit it.
    setenv("VELMORA_BACKEND_URL", server.address().c_str(), 1);
    launch(true);
    auto& window = *delegate->window;
    const auto generator = std::make_shared<OVTranscriptionGenerator>();
    // The completion must not run at all in this test: whether kept by Cancel or cancelled at the
    // end, the job reports nothing, and a call counts as a failure.
    generator->generateTranscription("P1", "velmora_pro", "key", song(), "en",
                                     [](bool, auto, auto) { ADD_FAILURE() << "the job ended"; });
    // The request travels over a real connection, so the main queue is pumped until the server has
    // counted it. From then on the upload is known to be on its way.
    ASSERT_TRUE(TestSupport::pumpMainQueueUntil([&] { return server.requestCount() == 1; }));

    const auto quitLines = [this] {
        return std::count(log.begin(), log.end(),
                          "Quitting in the middle of a transcription: the transcription is cancelled");
    };
    EXPECT_FALSE(UIKit::WindowEvents::shouldClose(window));
    ASSERT_TRUE(question());
    EXPECT_EQ(question()->title, "A transcription is under way");
    EXPECT_EQ(question()->message(), "Quit now and the transcription is cancelled: its text is lost.");
    choose("Cancel");
    EXPECT_FALSE(question());
    EXPECT_TRUE(OVTranscriptionGenerator::isAnyJobRunning()) << "Cancel keeps the job";

    // Q is the 17th letter, so Ctrl+Q carries the control character 17, written \x11. The key is
    // sent with the Command modifier, which stands for Ctrl here.
    EXPECT_TRUE(window.sendKey({"q", "\x11", UIKit::UIKeyModifierCommand}));
    ASSERT_TRUE(question()) << "Ctrl+Q asks too";
    EXPECT_EQ(quitLines(), 0);
    choose("Quit");
    EXPECT_EQ(quitLines(), 1);

    generator->cancel();
    EXPECT_FALSE(OVTranscriptionGenerator::isAnyJobRunning());
    EXPECT_TRUE(UIKit::WindowEvents::shouldClose(window)) << "with the job gone the window closes at once";
    // The held answer is let go after the job has been cancelled, so it can no longer complete it.
    server.releaseHeldRequests();
    unsetenv("VELMORA_BACKEND_URL");
}

} // namespace
