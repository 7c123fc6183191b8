/*
 * Drives the main screen until it presents something over itself, then inspects what was
 * presented: the side menu after a tap on the menu button, and the promotion after the first
 * appearance. Both tests create the runtime, then the scratch folder, then the fixture, and let
 * the runtime go idle or advance before reading presentedViewController.
 */
#include "MainScreenFixture.h"
#include "MainScreenViews.h"

#include "OVBasePackage/Config/OVConfig.h"
#include "OVBasePackage/Config/OVStoreIdentifiers.h"
#include "OVBasePackage/Menu/OVMenuViewController.h"
#include "Velmora_Pro/MainScreen/MainScreenIcons.h"
#include "Velmora_Pro/MainScreen/MainScreenSettings.h"
#include "Velmora_Pro/Settings/Config.h"
#include "Velmora_Pro/Sharing/TellAFriendProviders.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace VelmoraPro;
using OVBasePackage::OVAppMenuItem;
using OVBasePackage::OVMenuViewController;
using OVBasePackage::ovStoreIdentifier;

namespace {

// The application's settings installed as at start-up, for one test.
struct InstalledConfig {
    // The settings are installed through a static call, so they would outlast the test; the
    // destructor installs null to take them away again.
    InstalledConfig() { OVBasePackage::OVConfig::install(std::make_shared<Config>()); }
    ~InstalledConfig() { OVBasePackage::OVConfig::install(nullptr); }
};

TEST(MainScreenMenu, TheMenuButtonOpensTheSideMenuWithTheApplicationsSettings) {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    // Declared before the fixture: the settings are in place while the screen is built and go
    // after it, since locals are destroyed in reverse order.
    InstalledConfig config;
    MainScreenFixture fixture;
    fixture.show();
    fixture.dismissTutorial();
    fixture.views().iconButton(MainScreenIcons::menu, "menu").sendActions(UIKit::UIControlEventTouchUpInside);
    TestSupport::runUntilIdle();
    // The cast gives null both when nothing is presented and when another kind of controller is,
    // so the assertion guards the reads below.
    auto menu = std::dynamic_pointer_cast<OVMenuViewController>(fixture.screen->presentedViewController());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->appName, Config::appName());
    EXPECT_EQ(menu->appIdFree, ovStoreIdentifier("Velmora"));
    EXPECT_EQ(menu->appIdPro, ovStoreIdentifier("Velmora Pro"));
    EXPECT_EQ(menu->tutorialHandle, MainScreenSettings::tutorialLink);
    EXPECT_EQ(menu->tipsAndTricksHandle, MainScreenSettings::tipsAndTricksLink);
    EXPECT_EQ(menu->blueSkyHandle, MainScreenSettings::blueSkyLink);
    EXPECT_TRUE(menu->customMenuItems.empty());
    EXPECT_TRUE(menu->additionalContactUsInfo.empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<const TellAFriendTextProvider>(menu->tellAFriendtextProvider));
    EXPECT_TRUE(std::dynamic_pointer_cast<const TellAFriendImageProvider>(menu->tellAFriendImageProvider));
    EXPECT_EQ(menu->appItems.size(), 15u) << "the heading and fourteen applications: not this one";
    // Entries of another type, such as the heading, fail the cast and are skipped.
    for (const auto& item : menu->appItems)
        if (auto* app = dynamic_cast<OVAppMenuItem*>(item.get())) {
            EXPECT_NE(app->label, "Velmora");
        }
}

TEST(MainScreenMenu, InAFreshHomeTheFirstAppearanceShowsThePromotionAndTheNextOnesDoNot) {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    MainScreenFixture fixture;
    for (const char* counter : {"OVGlintora1DidShowCount", "OVGlintora2DidShowCount"})
        Foundation::UserDefaults::standard().removeObject(counter); // nothing seen yet
    fixture.show();
    TestSupport::advance(1);
    auto shown = fixture.screen->presentedViewController();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->storyboardIdentifier(), "GlintoraAdvertisement1");
    // Without this the promotion would still be presented, and the last check could not tell it
    // from a second one.
    fixture.screen->dismiss(false);
    TestSupport::runUntilIdle();
    fixture.screen->viewDidAppear(false);
    TestSupport::advance(1);
    EXPECT_FALSE(fixture.screen->presentedViewController()) << "three days must pass first";
}

} // namespace
