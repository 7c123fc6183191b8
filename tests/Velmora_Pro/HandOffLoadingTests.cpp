#include "MainScreenFixture.h"

#include "Share/AudioShare.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIPasteboard.h"
#include "Velmora_Pro/App/AppDelegate.h"
#include "Velmora_Pro/App/MainStoryboard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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

TEST(HandOffLoading, AHandOffWhileAFileIsLoadedReplacesItOnlyThroughTheScreensOwnLoad) {
    HandOffFixture f;
    f.show();
    f.screen->setImportedFileToProcess(f.writeSquares("first.wav", {0.25f, 0.25f}));
    f.finishLoading();
    ASSERT_EQ(f.logCount("Finished setting up audio player"), 1u);

    // Bytes that are no recording: the screen's checks refuse them as any file it cannot play.
    ASSERT_TRUE(f.handOff(Foundation::dataFromString("these are words, not sound"),
                          "velmora://addFromPaste?evil.wav"));
    auto alert = f.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Processing failed");
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 1u) << "nothing of it reached the player";
    alert->choose(alert->actions().front());
    TestSupport::advance(1.0);

    const auto recording = f.bytesOf(f.writeSquares("second.wav", {0.5f, 0.5f}));
    ASSERT_TRUE(f.handOff(recording, "tavik://addFromPaste?Second%20Take.wav"));
    ASSERT_TRUE(f.screen->selectedAudioFile());
    EXPECT_EQ(f.screen->selectedAudioFile()->lastPathComponent(), "Second Take.wav");
    EXPECT_EQ(f.workFolderNames(), std::vector<std::string>{"Second Take.wav"})
        << "the screen's own work copy";
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 2u);
    EXPECT_TRUE(f.engine->isLoaded);
}

} // namespace
