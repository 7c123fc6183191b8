#include "UIKitTesting.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Pickers/FileDialogSize.h"
#include "UIKit/Pickers/PHPickerViewController.h"
#include "UIKit/Pickers/UIDocumentPickerViewController.h"
#include "UIKit/Pickers/UIImagePickerController.h"
#include "UIKit/Sharing/DesktopClipboard.h"
#include "UIKit/Sharing/UIActivityViewController.h"
#include "support/FakeDesktopPrograms.h"
#include "support/ScratchFolder.h"

#include <chrono>
#include <fstream>
#include <thread>

using namespace UIKit;

namespace {

class Picks : public UIDocumentPickerDelegate, public UIImagePickerControllerDelegate {
public:
    void didPickDocuments(UIDocumentPickerViewController& picker,
                          const std::vector<Foundation::URL>& urls) override {
        for (auto& u : urls)
            picked.push_back(u.path());
        answered = true;
        // Samples the link during the callback, because only there can the test see whether the
        // picker had already been dismissed when it reported.
        stillPresented = picker.presentingViewController() != nullptr;
    }
    void documentPickerWasCancelled(UIDocumentPickerViewController&) override { cancelled = true; }
    void didFinishPickingMedia(UIImagePickerController&, const Foundation::URL& url) override {
        picked.push_back(url.path());
    }
    std::vector<std::string> picked;
    bool cancelled = false;
    bool answered = false;
    // Starts as true so that a callback that does not come fails the check for false.
    bool stillPresented = true;
};

class PickerTest : public UIKitTest {
protected:
    PickerTest() : screen(std::make_shared<UIViewController>()) {
        UIViewController::setRootViewController(*window, screen);
        // The lambda reads the answer when a dialog is asked for, so a test can change it between
        // two presentations. It captures the fixture, which is why the destructor has to remove
        // it.
        FileDialogs::setResponder([this](const FileDialogRequest& r) {
            requests.push_back(r);
            return answer;
        });
        std::ofstream(song) << "RIFF....WAVE";
    }
    ~PickerTest() override { FileDialogs::setResponder(nullptr); }
    // Moves time on far enough for the picker to appear, ask the responder and report, so tests
    // can check results straight after this call.
    void present(std::shared_ptr<UIViewController> picker) {
        screen->present(picker, true);
        TestSupport::advance(1);
    }
    TestSupport::ScratchFolder scratch;
    std::filesystem::path song = scratch / "Song.wav";
    std::shared_ptr<UIViewController> screen;
    std::vector<FileDialogRequest> requests;
    // Left empty, it stands for a dialog closed without a choice.
    FileDialogAnswer answer;
    Picks picks;
};

TEST_F(PickerTest, OpeningAsksForTheTypesAndReportsAfterDismissal) {
    // The second file is not created, so the picker is expected to hand back the chosen paths
    // without looking for them on disk.
    answer = {song, scratch / "Other.wav"};
    auto picker = std::make_shared<UIDocumentPickerViewController>(std::vector<std::string>{"public.audio"});
    picker->allowsMultipleSelection = true;
    picker->delegate = &picks;
    present(picker);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, FileDialogRequest::Mode::openFiles);
    EXPECT_TRUE(requests[0].allowsMultiple);
    for (const char* pattern : {"*.m4a", "*.opus"})
        EXPECT_NE(std::find(requests[0].patterns.begin(), requests[0].patterns.end(), pattern),
                  requests[0].patterns.end())
            << pattern;
    // The patterns become a filter for the supported files followed by one for all files. An empty
    // pattern list gives no filters.
    const auto filters = fileDialogNameFilters(requests[0].patterns);
    ASSERT_EQ(filters.size(), 2u) << "the supported files, and all files";
    EXPECT_NE(filters[0].find("*.opus"), std::string::npos);
    EXPECT_EQ(filters[1], "All files (*)");
    EXPECT_TRUE(fileDialogNameFilters({}).empty()) << "any file: one list, no choice";
    EXPECT_EQ(picks.picked, (std::vector<std::string>{song.string(), (scratch / "Other.wav").string()}));
    EXPECT_FALSE(picks.stillPresented);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(PickerTest, ExportCopiesIntoTheChosenFolderAndCancelIsReported) {
    const auto target = scratch / "Exports";
    std::filesystem::create_directories(target);
    answer = {target};
    // Built from file URLs the picker exports, and built from type names it opens; the same class
    // serves both.
    auto exporter = std::make_shared<UIDocumentPickerViewController>(
        std::vector{Foundation::URL::fileURL(song.string())}, true);
    exporter->delegate = &picks;
    present(exporter);
    EXPECT_EQ(requests.back().mode, FileDialogRequest::Mode::chooseSaveFolder);
    // The delegate learns the path of the new copy, not that of the source.
    ASSERT_EQ(picks.picked, std::vector<std::string>{(target / "Song.wav").string()});
    std::stringstream copied;
    copied << std::ifstream(target / "Song.wav").rdbuf();
    EXPECT_EQ(copied.str(), "RIFF....WAVE");

    answer = {};
    auto opener = std::make_shared<UIDocumentPickerViewController>(std::vector<std::string>{"public.folder"});
    opener->delegate = &picks;
    present(opener);
    EXPECT_EQ(requests.back().mode, FileDialogRequest::Mode::openFolder);
    EXPECT_TRUE(picks.cancelled);
}

// A file of the same name in the chosen folder stays as it is: each copy takes the next numbered
// name, and the delegate learns which. A folder chosen where no copy can be made is an answer
// without documents, which the screens report, not a silent cancel.
TEST_F(PickerTest, ExportNeverReplacesAFileInTheChosenFolder) {
    const auto target = scratch / "Episodes";
    std::filesystem::create_directories(target);
    std::ofstream(target / "Song.wav") << "the first episode";
    answer = {target};
    // Song.wav is already there, so the first export becomes "Song (2).wav"; the second finds both
    // names taken and becomes "Song (3).wav".
    for (const char* expected : {"Song (2).wav", "Song (3).wav"}) {
        SCOPED_TRACE(expected);
        picks.picked.clear();
        auto exporter = std::make_shared<UIDocumentPickerViewController>(
            std::vector{Foundation::URL::fileURL(song.string())}, true);
        exporter->delegate = &picks;
        present(exporter);
        EXPECT_EQ(picks.picked, std::vector<std::string>{(target / expected).string()});
        std::stringstream copied;
        copied << std::ifstream(target / expected).rdbuf();
        EXPECT_EQ(copied.str(), "RIFF....WAVE");
    }
    std::stringstream kept;
    kept << std::ifstream(target / "Song.wav").rdbuf();
    EXPECT_EQ(kept.str(), "the first episode");
    // Counts the folder's entries: the original and two copies, with no leftover beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target), {}), 3);

    picks.picked.clear();
    // This folder is not created, so the copy fails. The result is an answer with an empty list
    // and no cancel.
    answer = {scratch / "gone"};
    auto exporter = std::make_shared<UIDocumentPickerViewController>(
        std::vector{Foundation::URL::fileURL(song.string())}, true);
    exporter->delegate = &picks;
    present(exporter);
    EXPECT_FALSE(picks.cancelled);
    EXPECT_TRUE(picks.picked.empty());
    EXPECT_TRUE(picks.answered);
}

TEST_F(PickerTest, FileDialogsStartInTheUsersMusicFolderForOpeningAndDocumentsForSaving) {
    const auto home = scratch / "home";
    struct Case {
        const char* name;
        bool exporting;
        const char* musicVariable;      // XDG_MUSIC_DIR, nullptr unset
        const char* userDirs;           // user-dirs.dirs for xdg-user-dir, "" none
        bool musicFolderThere;          // ~/Music
        std::filesystem::path expected; // made before the dialog is asked for
    };
    // The rows follow the order of preference for opening: the environment variable, then the
    // user-dirs setting, then ~/Music, then the home folder. The last row keeps the variable set
    // to show that saving ignores it.
    const Case cases[] = {
        {"opening, the variable", false, "Tunes", "", true, scratch / "Tunes"},
        {"opening, xdg-user-dir", false, nullptr, "XDG_MUSIC_DIR=\"$HOME/Songs\"\n", true, home / "Songs"},
        {"opening, ~/Music", false, nullptr, "", true, home / "Music"},
        {"opening, no music folder at all", false, nullptr, "", false, home},
        {"saving", true, "Tunes", "", true, home / "Documents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.musicVariable)
            setenv("XDG_MUSIC_DIR", (scratch / c.musicVariable).c_str(), 1);
        else
            unsetenv("XDG_MUSIC_DIR");
        // Opening the file for writing empties it, so a setting from an earlier row does not carry
        // over.
        std::ofstream(home / ".config" / "user-dirs.dirs") << c.userDirs;
        // Removed explicitly, because earlier rows have left the folder behind.
        if (c.musicFolderThere)
            std::filesystem::create_directories(home / "Music");
        else
            std::filesystem::remove_all(home / "Music");
        std::filesystem::create_directories(c.expected);
        std::shared_ptr<UIDocumentPickerViewController> picker =
            c.exporting
                ? std::make_shared<UIDocumentPickerViewController>(
                      std::vector{Foundation::URL::fileURL(song.string())}, true)
                : std::make_shared<UIDocumentPickerViewController>(std::vector<std::string>{"public.audio"});
        picker->delegate = &picks;
        present(picker);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().folder, c.expected);
    }
}

TEST_F(PickerTest, VideoPickerStartsInTheUsersVideosFolder) {
    setenv("XDG_VIDEOS_DIR", (scratch / "Clips").c_str(), 1);
    answer = {scratch / "Clips" / "take.mp4"};
    auto picker = std::make_shared<UIImagePickerController>();
    picker->mediaTypes = {"public.movie"};
    picker->delegate = &picks;
    present(picker);
    // The variable belongs to the whole process, so it is cleared once the dialog has been asked
    // for and before the checks.
    unsetenv("XDG_VIDEOS_DIR");
    EXPECT_EQ(requests.back().folder, scratch / "Clips");
    EXPECT_EQ(picks.picked, std::vector<std::string>{(scratch / "Clips" / "take.mp4").string()});
}

struct PhotoPicks : PHPickerViewControllerDelegate {
    // Stores one list per call, so the tests can tell an empty answer from no answer at all.
    void didFinishPicking(PHPickerViewController&, const std::vector<PHPickerResult>& results) override {
        answers.push_back(results);
    }
    std::vector<std::vector<PHPickerResult>> answers;
};

TEST_F(PickerTest, PhotoPickerOffersTheVideosFolderAndHandsBackAtMostItsLimit) {
    setenv("XDG_VIDEOS_DIR", (scratch / "Clips").c_str(), 1);
    std::filesystem::create_directories(scratch / "Clips");
    for (const char* name : {"one.mp4", "two.mov"})
        std::ofstream(scratch / "Clips" / name) << "movie";
    // The dialog answers with two files despite a limit of one, so the picker itself has to cut
    // the list down to the first.
    answer = {scratch / "Clips" / "one.mp4", scratch / "Clips" / "two.mov"};
    PHPickerConfiguration configuration;
    configuration.filter = PHPickerFilter::videos;
    configuration.selectionLimit = 1;
    auto picker = std::make_shared<PHPickerViewController>(configuration);
    PhotoPicks photos;
    picker->delegate = &photos;
    present(picker);
    EXPECT_EQ(requests.back().folder, scratch / "Clips");
    EXPECT_FALSE(requests.back().allowsMultiple);
    ASSERT_EQ(photos.answers.size(), 1u);
    ASSERT_EQ(photos.answers[0].size(), 1u);
    const auto& provider = *photos.answers[0][0].itemProvider;
    EXPECT_TRUE(provider.hasItemConformingToTypeIdentifier("public.movie"));
    EXPECT_EQ(provider.fileURL().path(), (scratch / "Clips" / "one.mp4").string());

    // Closed without a choice: an answer with no results.
    answer = {};
    auto again = std::make_shared<PHPickerViewController>(configuration);
    again->delegate = &photos;
    present(again);
    unsetenv("XDG_VIDEOS_DIR");
    ASSERT_EQ(photos.answers.size(), 2u);
    EXPECT_TRUE(photos.answers[1].empty());
}

TEST_F(PickerTest, ShareSheetCopiesTheFileLocationToTheDesktopClipboard) {
    auto sheet = UIActivityViewController::make({Foundation::URL::fileURL(song.string())});
    std::string chosen;
    bool completed = false;
    sheet->completionWithItemsHandler = [&](const std::string& type, bool done) {
        chosen = type;
        completed = done;
    };
    present(sheet);
    std::vector<std::string> titles;
    for (auto& b : sheet->actionButtons())
        titles.push_back(b->currentTitle());
    EXPECT_EQ(titles, (std::vector<std::string>{"Open with Default Application", "Show in File Manager",
                                                "Copy Location", "Send by Mail", "Cancel"}));
    // Index 2 relies on the order of titles checked just above, where it is "Copy Location".
    auto& copy = *sheet->actionButtons()[2];
    // A tap is given in window coordinates, so the button's centre has to be converted from its
    // own.
    window->tap(copy.convertPointToView(copy.bounds().center(), window.get()));
    TestSupport::advance(1);
    EXPECT_EQ(chosen, UIActivityViewController::copyLocationActivity);
    EXPECT_TRUE(completed);
    EXPECT_EQ(DesktopClipboard::text(), song.string());
    // For a file that does not exist the action reports false. The sheet need not be presented for
    // perform to be called.
    EXPECT_FALSE(UIActivityViewController({Foundation::URL::fileURL((scratch / "gone.wav").string())})
                     .perform("Copy Location"));
}

TEST_F(PickerTest, ShareSheetForTextOffersCopyAndMailAndCopiesTheText) {
    auto sheet = UIActivityViewController::makeForTexts({"first line\nsecond line"});
    present(sheet);
    std::vector<std::string> titles;
    for (auto& b : sheet->actionButtons())
        titles.push_back(b->currentTitle());
    EXPECT_EQ(titles, (std::vector<std::string>{"Copy", "Send by Mail", "Cancel"}));
    EXPECT_TRUE(sheet->perform(UIActivityViewController::copyActivity));
    // The line break must survive the trip to the clipboard.
    EXPECT_EQ(DesktopClipboard::text(), "first line\nsecond line");
    EXPECT_FALSE(sheet->perform(UIActivityViewController::openActivity)) << "a text is not a file";
}

// Stands for the application's share text: a line for mail, nothing for other services.
struct MailTextProvider : UIActivityItemProvider {
    MailTextProvider() : UIActivityItemProvider(std::string()) {}
    std::optional<UIActivityItem>
    itemForActivityType(const std::optional<UIActivityType>& type) const override {
        // Text is supplied for mail only. Any other activity, or none, gets no item, so this
        // provider adds nothing there.
        if (type == UIActivityTypeMail)
            return UIActivityItem(std::string("Mastered with us"));
        return std::nullopt;
    }
    std::string subjectForActivityType(const std::optional<UIActivityType>&) const override {
        return "My new master";
    }
};

TEST_F(PickerTest, ShareSheetMailCarriesTheProvidersTextWithTheFile) {
    TestSupport::FakeDesktopPrograms programs(scratch.path());
    // Makes a mail handler known to the fake desktop, so that the mail action has a program to
    // start.
    programs.registerHandler("mailto");
    auto sheet = UIActivityViewController::make({Foundation::URL::fileURL(song.string())});
    sheet->itemProviders.push_back(std::make_shared<MailTextProvider>());
    EXPECT_TRUE(sheet->perform(UIActivityViewController::mailActivity));
    // Subject and body come from the provider and the attachment from the sheet's own item, all
    // joined in one call. Each array element is a separate argument, so the spaces need no
    // quoting.
    EXPECT_EQ(programs.nextStart(),
              (std::vector<std::string>{"xdg-email", "--utf8", "--subject", "My new master", "--body",
                                        "Mastered with us", "--attach", song.string()}));
}

} // namespace

TEST(FileDialogSize, OpensReadableAndWithinTheScreen) {
    // The large screen gets 60 percent: 2560x1400 gives 1536x840. For 1280x800 that would be
    // 768x480, so the minimum of 900x600 applies. On 800x600 the minimum does not fit, and 90
    // percent gives 720x540.
    const struct {
        CGSize screen, dialog;
    } cases[] = {
        {{1280, 800}, {900, 600}},   // the least that reads
        {{2560, 1400}, {1536, 840}}, // a share of a large screen
        {{800, 600}, {720, 540}},    // a small screen keeps a margin
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileDialogSize(c.screen), c.dialog) << c.screen.width << "x" << c.screen.height;
}
