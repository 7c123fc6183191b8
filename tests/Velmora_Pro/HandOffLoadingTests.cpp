#include "MainScreenFixture.h"

#include "Foundation/AppFolders.h"
#include "OVBasePackage/Config/OVFileUtilities.h"
#include "Share/AudioShare.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "Velmora_Pro/App/AppDelegate.h"
#include "Velmora_Pro/App/MainStoryboard.h"

#include "support/PlainWave.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace UIKit;
using namespace VelmoraPro;

namespace {

// The main screen in the application's window, with the delegate that takes the URLs it is asked
// to open.
struct HandOffFixture : MainScreenFixture {
    HandOffFixture() {
        UIStoryboard::reset();
        MainStoryboard::registerScenes(
            {[] { return std::shared_ptr<UIViewController>(); },
             [](const UIViewController& c) { return dynamic_cast<const MainViewController*>(&c) != nullptr; },
             [](UIViewController& c, const Foundation::URL& url) {
                 static_cast<MainViewController&>(c).setImportedFileToProcess(url);
             }},
            [] { return std::shared_ptr<UIViewController>(); });
        delegate->window = window;
        UIApplication::shared().delegate = delegate;
    }
    ~HandOffFixture() {
        UIApplication::shared().delegate = nullptr;
        UIStoryboard::reset();
    }

    // Puts `bytes` on the pasteboard as a sibling does and opens its hand-off URL.
    bool handOff(const Foundation::Data& bytes, const std::string& url) {
        EXPECT_TRUE(UIPasteboard::general().setItems({{{"public.audio", bytes}}}));
        const bool claimed = delegate->openURL(UIApplication::shared(), *Foundation::URL::fromString(url));
        TestSupport::advance(AppDelegate::handOverRetryInterval);
        finishLoading();
        return claimed;
    }
    static Foundation::Data bytesOf(const Foundation::URL& url) {
        std::ifstream in(url.path(), std::ios::binary);
        return Foundation::Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
};

// The disk the files under `folder` take, each file counted once however many names it has.
off_t diskTakenUnder(const std::filesystem::path& folder) {
    std::set<std::pair<dev_t, ino_t>> counted;
    off_t taken = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            counted.insert({info.st_dev, info.st_ino}).second)
            taken += off_t(info.st_blocks) * 512;
    }
    return taken;
}

TEST(HandOffLoading, AHandOffWhileAFileIsLoadedReplacesItOnlyThroughTheScreensOwnLoad) {
    HandOffFixture f;
    f.show();
    f.screen->setImportedFileToProcess(f.writeSquares("first.wav", {0.25f, 0.25f}));
    f.finishLoading();
    ASSERT_EQ(f.logCount("Finished setting up audio player"), 1u);

    // Bytes that are no recording are declined before they reach the screen.
    EXPECT_FALSE(f.handOff(Foundation::dataFromString("these are words, not sound"),
                           "velmora://addFromPaste?evil.wav"));
    EXPECT_FALSE(f.alert());
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 1u) << "nothing of it reached the player";

    const auto recording = f.bytesOf(f.writeSquares("second.wav", {0.5f, 0.5f}));
    ASSERT_TRUE(f.handOff(recording, "tavik://addFromPaste?Second%20Take.wav"));
    ASSERT_TRUE(f.screen->selectedAudioFile());
    EXPECT_EQ(f.screen->selectedAudioFile()->lastPathComponent(), "Second Take.wav");
    EXPECT_EQ(f.workFolderNames(), std::vector<std::string>{"Second Take.wav"})
        << "the screen's own work copy";
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 2u);
    EXPECT_TRUE(f.engine->isLoaded());
}

// An opened file is copied once: the import cache's copy is the work copy as well, a sparse file
// stays sparse, and the copy still reopens once the launch has emptied the import cache.
TEST(HandOffLoading, AnOpenedFileCostsOneCopyOfItsOwnSize) {
    HandOffFixture f;
    f.show();
    constexpr off_t length = off_t{64} << 20;
    // Two seconds of sound and then a hole: silence that takes no disk, as in a long recording
    // made on a file set to its size first.
    const auto path = f.rig.folder / "long take.wav";
    TestSupport::writePlainWave(path, 2, 44100, 2 * 44100, length);
    const auto recording = Foundation::URL::fileURL(path.string());
    struct stat original {};
    ASSERT_EQ(::stat(recording.path().c_str(), &original), 0);
    if (off_t(original.st_blocks) * 512 > length / 4)
        GTEST_SKIP() << "this file system keeps no holes";

    ASSERT_TRUE(f.delegate->openURL(UIApplication::shared(), recording));
    TestSupport::advance(AppDelegate::handOverRetryInterval);
    f.finishLoading();
    ASSERT_EQ(f.logCount("Finished setting up audio player"), 1u);
    EXPECT_EQ(f.workFolderNames(), std::vector<std::string>{"long take.wav"});
    EXPECT_LE(diskTakenUnder(Foundation::cachesFolder()), off_t(original.st_blocks) * 512 + (128 << 10));

    OVBasePackage::OVFileUtilities::clearCacheImportFolder();
    const auto reopened = WorkFolder::lastFile();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(std::filesystem::file_size(reopened->path()), std::uintmax_t(length));
    AVFoundation::AVError error;
    EXPECT_TRUE(AVFoundation::AVAudioFile::forReading(*reopened, &error)) << error.message;
}

// A handed-over recording is kept once: the received file is the work copy as well.
TEST(HandOffLoading, AHandedOverRecordingCostsOneCopyOfItsOwnSize) {
    HandOffFixture f;
    f.show();
    const auto path = f.rig.folder / "take.wav";
    TestSupport::writePlainWave(path, 2, 44100, 4 * 44100);
    ASSERT_TRUE(
        f.handOff(f.bytesOf(Foundation::URL::fileURL(path.string())), "tavik://addFromPaste?take.wav"));
    ASSERT_EQ(f.logCount("Finished setting up audio player"), 1u);
    ASSERT_EQ(f.workFolderNames(), std::vector<std::string>{"take.wav"});
    struct stat received {
    }, work{};
    ASSERT_EQ(::stat((Share::AudioShare::receivedFilesFolder() + "take.wav").c_str(), &received), 0);
    ASSERT_EQ(::stat(WorkFolder::lastFile()->path().c_str(), &work), 0);
    EXPECT_EQ(received.st_ino, work.st_ino) << "one file under two names";
    EXPECT_EQ(received.st_dev, work.st_dev);
}

} // namespace
