/*
 * Drives the importer from its options sheet, through a scripted file dialog, to the completion
 * handler, and checks the copies it leaves in the import cache. The fixture replaces two
 * process-wide hooks, the dialog responder and the log sink, and records dialogs, answers and log
 * lines. A test sets the media type and dialogAnswer first, then presents the options and moves
 * time forward, because the answer comes later than the call. A cancelled file or folder picker
 * answers with an empty optional, while a cancelled videos picker gives no answer.
 */
#include "OVBasePackage/Import/OVAudioVideoImporter.h"

#include "Foundation/AppFolders.h"
#include "Foundation/Log.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace UIKit;
using OVBasePackage::OVAudioVideoImporter;
using OVBasePackage::OVAudioVideoImporterMediaType;
using OVBasePackage::OVAudioVideoImporterResult;
using TestSupport::advance;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string,
// so a missing copy shows up as a mismatch in the caller's expectation.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ImporterTest : public ::testing::Test {
protected:
    ImporterTest() {
        UIViewController::setRootViewController(*window, host);
        window->layoutIfNeeded();
        // The responder reads dialogAnswer at the moment of the request, so a test can change the
        // answer between two imports.
        FileDialogs::setResponder([this](const FileDialogRequest& request) {
            dialogs.push_back(request);
            return dialogAnswer;
        });
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
        // The vector counts the calls and the optional tells a cancelled import from one with
        // results, so the two can be checked apart.
        importer->completionHandler = [this](std::optional<std::vector<OVAudioVideoImporterResult>> results) {
            answers.push_back(std::move(results));
        };
    }
    ~ImporterTest() override {
        // The hooks capture this and would outlive the fixture if they were not cleared, so a
        // later request or log line would reach a destroyed object.
        Foundation::setLogSink(nullptr);
        FileDialogs::setResponder(nullptr);
        UIViewController::setRootViewController(*window, nullptr);
    }

    fs::path file(const fs::path& relative, const std::string& bytes) {
        const auto path = scratch / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is handed back.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void run() {
        // Work queued while time moves forward is picked up by the idle run of the next round,
        // which lets a chain of dismissal, dialog and copy finish.
        for (int i = 0; i < 3; ++i) {
            TestSupport::runUntilIdle();
            advance(1);
        }
    }
    // Shows the options and, when a sheet comes, chooses `title` on it.
    void choose(const std::string& title) {
        importer->presentImportOptions(host, {10, 10, 40, 20});
        advance(1);
        // With no sheet up, or no action of that title, nothing is chosen and no failure is raised
        // here; the caller's expectations have to catch it.
        if (auto sheet = this->sheet()) {
            for (const auto& action : sheet->actions())
                if (action->title() == title)
                    sheet->choose(action);
        }
        run();
    }
    // Null when nothing is presented, and also when the presented controller is of another type.
    std::shared_ptr<UIAlertController> sheet() const {
        return std::dynamic_pointer_cast<UIAlertController>(host->presentedViewController());
    }
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    static fs::path importCache() { return Foundation::libraryFolder() / "Caches/ImportCache"; }

    // Declared first, so it is built before the window, host and importer and destroyed after
    // them.
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 800, 600});
    std::shared_ptr<UIViewController> host = std::make_shared<UIViewController>();
    std::shared_ptr<OVAudioVideoImporter> importer = std::make_shared<OVAudioVideoImporter>();
    FileDialogAnswer dialogAnswer;
    std::vector<FileDialogRequest> dialogs;
    std::vector<std::optional<std::vector<OVAudioVideoImporterResult>>> answers;
    std::vector<std::string> log;
};

TEST_F(ImporterTest, TheOptionsFollowWhatMayBeImported) {
    importer->mediaType = OVAudioVideoImporterMediaType::onlyAudio;
    dialogAnswer = {};
    importer->presentImportOptions(host, {});
    run();
    EXPECT_FALSE(sheet()) << "audio files only: the file picker at once";
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, FileDialogRequest::Mode::openFiles);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]) << "a cancelled picker answers nothing";

    importer->mediaType = OVAudioVideoImporterMediaType::onlyVideo;
    importer->allowFolderImport = true;
    importer->presentImportOptions(host, {10, 10, 40, 20});
    advance(1);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->message(), "Select Video");
    std::vector<std::string> titles;
    for (const auto& action : sheet()->actions()) {
        titles.push_back(action->title());
        // Cancel is the one action allowed to have no image.
        if (action->style() != UIAlertActionStyle::cancel) {
            EXPECT_FALSE(action->image.isNull()) << action->title();
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Select an Entire Folder", "From Files", "From Videos Folder",
                                                "Cancel"}));
    // Cancel is last, as the titles above show. Running on afterwards lets the sheet go away
    // before the next options are presented on the same host.
    sheet()->choose(sheet()->actions().back());
    run();

    importer->mediaType = OVAudioVideoImporterMediaType::audioAndVideo;
    importer->allowFolderImport = false;
    importer->presentImportOptions(host, {});
    advance(1);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->message(), "Select Audio or Video");
    // Without folder import the sheet has one action fewer than the four above.
    EXPECT_EQ(sheet()->actions().size(), 3u);
}

// Both picks are called take.wav, so the second cannot keep that name in the cache folder and
// becomes "take 2.wav". The bytes differ in text and length, so an overwritten copy would be
// noticed.
TEST_F(ImporterTest, TwoPickedFilesOfTheSameNameEachKeepTheirOwnBytes) {
    importer->mediaType = OVAudioVideoImporterMediaType::onlyAudio;
    importer->selectionLimit = 2;
    const auto first = file("one/take.wav", "RIFF first take");
    const auto second = file("two/take.wav", "RIFF the second take");
    dialogAnswer = {first, second};
    importer->presentImportOptions(host, {});
    run();
    ASSERT_TRUE(dialogs.back().allowsMultiple);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    const auto& results = *answers[0];
    ASSERT_EQ(results.size(), 2u);
    EXPECT_NE(results[0].url, results[1].url);
    EXPECT_EQ(bytesOf(results[0].url.path()), "RIFF first take");
    EXPECT_EQ(bytesOf(results[1].url.path()), "RIFF the second take");
    EXPECT_EQ(results[0].name, "take");
    EXPECT_EQ(results[1].name, "take") << "each is shown by its own name";
    EXPECT_EQ(results[1].url.path(), (importCache() / "take 2.wav").string());
}

// The folder has five entries: a.mp3, b.txt, c.mp4, d.m4a and inner. The logged count of 5
// includes the text file and the subfolder itself, but not inner/e.mp3, which is one level too
// deep. Audio only leaves a and d; audio and video adds c between them.
TEST_F(ImporterTest, AFolderGivesItsOwnMediaFilesOneLevelDeepInListingOrder) {
    importer->allowFolderImport = true;
    const auto folder = scratch / "Session";
    file("Session/a.mp3", "ID3 audio");
    file("Session/b.txt", "notes");
    file("Session/c.mp4", "a movie");
    file("Session/d.m4a", "more audio");
    file("Session/inner/e.mp3", "deeper");
    dialogAnswer = {folder};

    importer->mediaType = OVAudioVideoImporterMediaType::onlyAudio;
    choose("Select an Entire Folder");
    EXPECT_EQ(dialogs.back().mode, FileDialogRequest::Mode::openFolder);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    std::vector<std::string> names;
    for (const auto& result : *answers[0])
        names.push_back(result.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "d"}));
    EXPECT_TRUE(logged("Directory read: 5"));
    EXPECT_TRUE(logged("URL is Folder"));

    importer->mediaType = OVAudioVideoImporterMediaType::audioAndVideo;
    choose("Select an Entire Folder");
    ASSERT_EQ(answers.size(), 2u);
    names.clear();
    for (const auto& result : *answers[1])
        names.push_back(result.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(bytesOf((*answers[1])[1].url.path()), "a movie");

    dialogAnswer = {};
    choose("Select an Entire Folder");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_FALSE(answers[2]) << "cancelled";
}

TEST_F(ImporterTest, APhotoLibraryVideoIsCopiedUnderItsFileNameAndShownAsNoNameOfTheDay) {
    // Points the videos folder into the scratch folder. The variable belongs to the whole process,
    // so it is unset before the first assertion that could leave the test early.
    setenv("XDG_VIDEOS_DIR", (scratch / "Videos").c_str(), 1);
    importer->mediaType = OVAudioVideoImporterMediaType::onlyVideo;
    importer->selectionLimit = 3;
    const auto first = file("Videos/clip.mp4", "first clip");
    dialogAnswer = {first, file("Videos/other.mov", "second clip"), file("Videos/third.mp4", "third")};
    choose("From Videos Folder");
    unsetenv("XDG_VIDEOS_DIR");
    EXPECT_EQ(dialogs.back().folder, scratch / "Videos");
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    ASSERT_EQ(answers[0]->size(), 1u) << "only the first of the picked videos";
    const auto& result = answers[0]->front();
    // The date is in local time, as in 2026/03/09: ten characters and a terminator, which fit in
    // 16 bytes. Its slashes would act as folder separators in a path, so the copy's path is
    // checked separately against clip.mp4.
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(today, sizeof today, "%Y/%m/%d", &local);
    EXPECT_EQ(result.name, std::string("No Name ") + today);
    EXPECT_EQ(result.url.path(), (importCache() / "clip.mp4").string()) << "the name shown is no path";
    EXPECT_EQ(bytesOf(result.url.path()), "first clip");

    // Closed without a choice: no answer at all.
    dialogAnswer = {};
    // The count stays at 1 from the import above, so the handler was not called again; the log
    // line is the sign that the picker closed empty.
    choose("From Videos Folder");
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(logged("No result found"));
}

} // namespace
