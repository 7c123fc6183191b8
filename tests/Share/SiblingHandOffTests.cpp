/*
 * Sends audio and video to sibling apps and follows each hand-off from the file to the pasteboard,
 * the opened URL and the alert. The bytes are cut into items of at most five mebibytes, and the
 * name is escaped into the query of an addFromPaste URL. When a sibling's scheme is answered its
 * URL is opened; otherwise a prompt offers the app while the copy stays available for pasting. One
 * test passes the opened URL to the receiving side, which must rebuild the identical file. The
 * fixture's presenter is given to each call explicitly, and it shows one alert at a time, so a
 * test closes an alert before it provokes the next.
 */
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Share/AudioShare.h"
#include "Share/SiblingShares.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Sharing/DesktopClipboard.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ExternalTools.h"
#include "support/PlainWave.h"
#include "support/SchemeHandler.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <tuple>

using namespace Share;

namespace {

using Foundation::Data;
using TestSupport::SchemeHandler;
using UIKit::UIAlertController;
namespace fs = std::filesystem;
constexpr std::size_t MiB = 1024 * 1024;

Data readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SiblingHandOffTest : public ::testing::Test {
protected:
    SiblingHandOffTest() {
        UIKit::UIViewController::setRootViewController(*window, presenter);
        // The sink captures this fixture and would dangle once the test ends, which is why the
        // destructor takes it out again.
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    ~SiblingHandOffTest() override { Foundation::setLogSink(nullptr); }

    // Writes size bytes of noise. The generator has a fixed seed, so every run and every call with
    // the same size gives the same content, while lost or misplaced pieces still show in a
    // comparison.
    fs::path writeFile(const std::string& name, std::size_t size) {
        Data bytes(size);
        std::mt19937 random(7);
        for (auto& byte : bytes)
            byte = std::uint8_t(random());
        const auto path = scratch / name;
        EXPECT_TRUE(Foundation::FileManager::defaultManager().writeAtomically(path.string(), bytes));
        return path;
    }
    // Null unless the presenter is showing an alert, so it serves both to assert that none has
    // come up yet and to fetch the one that has.
    std::shared_ptr<UIAlertController> alert() const {
        return std::dynamic_pointer_cast<UIAlertController>(presenter->presentedViewController());
    }
    // One size per pasteboard item of this type, in pasteboard order, which makes the slicing
    // visible without comparing megabytes of data.
    std::vector<std::size_t> itemSizes(const std::string& type) const {
        std::vector<std::size_t> sizes;
        for (const auto& item : UIKit::UIPasteboard::general().dataForPasteboardType(type))
            sizes.push_back(item.size());
        return sizes;
    }

    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::shared_ptr<UIKit::UIWindow> window =
        std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, 400, 600});
    std::shared_ptr<UIKit::UIViewController> presenter = std::make_shared<UIKit::UIViewController>();
    std::vector<std::string> log;
};

} // namespace

// The last item is always shorter than five mebibytes, even if that makes it empty. An exact
// multiple therefore gets an extra item of zero bytes: 10 MiB gives 5, 5 and 0, while 12 MiB gives
// 5, 5 and 2. Empty input still gives one empty item.
TEST(SiblingHandOffWire, SlicesIntoFiveMebibyteItemsEndingWithTheRemainder) {
    struct Case {
        std::size_t length;
        std::vector<std::size_t> items;
    };
    const std::vector<Case> cases{
        {0, {0}},
        {5 * MiB - 1, {5 * MiB - 1}},
        {5 * MiB, {5 * MiB, 0}},
        {10 * MiB, {5 * MiB, 5 * MiB, 0}},
        {12 * MiB, {5 * MiB, 5 * MiB, 2 * MiB}},
    };
    for (const auto& c : cases) {
        Data bytes(c.length);
        // The first term repeats every 256 bytes; the second shifts that pattern by one every 4096
        // bytes. Byte 0 is 0 and byte 4096 is 1, so a shift by one such block changes the data.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(i * 31 + i / 4096);
        const auto items = SiblingHandOffWire::pasteboardItems(bytes, "public.movie");
        std::vector<std::size_t> sizes;
        Data joined;
        for (const auto& item : items) {
            // Each item holds a single representation, so nothing but the requested type is placed
            // on the pasteboard with the slice.
            ASSERT_EQ(item.size(), 1u);
            const auto& data = item.at("public.movie");
            sizes.push_back(data.size());
            joined.insert(joined.end(), data.begin(), data.end());
        }
        EXPECT_EQ(sizes, c.items) << c.length;
        EXPECT_EQ(joined, bytes) << c.length;
    }
}

// A space, a number sign, a percent sign and the bytes of non-ASCII letters are escaped: é is C3
// A9 in UTF-8 and becomes %C3%A9. Left bare, the number sign would begin a fragment and cut the
// name short. The slash, question mark, ampersand and the other marks in the third case stay as
// they are, so the receiver has to take everything after the first question mark as the name.
TEST(SiblingHandOffWire, NamesAreEscapedForTheQuery) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"My Song.m4a", "My%20Song.m4a"},
        {"Café #1.wav", "Caf%C3%A9%20%231.wav"},
        {"a/b?c=d&e:f@g!$'()*+,;~_-.wav", "a/b?c=d&e:f@g!$'()*+,;~_-.wav"},
        {"100%.wav", "100%25.wav"},
    };
    for (const auto& [name, escaped] : cases)
        EXPECT_EQ(OskelShare::sharedInstance().escapeString(name), escaped) << name;
}

TEST_F(SiblingHandOffTest, AudioReachesTheInstalledSiblingAndReassemblesToTheExactFile) {
    struct Case {
        std::vector<std::string> installed;
        std::string opened;
    };
    // The pro edition wins over the plain one; the plain one serves alone.
    for (const auto& c : {Case{{"velmorapro", "velmora"}, "velmorapro://addFromPaste?My%20Song.wav"},
                          Case{{"velmora"}, "velmora://addFromPaste?My%20Song.wav"}}) {
        // Made anew in each round, so the second round really has only the plain edition and
        // cannot be answered by the first round's handler.
        SchemeHandler handler(scratch.path(), c.installed);
        // The size is chosen to end in an uneven slice: 12 MiB + 44 bytes become two items of 5
        // MiB and one of 2 MiB + 44.
        const auto file = writeFile("render.wav", 12 * MiB + 44);
        // A WAVE header over the noise, so that the receiving side takes it for the recording it is.
        TestSupport::writePlainWave(scratch / "header.wav", 1, 44100, 0, 12 * MiB + 44);
        {
            std::string header(44, '\0');
            std::ifstream(scratch / "header.wav", std::ios::binary).read(header.data(), 44);
            // Opening for both reading and writing keeps the existing content, where writing alone
            // would truncate the file. The 44 bytes land at offset 0 and replace the noise there,
            // so the length does not change. The string was made with its full length, so zero
            // bytes inside the header are written too.
            std::fstream(file, std::ios::binary | std::ios::in | std::ios::out) << header;
        }

        EXPECT_TRUE(VelmoraShare::sharedInstance().addSoundFromURL(Foundation::URL::fileURL(file.string()),
                                                                   "My Song.wav", presenter));
        EXPECT_EQ(handler.receivedURL(), c.opened);
        EXPECT_FALSE(alert());
        EXPECT_EQ(itemSizes("public.audio"), (std::vector<std::size_t>{5 * MiB, 5 * MiB, 2 * MiB + 44}));

        // This product's receiving side joins the items back into the very same bytes.
        std::vector<std::string> written;
        // The very URL that was opened for the sibling is handed over here, with the pasteboard
        // untouched in between, so both halves of the exchange have to agree on the scheme, the
        // command and the order of the items.
        ASSERT_TRUE(AudioShare::sharedInstance().checkPendingImport(
            *Foundation::URL::fromString(c.opened),
            [&](const std::string& path) { written.push_back(path); }));
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(readFile(written[0]), readFile(file));
    }
}

TEST_F(SiblingHandOffTest, WithoutTheSiblingTheInstallPromptOffersItsWebPage) {
    // Only web addresses are answered, so the sibling counts as not installed but its page can
    // still be opened from the prompt.
    SchemeHandler handler(scratch.path(), {"https"});
    const auto file = writeFile("take.wav", 1000);

    // For audio, false says that no sibling took the file. It does not mean that nothing happened:
    // the item is on the pasteboard all the same.
    EXPECT_FALSE(TVRemixShare::sharedInstance().addSoundFromPath(file.string(), "take.wav", presenter));
    TestSupport::advance(1);
    // Kept in a variable because the checks below and the later choice all concern this one alert.
    const auto prompt = alert();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title, "Get Tavik Remix");
    EXPECT_EQ(prompt->message(), "Audio was copied and can now be pasted in other apps.\n\nGet Tavik Remix "
                                 "to split stems and instruments in your audio.");
    ASSERT_EQ(prompt->actions().size(), 2u);
    EXPECT_EQ(prompt->actions()[0]->title(), "Cancel");
    EXPECT_EQ(prompt->actions()[0]->style(), UIKit::UIAlertActionStyle::cancel);
    EXPECT_EQ(prompt->actions()[1]->title(), "Check it out!");
    EXPECT_EQ(itemSizes("public.audio"), std::vector<std::size_t>{1000})
        << "the file stays on the pasteboard";

    prompt->choose(prompt->actions()[1]);
    TestSupport::advance(1);
    EXPECT_EQ(handler.receivedURL(), "https://velmora.app/apps/tavik-remix");
}

// What the prompts say holds for every program: the file handed over is on the desktop's
// clipboard as a file URL, for the audio kind and the video kind alike; a missing file leaves the
// clipboard as it was.
TEST_F(SiblingHandOffTest, AFileHandedOverCanBePastedFromTheDesktopClipboard) {
    SchemeHandler handler(scratch.path(), {"https"});
    const auto audio = writeFile("take.wav", 1000);
    const auto video = writeFile("clip.m4v", 2000);
    // Each entry has the word its message begins with, an existing file and the call that hands a
    // file over. The results of the calls are dropped here; the clipboard and the alert are what
    // is compared.
    const std::vector<std::tuple<std::string, fs::path, std::function<void(const fs::path&)>>> kinds{
        {"Audio", audio,
         [this](const fs::path& file) {
             TVRemixShare::sharedInstance().addSoundFromPath(file.string(), file.filename().string(),
                                                             presenter);
         }},
        {"Video", video,
         [this](const fs::path& file) {
             PurlowShare::sharedInstance().addVideoFromPath(file.string(), file.filename().string(),
                                                            presenter);
         }},
    };
    for (const auto& [kind, file, handOver] : kinds) {
        SCOPED_TRACE(kind);
        // Replaces any files a former round left on the clipboard, so the list found below can
        // only come from this hand-over.
        UIKit::DesktopClipboard::setText("before");
        handOver(file);
        TestSupport::advance(1);
        ASSERT_TRUE(alert());
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix check. The rest of the message differs from app to app.
        EXPECT_EQ(alert()->message().rfind(kind + " was copied and can now be pasted in other apps.", 0), 0u);
        EXPECT_EQ(UIKit::DesktopClipboard::files(), std::vector<std::string>{file.string()});
        // The first action closes the prompt. Without that the presenter would still be showing it
        // when the next hand-over wants to present its own alert.
        alert()->choose(alert()->actions()[0]);
        TestSupport::advance(1);

        UIKit::DesktopClipboard::setText("before");
        // Only the audio file name is used here, but for the video kind too: the file does not
        // exist, so its extension plays no part in the outcome.
        handOver(scratch / "gone.wav");
        TestSupport::advance(1);
        EXPECT_EQ(UIKit::DesktopClipboard::text(), "before");
        EXPECT_TRUE(UIKit::DesktopClipboard::files().empty());
        ASSERT_TRUE(alert());
        alert()->choose(alert()->actions()[0]);
        TestSupport::advance(1);
    }
}

TEST_F(SiblingHandOffTest, AMissingFileIsReportedAndLeavesThePasteboardAlone) {
    ASSERT_TRUE(UIKit::UIPasteboard::general().setString("kept"));
    // Comparing the text alone would miss a write that put the same text back; an unchanged count
    // shows that neither failing call touched the pasteboard.
    const auto before = UIKit::UIPasteboard::general().changeCount();
    const auto gone = Foundation::URL::fileURL((scratch / "deleted.wav").string());

    EXPECT_FALSE(OskelShare::sharedInstance().addSoundFromURL(gone, "deleted.wav", presenter));
    TestSupport::advance(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title, "Something went wrong");
    EXPECT_EQ(alert()->message(), "The file you try to share does not exist.");
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0]->title(), "Close");
    // Closes the first alert so that the one found after the next call belongs to that call.
    alert()->choose(alert()->actions()[0]);
    TestSupport::advance(1);

    // No bytes at all: the export-failure alert.
    EXPECT_FALSE(CendryShare::sharedInstance().addSoundFromData(std::nullopt, "x.wav", presenter));
    TestSupport::advance(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "Your recording was incorrectly exported. Pleas try again.");
    EXPECT_EQ(UIKit::UIPasteboard::general().changeCount(), before);
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "kept");
}

TEST_F(SiblingHandOffTest, VideoHandOffsShowEverythingFromTheMainQueue) {
    const auto file = writeFile("clip.m4v", 3000);
    // A single-sentence prompt, and the pasteboard written before the main queue runs.
    EXPECT_TRUE(FramoraShare::sharedInstance().addVideoFromPath(file.string(), "clip.m4v", presenter));
    // Checked before the clock is advanced: the bytes are already in place when the call returns,
    // and only the prompt is put off. The call answered true although no sibling took the video,
    // unlike the audio calls, which answer false in that case.
    EXPECT_EQ(itemSizes("public.movie"), std::vector<std::size_t>{3000});
    EXPECT_FALSE(alert());
    TestSupport::advance(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title, "Get Framora");
    EXPECT_EQ(alert()->message(), "Get Framora to apply the final master touch to your video.");
    alert()->choose(alert()->actions()[0]);
    TestSupport::advance(1);

    // A missing video answers false, and its alert also waits for the main queue.
    EXPECT_FALSE(PurlowShare::sharedInstance().addVideoFromPath((scratch / "none.m4v").string(), "none.m4v",
                                                                presenter));
    // Together with the check after the advance this pins down the order: the caller has its
    // answer first and the user sees the alert later.
    EXPECT_FALSE(alert());
    TestSupport::advance(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "The file you try to share does not exist.");
}

TEST_F(SiblingHandOffTest, PurlowNamesTheEditionItOpens) {
    SchemeHandler handler(scratch.path(), {"purlow"});
    const auto file = writeFile("clip.m4v", 10);
    // The name passed along differs from the file's own, and it is the passed one that appears in
    // the URL.
    EXPECT_TRUE(PurlowShare::sharedInstance().addVideoFromPath(file.string(), "clip one.m4v", presenter));
    TestSupport::advance(1);
    EXPECT_EQ(handler.receivedURL(), "purlow://addFromPaste?clip%20one.m4v");
    // The log lines are matched whole. As only the plain scheme is answered, the line for the
    // other edition must be absent.
    EXPECT_NE(std::find(log.begin(), log.end(), "Sending to PL Free"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "Sending to PL Pro"), log.end());
}
