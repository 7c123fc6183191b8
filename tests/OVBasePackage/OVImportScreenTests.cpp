/*
 * Drives the audio import screen from a tap on a row to the answer its caller receives, using real
 * audio made with ffmpeg. The fixture presents the screen from a host controller in a window,
 * answers the file dialog itself and records each dialog request and each answer. Taps go through
 * the window at the place where a row or button lies, and finish() then runs the work they
 * started. After that a test looks at the recorded answers, at an alert over the screen and at the
 * files in the import folder. The screen is shared between presentations, so the fixture drops it
 * when a test ends.
 */
#include "OVBasePackage/Import/OVImport.h"
#include "OVBasePackage/Import/OVImportAudioViewController.h"
#include "OVBasePackage/Import/OVImportCell.h"

#include "Foundation/AppFolders.h"
#include "Foundation/Log.h"
#include "Services/MediaPlayer/MPMediaPickerController.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ExternalTools.h"
#include "support/SchemeHandler.h"
#include "support/ScratchFolder.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace UIKit;
using OVBasePackage::OVImportApp;
using OVBasePackage::OVImportAudioViewController;
using TestSupport::advance;
using TestSupport::runCommand;
using TestSupport::shellQuoted;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that audio can be compared byte for byte. A file that cannot be opened gives
// an empty string and no error.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// atof turns text that is not a number into 0, so a file without a readable duration fails the
// comparison with two seconds instead of throwing.
double probedSeconds(const fs::path& file) {
    return std::atof(TestSupport::ffprobeValue(file, "format=duration").c_str());
}

// One answer the import screen gave its caller.
struct Imported {
    // Both fields are empty after a cancel. After an import the address names the file in the
    // import folder, and the name is the title to show, which can differ from the file name.
    std::optional<Foundation::URL> url;
    std::optional<std::string> name;
};

// The import screen presented from a screen of a desktop window in a scratch home, with the file
// dialog answered by the test and a Music folder of its own.
class ImportScreenTest : public ::testing::Test {
protected:
    ImportScreenTest() {
        setenv("XDG_MUSIC_DIR", music.c_str(), 1);
        fs::create_directories(music);
        host->loadViewIfNeeded();
        host->view().setBackgroundColor(UIColor::hex(0x101216));
        UIViewController::setRootViewController(*window, host);
        window->layoutIfNeeded();
        // The responder reads dialogAnswer when a dialog is requested, so a test can change the
        // answer between two taps. Each request is kept first, which shows that a dialog was
        // opened even when the answer is empty.
        FileDialogs::setResponder([this](const FileDialogRequest& request) {
            dialogs.push_back(request);
            return dialogAnswer;
        });
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    // The log sink and the dialog responder both hold `this`, so they are removed before the
    // members go. The host then leaves the window, and the shared screen is dropped last: kept
    // alive, it would bring its rows into the next test.
    ~ImportScreenTest() override {
        Foundation::setLogSink(nullptr);
        FileDialogs::setResponder(nullptr);
        UIViewController::setRootViewController(*window, nullptr);
        OVBasePackage::forgetSharedImportScreen();
        unsetenv("XDG_MUSIC_DIR");
    }

    // Presents the screen as the main screen does: its answers are kept and it is dismissed.
    std::shared_ptr<OVImportAudioViewController>
    present(bool convert,
            std::vector<OVImportApp> apps = {OVImportApp::tavik, OVImportApp::tavikmultitrack}) {
        // The previous answer may have started an animated dismissal. Time moves on before the new
        // presentation so that the two do not overlap, and again afterwards so that the screen has
        // settled before it is laid out.
        advance(1);
        OVBasePackage::presentImportAudio(
            *host, convert, apps,
            [this](std::optional<Foundation::URL> url, std::optional<std::string> name) {
                // The callback plays the caller's part: it records the answer and then dismisses
                // the screen. Without the dismissal the screen would stay presented after an
                // import or a cancel.
                answers.push_back({url, name});
                host->dismiss(true);
            });
        advance(1);
        window->layoutIfNeeded();
        // The result is null if nothing is presented or if it is another kind of controller. Tests
        // that go on to use the screen check for this where they do not dereference the result
        // directly.
        return std::dynamic_pointer_cast<OVImportAudioViewController>(host->presentedViewController());
    }

    std::vector<std::string> rowTitles(const OVImportAudioViewController& screen) {
        window->layoutIfNeeded();
        std::vector<std::string> titles;
        for (int row = 0; row < screen.tblView->numberOfRows(0); ++row) {
            auto* cell = dynamic_cast<OVBasePackage::OVImportCell*>(screen.tblView->cellForRow({0, row}));
            // A row without a cell still gets an entry, so the position in the list stays equal to
            // the row number. tapRow depends on that.
            titles.push_back(cell ? cell->titleLabel->text() : "<no cell>");
        }
        return titles;
    }

    // Clicks the row titled `title` where the window shows it and lets what it starts run.
    void tapRow(const OVImportAudioViewController& screen, const std::string& title) {
        const auto titles = rowTitles(screen);
        // The whole title has to match, because "Import from Tavik" is also the beginning of
        // "Import from Tavik MultiTrack". With the rows of the default list the shorter title is
        // found at index 2, and the tap lands in the middle of row 2 after conversion to window
        // coordinates.
        const auto found = std::find(titles.begin(), titles.end(), title);
        ASSERT_NE(found, titles.end()) << title;
        const CGRect row = screen.tblView->rectForRow({0, int(found - titles.begin())});
        window->tap(screen.tblView->convertPointToView(row.center(), window.get()));
        finish();
    }
    // Lets pickers, conversions and fades run to their end.
    void finish() {
        // One step can start the next: a picker closes, a conversion runs, and then an alert
        // appears or the screen fades out. A single round could stop in between, so draining the
        // work and moving time on are repeated.
        for (int i = 0; i < 4; ++i) {
            TestSupport::runUntilIdle();
            advance(1);
        }
        window->layoutIfNeeded();
    }
    void tap(UIView& view) {
        window->tap(view.convertPointToView(view.bounds().center(), window.get()));
        finish();
    }

    // Null means that no alert is on top, which covers both an empty screen and one that presents
    // something else, such as the song picker.
    std::shared_ptr<UIAlertController> alertOn(UIViewController& screen) const {
        return std::dynamic_pointer_cast<UIAlertController>(screen.presentedViewController());
    }
    void closeAlert(UIViewController& screen) {
        auto alert = alertOn(screen);
        ASSERT_TRUE(alert);
        // Takes the first action, so the alert must have at least one. The finish() after it lets
        // the alert leave before the next tap.
        alert->choose(alert->actions().front());
        finish();
    }

    // Picks `file` through the "Import File" row.
    void importFile(const OVImportAudioViewController& screen, const fs::path& file) {
        // The answer has to be in place before the tap, because the dialog is answered while the
        // tap is being handled. It stays set for later dialogs until a test replaces it.
        dialogAnswer = {file};
        tapRow(screen, "Import File");
    }

    fs::path makeAudio(const std::string& name, const std::string& options, const std::string& tags = "") {
        return makeAudioAt(scratch / name, options, tags);
    }
    // Writes two seconds of a 330 Hz tone. The options choose codec and container, with the file
    // extension deciding what they leave open. `tags` is appended directly to `options`, so it has
    // to begin with a space. With -y ffmpeg replaces an existing file without asking. A failed run
    // is reported through EXPECT_EQ, since the fatal form cannot be used in a function that
    // returns a value.
    static fs::path makeAudioAt(const fs::path& file, const std::string& options,
                                const std::string& tags = "") {
        fs::create_directories(file.parent_path());
        EXPECT_EQ(runCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=330:duration=2 -ar 44100 " +
                             options + tags + " " + shellQuoted(file))
                      .status,
                  0);
        return file;
    }

    // This is a different folder from the ImportCache that the file utilities copy into.
    static fs::path importFolder() {
        return fs::path(Foundation::NSHomeDirectory()) / "Library/Caches/Import";
    }
    static std::vector<std::string> importFolderNames() {
        std::vector<std::string> names;
        // With the error code a missing folder yields an empty list instead of an exception, so a
        // test can ask whether anything was left behind even if the folder was not created.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(importFolder(), error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built in this order and destroyed in reverse. The runtime therefore exists
    // before the window and the controllers and outlives them, and `scratch` has to come before
    // `music`, whose path is made from it.
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    fs::path music = scratch / "Music";
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 900, 700});
    std::shared_ptr<UIViewController> host = std::make_shared<UIViewController>();
    FileDialogAnswer dialogAnswer;
    std::vector<FileDialogRequest> dialogs;
    std::vector<Imported> answers;
    std::vector<std::string> log;
};

TEST_F(ImportScreenTest, RowsAreTheSourcesInOrderAndTheFirstPresentationsSiblingsStay) {
    auto screen = present(false);
    ASSERT_TRUE(screen);
    EXPECT_EQ(rowTitles(*screen),
              (std::vector<std::string>{"Import File", "Import from Music Folder", "Import from Tavik",
                                        "Import from Tavik MultiTrack", "Import from Other Apps"}));
    for (int row = 0; row < screen->tblView->numberOfRows(0); ++row) {
        auto* cell = dynamic_cast<OVBasePackage::OVImportCell*>(screen->tblView->cellForRow({0, row}));
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->iconView->image().isNull()) << "row " << row << " has its icon";
    }
    EXPECT_EQ(screen->tblView->frame().size.height, 5 * OVImportAudioViewController::rowHeight)
        << "the list is as tall as its rows";

    tap(*screen->cancelButton);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].url);
    EXPECT_FALSE(answers[0].name);
    EXPECT_FALSE(host->presentedViewController()) << "dismissed by its caller";

    // The same screen comes back with its first rows; the conversion choice follows every call.
    auto again = present(true, {OVImportApp::velmora});
    EXPECT_EQ(again, screen);
    EXPECT_EQ(rowTitles(*again).size(), 5u);
    EXPECT_TRUE(again->shouldConvertAllToM4A);
    tap(*again->cancelButton);

    // Once the shared screen is dropped, the next call builds its rows from its own list. An empty
    // list leaves the three sources that do not depend on a sibling app.
    OVBasePackage::forgetSharedImportScreen();
    EXPECT_EQ(
        rowTitles(*present(false, {})),
        (std::vector<std::string>{"Import File", "Import from Music Folder", "Import from Other Apps"}));
}

TEST_F(ImportScreenTest, AWavIsCopiedUnderItsOwnNameAndAnotherImportReplacesIt) {
    const auto song = makeAudio("Song.wav", "-f wav");
    auto screen = present(false);
    importFile(*screen, song);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, FileDialogRequest::Mode::openFiles);
    EXPECT_FALSE(dialogs[0].allowsMultiple);
    ASSERT_EQ(answers.size(), 1u) << "one answer per import";
    EXPECT_EQ(answers[0].url, Foundation::URL::fileURL((importFolder() / "Song.wav").string()));
    EXPECT_EQ(answers[0].name, "Song");
    EXPECT_EQ(bytesOf(importFolder() / "Song.wav"), bytesOf(song));

    const auto changed = makeAudio("Song.wav", "-f wav -ac 1");
    importFile(*present(false), changed);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(bytesOf(importFolder() / "Song.wav"), bytesOf(changed));
    // Comparing the complete list rules out a second, renamed copy as well as a leftover temporary
    // file.
    EXPECT_EQ(importFolderNames(), std::vector<std::string>{"Song.wav"}) << "nothing left behind";
}

TEST_F(ImportScreenTest, AnMp3IsConvertedToAnM4aOfTheSameLength) {
    const auto song = makeAudio("Song.mp3", "-c:a libmp3lame -b:a 192k");
    importFile(*present(true), song);
    ASSERT_EQ(answers.size(), 1u);
    const auto m4a = importFolder() / "Song.m4a";
    EXPECT_EQ(answers[0].url, Foundation::URL::fileURL(m4a.string()));
    EXPECT_EQ(answers[0].name, "Song");
    // The extension alone would not show a conversion, because a renamed MP3 would carry it too.
    // Codec, container and brand are therefore read from the file itself. The brand is four
    // characters long, which is why it ends in a space.
    EXPECT_EQ(TestSupport::ffprobeValue(m4a, "stream=codec_name"), "aac");
    EXPECT_NE(TestSupport::ffprobeValue(m4a, "format=format_name").find("m4a"), std::string::npos);
    EXPECT_EQ(TestSupport::probe(m4a, "", "format_tags=major_brand")["TAG:major_brand"], "M4A ");
    // Within one AAC frame of the two seconds the MP3 holds.
    EXPECT_NEAR(probedSeconds(m4a), 2.0, 1024.0 / 44100);
    EXPECT_EQ(importFolderNames(), std::vector<std::string>{"Song.m4a"}) << "no temporary file left";
    EXPECT_FALSE(alertOn(*host));
}

TEST_F(ImportScreenTest, ASongOfTheMusicFolderIsConvertedUnderASafeNameAndKeepsItsTitle) {
    const std::string title = "AC/DC ../../escape";
    makeAudioAt(music / "Live/track01.mp3", "-c:a libmp3lame",
                " -metadata title=" + shellQuoted(title) + " -metadata artist='Hostile Names'");
    // A title longer than its row: the screenshots show it elided once at the row's end.
    makeAudioAt(music / "Quiet Song.m4a", "-c:a aac",
                " -metadata title='A Quiet Song That Goes On And On Beyond The Width Of Any Row In The List'"
                " -metadata artist='The Quiet Ones'");

    auto screen = present(false);
    tapRow(*screen, "Import from Music Folder");
    auto picker = std::dynamic_pointer_cast<MPMediaPickerController>(screen->presentedViewController());
    ASSERT_TRUE(picker) << "the song picker over the import screen";
    EXPECT_EQ(picker->prompt, "Select a Song");
    ASSERT_EQ(picker->items().size(), 2u);
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "import-music-picker.png", 1));
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "import-music-picker@2x.png", 2));

    // The space after the "A" of the quiet song sorts before the "C" of this title, so the title
    // with slashes is in row 1, the row tapped next.
    ASSERT_EQ(picker->items()[1].title, title) << "sorted by title";
    window->tap(picker->tableView().convertPointToView(picker->tableView().rectForRow({0, 1}).center(),
                                                       window.get()));
    finish();
    ASSERT_EQ(answers.size(), 1u);
    // Each of the three slashes becomes an underscore while dots and spaces stay, so "AC/DC
    // ../../escape" turns into one file name and no longer names any folder.
    const auto written = importFolder() / "AC_DC .._.._escape.m4a";
    EXPECT_EQ(answers[0].url, Foundation::URL::fileURL(written.string()))
        << "converted although copying was asked";
    EXPECT_EQ(answers[0].name, title) << "the title stays the name shown";
    EXPECT_EQ(TestSupport::ffprobeValue(written, "stream=codec_name"), "aac");
    EXPECT_EQ(importFolderNames(), std::vector<std::string>{"AC_DC .._.._escape.m4a"});
    EXPECT_FALSE(fs::exists(importFolder().parent_path().parent_path() / "escape.m4a"));
}

TEST_F(ImportScreenTest, SongsWithoutATitleOrWithoutAFileAreNamedOrRefusedAsTheLibrarySays) {
    const auto song = makeAudio("take.wav", "-f wav");
    auto screen = present(false);
    // Passes an item straight to the screen's delegate method, so the title or the file can be
    // left out at will. `screen` is captured by reference, so the second pick uses the screen
    // presented after the first one was dismissed.
    const auto pick = [&](MPMediaItem item) {
        auto picker = std::make_shared<MPMediaPickerController>(MPMediaType::music);
        picker->delegate = screen.get();
        screen->present(picker, false);
        finish();
        screen->didPickMediaItems(*picker, {{item}});
        finish();
    };
    // Without a title the fallback serves as both the file name and the name shown; the source's
    // own name, "take", is not used. The WAV also arrives as an M4A although the screen was
    // presented with conversion off.
    pick({std::nullopt, std::nullopt, Foundation::URL::fileURL(song.string())});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].url, Foundation::URL::fileURL((importFolder() / "MusicFolderExport.m4a").string()));
    EXPECT_EQ(answers[0].name, "MusicFolderExport");

    screen = present(false);
    pick({std::string("Not Downloaded"), std::nullopt, std::nullopt});
    auto alert = alertOn(*screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Import Failed");
    EXPECT_EQ(alert->message(),
              "This song cannot be imported. Maybe it has copyright protection or it cannot be read "
              "from your Music folder (error: no media assetURL found).");
    // The count is still that of the first song: a refused song shows an alert and gives the
    // caller no answer.
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(ImportScreenTest, AFailedCopyOrConversionSaysSoAndHandsNothingOver) {
    const auto song = makeAudio("Song.wav", "-f wav");
    // A file where the import folder should be: no copy can be made there.
    fs::create_directories(importFolder().parent_path());
    std::ofstream(importFolder()) << "in the way";
    auto screen = present(false);
    importFile(*screen, song);
    auto alert = alertOn(*screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Import Failed");
    // rfind with position 0 succeeds only at the start of the message, so the error text from the
    // system after it may vary.
    EXPECT_EQ(alert->message().rfind("This file cannot be imported (error: ", 0), 0u) << alert->message();
    EXPECT_TRUE(answers.empty()) << "no URL where no file is";
    closeAlert(*screen);
    EXPECT_EQ(host->presentedViewController(), screen) << "the screen stays for another try";

    // Files that hold no audio say so, not that they might be protected or elsewhere.
    fs::remove(importFolder());
    std::ofstream(scratch / "empty.mp3");
    std::string noise(5000, '\0');
    // The formula gives the same bytes on every run, starting 13, 151, 38, so a failure can be
    // repeated. An empty file and one full of meaningless bytes are two separate ways of holding
    // no audio.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    std::ofstream(scratch / "noise.mp3", std::ios::binary) << noise;
    // The flag is set on the screen that is still open, so these picks are conversions without a
    // new presentation. Each alert in the loop has to be closed before the next row can be tapped.
    screen->shouldConvertAllToM4A = true;
    for (const char* name : {"empty.mp3", "noise.mp3"}) {
        importFile(*screen, scratch / name);
        alert = alertOn(*screen);
        ASSERT_TRUE(alert) << name;
        EXPECT_EQ(alert->title, "Import Failed");
        EXPECT_EQ(
            alert->message().rfind("\"" + std::string(name) +
                                       "\" cannot be imported: it is not an audio file that can be read",
                                   0),
            0u)
            << alert->message();
        EXPECT_EQ(alert->message().find("copyright"), std::string::npos) << alert->message();
        closeAlert(*screen);
    }
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(importFolderNames().empty()) << "nothing half-made is left";
}

TEST_F(ImportScreenTest, AFileAlreadyInTheImportFolderIsKeptWhenPickedAgain) {
    const auto song = makeAudio("Song.wav", "-f wav");
    importFile(*present(false), song);
    ASSERT_EQ(answers.size(), 1u);
    const auto inFolder = importFolder() / "Song.wav";
    const auto bytes = bytesOf(inFolder);

    // Source and destination are now the same file. Removing the destination before copying would
    // lose the only copy, and the byte comparison below would show it.
    importFile(*present(false), inFolder);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].url, Foundation::URL::fileURL(inFolder.string()));
    EXPECT_EQ(bytesOf(inFolder), bytes) << "the picked file itself, whole";

    // Converting a file of the folder onto its own name reads it whole before it is replaced.
    importFile(*present(true), makeAudio("Take.m4a", "-c:a aac"));
    const auto m4a = importFolder() / "Take.m4a";
    importFile(*present(true), m4a);
    // Two WAV imports and two M4A imports have been answered by now, so index 3 is the conversion
    // onto the file's own name. A source cut off during that conversion would come out shorter
    // than two seconds.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[3].url, Foundation::URL::fileURL(m4a.string()));
    EXPECT_NEAR(probedSeconds(m4a), 2.0, 1024.0 / 44100);
}

TEST_F(ImportScreenTest, SiblingRowsOpenTheirImportRequestsThroughTheDesktopsHandlers) {
    auto screen = present(false);
    {
        // Each handler lives in its own block, so the schemes of one case are gone before the next
        // case starts. Here both app schemes are on offer, which shows the order in which they are
        // tried.
        TestSupport::SchemeHandler handler(scratch.path(), {"tavikpro", "com.orvelle.tavik"});
        tapRow(*screen, "Import from Tavik");
        EXPECT_EQ(handler.receivedURL(), "tavikpro://import") << "the pro edition first";
    }
    {
        TestSupport::SchemeHandler handler(scratch.path(), {"com.orvelle.tavik"});
        tapRow(*screen, "Import from Tavik");
        EXPECT_EQ(handler.receivedURL(), "com.orvelle.tavik://import");
    }
    {
        TestSupport::SchemeHandler handler(scratch.path(), {"tvmultitrack"});
        tapRow(*screen, "Import from Tavik MultiTrack");
        EXPECT_EQ(handler.receivedURL(), "tvmultitrack://import");
    }
    {
        TestSupport::SchemeHandler handler(scratch.path(), {"https"});
        tapRow(*screen, "Import from Tavik");
        EXPECT_EQ(handler.receivedURL(), "https://velmora.app/apps/tavik") << "without the app, its page";
    }
    // Opening the web page counts as success, so no alert may have appeared up to this point.
    EXPECT_FALSE(alertOn(*screen));
    {
        // The handler needs a name although it is not read: an unnamed temporary would be
        // destroyed before the tap. Its one scheme matches neither the app's address nor the web
        // page, so both attempts fail and the alert follows.
        TestSupport::SchemeHandler nothing(scratch.path(), {"unrelated"});
        tapRow(*screen, "Import from Tavik MultiTrack");
    }
    auto alert = alertOn(*screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Cannot Open Tavik MultiTrack");
    EXPECT_EQ(alert->message(), "Tavik MultiTrack could not be found, nor could its web page be opened.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Close");
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyle::cancel);
    closeAlert(*screen);
    EXPECT_TRUE(answers.empty()) << "a request waits for no answer";
    EXPECT_EQ(host->presentedViewController(), screen);
}

TEST_F(ImportScreenTest, OtherAppsAreExplainedAndCancelledPickersLeaveTheScreenOpen) {
    auto screen = present(false);
    tapRow(*screen, "Import from Other Apps");
    auto alert = alertOn(*screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Import from other apps");
    EXPECT_EQ(alert->message(),
              "This app opens audio from any other program (e.g. your file manager or your mail "
              "program). To make use of this feature, choose \"Open With\" on the audio file there "
              "and select this app, or drop the file onto this window.");
    closeAlert(*screen);

    // An empty answer stands for a cancelled dialog. The request count below proves that the
    // dialog did open, so the absence of an answer comes from the cancel and not from a tap that
    // missed.
    dialogAnswer = {};
    tapRow(*screen, "Import File");
    EXPECT_EQ(dialogs.size(), 1u);
    tapRow(*screen, "Import from Music Folder");
    auto picker = std::dynamic_pointer_cast<MPMediaPickerController>(screen->presentedViewController());
    ASSERT_TRUE(picker);
    tap(picker->cancelButton());
    EXPECT_FALSE(screen->presentedViewController()) << "the song picker went away";
    EXPECT_EQ(host->presentedViewController(), screen);
    EXPECT_TRUE(answers.empty());
}

TEST_F(ImportScreenTest, ScreenshotsOfTheImportScreen) {
    for (const auto& [size, name] :
         {std::pair{CGSize{900, 700}, "import-screen"}, std::pair{CGSize{390, 844}, "import-screen-phone"}}) {
        UIViewController::setRootViewController(*window,
                                                nullptr); // the screen leaves the window before it goes
        // The helpers reach the window through this member, so they follow the new size at once.
        // The host is reused, and the shared screen is laid out first at 900 by 700 and then at
        // 390 by 844.
        window = std::make_shared<UIWindow>(CGRect{{0, 0}, size});
        UIViewController::setRootViewController(*window, host);
        window->layoutIfNeeded();
        auto screen = present(false);
        ASSERT_TRUE(screen);
        // A fixed width that fits the desktop window but exceeds 390 would fail here in the second
        // round.
        EXPECT_LE(screen->view().bounds().size.width, size.width);
        for (const int scale : {1, 2})
            EXPECT_TRUE(renderToPNG(*window,
                                    TestSupport::screenshotFolder() /
                                        (std::string(name) + (scale == 2 ? "@2x.png" : ".png")),
                                    scale));
        // The cancel makes the caller dismiss the screen, so the host presents nothing when it
        // moves to the next window.
        tap(*screen->cancelButton);
    }
}

} // namespace
