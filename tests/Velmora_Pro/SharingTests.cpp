/*
 * Checks what the application hands over when something is shared and what happens when the screen
 * shown after an export is closed. The first two tests call the providers directly, going through
 * a table of activity types, with no type at all as one of the cases. The others work on a main
 * screen from a fixture: they present the published screen, compare the settings it was given, tap
 * close, and then look at the engine's gains, the log and the overlay. Effects on the engine are
 * measured as differences in log counts or as gains returning to the automatic ones, so the
 * starting values must be read before closing.
 */
#include "ExportFixture.h"

#include "AVFoundation/AVPlayer.h"
#include "OVBasePackage/Config/OVConfig.h"
#include "OVBasePackage/Menu/OVStoreLinks.h"
#include "OVBasePackage/Published/OVAudioPublishedViewController.h"
#include "OVBasePackage/Published/OVVideoPublishedViewController.h"
#include "OVBasePackage/UI/Overlays/OverlayElements.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/AVPlayerViewController.h"
#include "Velmora_Pro/Palette/UIColorPL.h"
#include "Velmora_Pro/Settings/Configuration.h"
#include "Velmora_Pro/Sharing/AfterExport.h"
#include "Velmora_Pro/Sharing/SharingTextProvider.h"
#include "Velmora_Pro/Sharing/StoreLink.h"
#include "Velmora_Pro/Sharing/TellAFriendProviders.h"
#include "support/MovieClips.h"

#include <gtest/gtest.h>

using namespace UIKit;
using namespace OVBasePackage;
using namespace VelmoraPro;

namespace {
std::string text(const std::optional<UIActivityItem>& item) {
    return item && std::holds_alternative<std::string>(*item) ? std::get<std::string>(*item) : "<none>";
}
// A missing item or one that is not a picture gives a zero size, which matches neither of the
// bundled pictures once their widths are known to be positive.
CGSize imageSize(const std::optional<UIActivityItem>& item) {
    return item && std::holds_alternative<UIImage>(*item) ? std::get<UIImage>(*item).size() : CGSize{};
}
} // namespace

TEST(Sharing, TheExportedFileTakesATextOnlyWhereTheServiceShowsOne) {
    const std::string link = VelmoraPro::StoreLink::storeLink();
    EXPECT_EQ(link, OVStoreLinks::appPage(OVConfig::freeAppIdString())->absoluteString())
        << "the page the menu's links open, not a phone store's";
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the link begins with this prefix.
    EXPECT_EQ(link.rfind("https://velmora.app/", 0), 0u) << link;
    const SharingTextProvider provider;
    struct Case {
        std::optional<std::string> type;
        std::string item, subject;
    };
    // Services that show a caption get the text with the link, Twitter with the account's handle
    // instead of the plain name. AirDrop, saving to files, copying and an unknown service get no
    // item, so the exported file goes there alone. Mail is the one row with a subject.
    for (const Case& c : std::initializer_list<Case>{
             {UIActivityTypeMail, "Mastered with Velmora: " + link, "Mastered with Velmora"},
             {UIActivityTypeMessage, "Mastered with Velmora: " + link, ""},
             {UIActivityTypePostToVimeo, "Mastered with Velmora: " + link, ""},
             {UIActivityTypePostToTwitter, "Mastered with @VelmoraApp: " + link, ""},
             {UIActivityTypeAirDrop, "<none>", ""},
             {UIActivityTypeSaveToFiles, "<none>", ""},
             {UIActivityTypeCopyToPasteboard, "<none>", ""},
             {std::nullopt, "<none>", ""},
         }) {
        EXPECT_EQ(text(provider.itemForActivityType(c.type)), c.item) << c.type.value_or("none");
        EXPECT_EQ(provider.subjectForActivityType(c.type), c.subject) << c.type.value_or("none");
    }
    // std::get throws if the placeholder holds anything but a string, so this checks its kind as
    // well as that it is empty.
    EXPECT_EQ(std::get<std::string>(provider.placeholderItem()), "");
}

TEST(Sharing, TellAFriendFitsTextAndPictureToTheService) {
    const std::string link = VelmoraPro::StoreLink::storeLink();
    // Compared character by character with the provider's text, so a change of wording there, even
    // of an apostrophe, has to be made here too.
    const std::string invitation =
        "Velmora is a great app that improves the sound of your audio! Proven it's value time and "
        "time again. Try it here: " +
        link;
    const TellAFriendTextProvider texts;
    const TellAFriendImageProvider images;
    // The sizes come from the bundled pictures themselves, so replacing a picture needs no change
    // here as long as the large one stays wider.
    const CGSize small =
        imageNamed(TellAFriendImageProvider::smallImageName, Foundation::Bundle::main()).size();
    const CGSize large =
        imageNamed(TellAFriendImageProvider::largeImageName, Foundation::Bundle::main()).size();
    // Without these two checks the table below could pass for the wrong reason: a picture that
    // failed to load is 0 wide, which is also what imageSize() gives for no item, and equal widths
    // could not tell the two pictures apart.
    ASSERT_GT(small.width, 0);
    ASSERT_GT(large.width, small.width);
    struct Case {
        std::optional<std::string> type;
        bool longText;
        bool largeImage;
        std::string subject;
    };
    for (const Case& c : std::initializer_list<Case>{
             {UIActivityTypeMessage, true, false, ""},
             {UIActivityTypeMail, true, false, "Give Velmora a try!"},
             {UIActivityTypePostToFacebook, true, true, ""},
             {UIActivityTypePostToTwitter, false, true, ""},
             {std::nullopt, true, false, ""},
         }) {
        const auto item = text(texts.itemForActivityType(c.type));
        // The long text is compared whole. The short one is checked only by its features: it
        // differs from the invitation, ends with a space and the link, and names the account.
        if (c.longText)
            EXPECT_EQ(item, invitation) << c.type.value_or("none");
        else
            EXPECT_TRUE(item != invitation && item.ends_with(" " + link) &&
                        item.find("@VelmoraApp") != std::string::npos)
                << item;
        EXPECT_EQ(texts.subjectForActivityType(c.type), c.subject);
        const CGSize size = imageSize(images.itemForActivityType(c.type));
        EXPECT_EQ(size.width, c.largeImage ? large.width : small.width) << c.type.value_or("none");
    }
}

TEST(Sharing, ClosingAfterTheScreenHasGoneDoesNothing) {
    MainScreenFixture f;
    f.show();
    std::weak_ptr<MainViewController> gone;
    {
        // This second controller shares the fixture's engine, so a reactivation made on its behalf
        // would show up in the fixture's log. It is destroyed at the end of the block, which
        // leaves the weak pointer expired.
        auto other = std::make_shared<MainViewController>(f.engine);
        gone = other;
    }
    // restoreAfterPublishing() returns the closing action, which is called here at once. With its
    // screen gone it must neither touch the engine nor put an overlay on the screen that is still
    // there.
    VelmoraPro::restoreAfterPublishing(gone)();
    EXPECT_FALSE(f.rig.logged("Reactivating engine"));
    EXPECT_EQ(OverlayElements::find(overlayHost(*f.screen)).box, nullptr);
}

TEST(Sharing, TheAfterExportScreenGetsTheApplicationsSettingsAndClosingRestoresTheMainScreen) {
    using Row = OVPublishedButtonConfig;
    // Channels of different loudness, so that each gets an automatic gain of its own.
    ExportFixture f("tone.wav", 2 * 44100, 44100, [](uint32_t channel, uint32_t n) {
        return float((channel ? 0.15 : 0.3) * std::sin(2 * M_PI * 110.0 * n / 44100.0));
    });
    // The gains must lie clearly apart, or the checks after closing could not notice left and
    // right being swapped or one gain being used for both.
    ASSERT_GT(std::fabs(f.automaticLeftGain - f.automaticRightGain), 0.5f);
    f.exportWith({VelmoraPro::ExportType::wav,
                  44100,
                  VelmoraPro::Mp3Type::standard,
                  VelmoraPro::WAVType::standard,
                  2,
                  {}});
    // The cast gives null if nothing, or another kind of screen, was presented, and the assertion
    // below then ends the test before the pointer is used.
    const auto published =
        std::dynamic_pointer_cast<OVAudioPublishedViewController>(f.screen->presentedViewController());
    ASSERT_TRUE(published);
    const auto render = Foundation::URL::fileURL(ExportFixture::documents("tone_Velmora.wav").string());
    EXPECT_EQ(published->buttonConfiguration,
              (std::vector<Row>{Row::saveToDisk, Row::share, Row::oskel, Row::tvremix, Row::tavikmultitrack,
                                Row::transcribeFromAudio}));
    EXPECT_EQ(published->customPageTitle, "Audio Successfully Generated!");
    EXPECT_EQ(published->transcriptionAppId, "velmora_pro");
    EXPECT_EQ(published->transcriptionBackendKey, Configuration::backendKey());
    ASSERT_TRUE(published->transcriptionUrl);
    // For an audio export the file to transcribe is the exported file itself, so this address and
    // the output address are the same; the video screen gets a separate sound file.
    EXPECT_EQ(published->transcriptionUrl->absoluteString(), render.absoluteString());
    EXPECT_EQ(published->outputUrlString, render.absoluteString());
    EXPECT_EQ(published->exportName, "tone_Velmora.wav");
    EXPECT_EQ(published->buttonColor, UIColorPL::navigationBackgroundColor());
    EXPECT_EQ(published->buttonTextColor, UIColor::whiteColor());

    // What the export left behind: other gains and a delay that is to come back on.
    EngineInternals::preGainBooster(*f.engine)->setLeftGain(0.1f);
    EngineInternals::preGainBooster(*f.engine)->setRightGain(0.1f);
    EffectSettings effects = f.engine->effectSettings();
    effects.delayMode = DelayMode::custom;
    f.engine->setEffectSettings(effects);
    // Both counts are taken after the settings have been changed, so that only lines logged by the
    // closing can make them rise by one.
    const size_t reactivations = f.logCount("Reactivating engine");
    const size_t delayStarts = f.logCount("Starting delay with updated settings");
    published->closeTapped();
    TestSupport::advance(1.0);

    EXPECT_EQ(f.logCount("Reactivating engine"), reactivations + 1);
    EXPECT_EQ(f.logCount("Starting delay with updated settings"), delayStarts + 1);
    // Each channel was set to 0.1 above, so finding its own automatic gain here shows that closing
    // wrote both channels separately.
    EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(*f.engine)->leftGain(), f.automaticLeftGain);
    EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(*f.engine)->rightGain(), f.automaticRightGain);
    EXPECT_EQ(f.screen->presentedViewController(), nullptr);
    EXPECT_FALSE(f.overlayShown());
}

TEST(Sharing, TheVideoScreenGetsTheVideoAndItsSoundAndClosingRestoresTheMainScreen) {
    using Row = OVPublishedButtonConfig;
    AVFoundation::AVPlayer::setSoundOutputFactory(nullptr);
    ExportFixture f;
    const auto video =
        Foundation::URL::fileURL(TestSupport::movieClip(TestSupport::MovieClip::numbered).string());
    // Only the address matters here: the test itself writes no file at this path and just expects
    // the screen to receive the same address for transcription.
    const auto sound = Foundation::URL::fileURL(ExportFixture::temporary("trimmedOutput.m4a").string());
    // Playback has to be running first, otherwise the later check that presenting the screen stops
    // the player would hold without anything having been done.
    f.tapPlayPause();
    ASSERT_NE(f.engine->playerStatus(), AudioGraph::PlayerStatus::stopped);
    // The counter may already have a value from earlier work, so the test compares against this
    // reading and expects a rise of exactly one.
    const auto exports = OVConfig::fragmentsFixed();
    VelmoraPro::presentVideoPublishedAfterExport(video, sound, *f.screen);
    TestSupport::advance(1.0);
    EXPECT_EQ(f.engine->playerStatus(), AudioGraph::PlayerStatus::stopped);
    EXPECT_EQ(OVConfig::fragmentsFixed(), exports + 1);
    const auto published = std::dynamic_pointer_cast<OVBasePackage::OVVideoPublishedViewController>(
        f.screen->presentedViewController());
    ASSERT_TRUE(published);
    EXPECT_EQ(published->storyboardIdentifier(), "VideoPublishedVC");
    // The transcription button comes last.
    EXPECT_EQ(published->buttonConfiguration,
              (std::vector<Row>{Row::saveToDisk, Row::saveInPhotos, Row::purlow, Row::lumvane, Row::share,
                                Row::transcribeFromVideo}));
    EXPECT_EQ(published->customPageTitle, "Video Successfully Generated!");
    EXPECT_EQ(published->transcriptionAppId, "velmora_pro");
    EXPECT_EQ(published->transcriptionBackendKey, Configuration::backendKey());
    EXPECT_EQ(published->transcriptionUrl, sound);
    EXPECT_EQ(published->outputUrlString, video.absoluteString());
    EXPECT_EQ(published->exportName, "numbered-v1.mp4");
    EXPECT_EQ(published->buttonColor, UIColorPL::navigationBackgroundColor());
    EXPECT_EQ(published->buttonTextColor, UIColor::whiteColor());
    // Checks the embedded controller before asking it for its player, and stops the test if either
    // is missing, as the lines below use both.
    ASSERT_TRUE(published->embeddedViewController && published->embeddedViewController->player());
    EXPECT_EQ(published->embeddedViewController->player()->url(), video);

    const size_t reactivations = f.logCount("Reactivating engine");
    // The video is started so that closing has something to stop. The rate is read right after
    // closeTapped(), before any time is advanced, so the player must be stopped within the call
    // itself and not once the screen has gone.
    published->embeddedViewController->player()->play();
    published->closeTapped();
    EXPECT_EQ(published->embeddedViewController->player()->rate(), 0);
    TestSupport::advance(1.0);
    EXPECT_EQ(f.logCount("Reactivating engine"), reactivations + 1);
    EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(*f.engine)->leftGain(), f.automaticLeftGain);
    EXPECT_EQ(f.screen->presentedViewController(), nullptr);
    EXPECT_FALSE(f.overlayShown());
}
