#include "OVBasePackage/Advertiser/OVAdvertisementStoryboard.h"
#include "OVBasePackage/Advertiser/OVAdvertiser.h"
#include "OVBasePackage/Advertiser/OVAdvertiserRecord.h"
#include "OVBasePackage/Advertiser/OVOskelAdvertisementViewController.h"
#include "OVBasePackage/Advertiser/OVSiblingAdvertisements.h"

#include "AVFoundation/AVPlayer.h"
#include "Foundation/UserDefaults.h"
#include "UIKit/Controllers/AVPlayerViewController.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/UIWindow.h"
#include "support/FakeDesktopPrograms.h"
#include "support/ScratchFolder.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace UIKit;
using namespace OVBasePackage;
using Foundation::Date;
using TestSupport::advance;

namespace {

constexpr double day = 86400, hour = 3600;

// A wall-clock instant given as a civil time and its offset from UTC in hours.
Date civil(int year, int month, int dayOfMonth, int hourOfDay, int minute, int utcOffset) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = dayOfMonth;
    parts.tm_hour = hourOfDay;
    parts.tm_min = minute;
    return Date::dateWithTimeIntervalSince1970(double(timegm(&parts)) - utcOffset * hour);
}

// The promotions on a wall clock of the test's own, in a time zone with daylight saving time, on a
// screen of a desktop window in a scratch home.
class AdvertiserTest : public ::testing::Test {
protected:
    AdvertiserTest() {
        const char* zone = std::getenv("TZ");
        savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "America/New_York", 1);
        tzset();
        OVAdvertiserRecord::setClock([this] { return now; });
        AVFoundation::AVPlayer::setSoundOutputFactory(nullptr);
        UIViewController::setRootViewController(*window, host);
        window->layoutIfNeeded();
    }
    ~AdvertiserTest() override {
        UIViewController::setRootViewController(*window, nullptr);
        TestSupport::runUntilIdle();
        OVAdvertiserRecord::setClock(nullptr);
        if (savedZone_)
            setenv("TZ", savedZone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // What the host shows after `advertise` at `when` ("" for nothing); the screen is closed again.
    std::string shownAt(Date when, OVAdvertiserApp app = OVAdvertiserApp::velmora) {
        now = when;
        OVAdvertiser::advertise(app, *host);
        advance(1);
        TestSupport::runUntilIdle();
        auto shown = host->presentedViewController();
        if (!shown)
            return "";
        host->dismiss(false);
        TestSupport::runUntilIdle();
        return shown->storyboardIdentifier();
    }

    std::shared_ptr<OVAdvertisementViewController> present(const std::string& identifier) {
        OVAdvertisementStoryboard::registerScenes();
        auto screen = std::dynamic_pointer_cast<OVAdvertisementViewController>(
            UIStoryboard::named(OVAdvertisementStoryboard::name, OVAdvertisementStoryboard::bundlePath())
                ->instantiateViewController(identifier));
        EXPECT_TRUE(screen) << identifier;
        if (!screen)
            return nullptr;
        host->present(screen, true);
        advance(1);
        TestSupport::runUntilIdle();
        window->layoutIfNeeded();
        return screen;
    }
    void tap(UIView& view) {
        window->tap(view.convertPointToView(view.bounds().center(), window.get()));
        TestSupport::runUntilIdle();
        advance(1);
        TestSupport::runUntilIdle();
    }

    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    TestSupport::FakeDesktopPrograms programs{scratch.path()};
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 900, 760});
    std::shared_ptr<UIViewController> host = std::make_shared<UIViewController>();
    Date now;

private:
    std::optional<std::string> savedZone_;
};

struct Step {
    const char* what;
    Date at;
    const char* shown;
};

TEST_F(AdvertiserTest, AMasteringHostShowsEachGlintoraVariationOnceThreeCalendarDaysApart) {
    // The clocks go forward on 8 March: three calendar days after noon on the 6th are 71 hours.
    const Date first = civil(2026, 3, 6, 12, 0, -5);
    const Step steps[] = {
        {"first launch", first, "GlintoraAdvertisement1"},
        {"the next day", first.addingTimeInterval(day), ""},
        {"two days and 23 hours later", civil(2026, 3, 9, 11, 0, -4), ""},
        {"three calendar days later, across the change", civil(2026, 3, 9, 12, 0, -4),
         "GlintoraAdvertisement2"},
        {"three days after that", civil(2026, 3, 12, 12, 0, -4), ""},
        {"a year later", first.addingTimeInterval(365 * day), ""},
    };
    for (const auto& step : steps)
        EXPECT_EQ(shownAt(step.at), step.shown) << step.what;
    auto& defaults = Foundation::UserDefaults::standard();
    EXPECT_EQ(defaults.integerForKey("OVGlintora1DidShowCount"), 1);
    EXPECT_EQ(defaults.integerForKey("OVGlintora2DidShowCount"), 1);
    EXPECT_EQ(defaults.dateForKey(OVAdvertiserRecord::lastShowDateKey), civil(2026, 3, 9, 12, 0, -4));
}

TEST_F(AdvertiserTest, WhenTheClocksGoBackThreeDaysAreStillThreeCalendarDays) {
    // The clocks go back on 1 November: 72.5 hours after noon on 31 October it is only 11:30.
    Foundation::UserDefaults::standard().setInteger("OVGlintora1DidShowCount", 1);
    Foundation::UserDefaults::standard().setDate(OVAdvertiserRecord::lastShowDateKey,
                                                 civil(2026, 10, 31, 12, 0, -4));
    EXPECT_EQ(shownAt(civil(2026, 11, 3, 11, 30, -5)), "");
    EXPECT_EQ(shownAt(civil(2026, 11, 3, 12, 0, -5)), "GlintoraAdvertisement2");
}

TEST_F(AdvertiserTest, AnInstalledGlintoraIsNeverPromoted) {
    programs.registerHandler("glintora");
    const Date first = civil(2026, 5, 1, 9, 0, -4);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(shownAt(first.addingTimeInterval(k * 4 * day)), "") << k;
    EXPECT_FALSE(Foundation::UserDefaults::standard().objectForKey(OVAdvertiserRecord::lastShowDateKey));
}

TEST_F(AdvertiserTest, ADateInTheFuturePausesUntilItIsThreeDaysPast) {
    const Date today = civil(2026, 6, 1, 10, 0, -4);
    const Date ahead = today.addingTimeInterval(10 * day);
    Foundation::UserDefaults::standard().setDate(OVAdvertiserRecord::lastShowDateKey, ahead);
    EXPECT_EQ(shownAt(today), "");
    EXPECT_EQ(shownAt(today.addingTimeInterval(3 * day)), "") << "three days on, the date still lies ahead";
    EXPECT_EQ(shownAt(ahead.addingTimeInterval(2 * day + 23 * hour)), "");
    EXPECT_EQ(Foundation::UserDefaults::standard().dateForKey(OVAdvertiserRecord::lastShowDateKey), ahead)
        << "the stored date is kept";
    EXPECT_EQ(shownAt(ahead.addingTimeInterval(3 * day)), "GlintoraAdvertisement1");
}

TEST_F(AdvertiserTest, StoredValuesOfTheWrongTypeCountAsAbsent) {
    auto& defaults = Foundation::UserDefaults::standard();
    defaults.setString(OVAdvertiserRecord::lastShowDateKey, "yesterday");
    defaults.setString("OVGlintora1DidShowCount", "many");
    EXPECT_EQ(shownAt(civil(2026, 7, 1, 10, 0, -4)), "GlintoraAdvertisement1");
    EXPECT_EQ(defaults.integerForKey("OVGlintora1DidShowCount"), 1);
}

TEST_F(AdvertiserTest, AGlintoraHostShowsTavikRemixThreeThenOneThenTwoThenOskelOnce) {
    const Date first = civil(2026, 2, 2, 18, 0, -5);
    const Step steps[] = {
        {"first launch: the day count is 100", first, "TVRemixAdvertisement3"},
        {"a day later", first.addingTimeInterval(day), ""},
        {"three days later", first.addingTimeInterval(3 * day), "TVRemixAdvertisement1"},
        {"six days later", first.addingTimeInterval(6 * day), "TVRemixAdvertisement2"},
        {"nine days later", first.addingTimeInterval(9 * day), "OskelAdvertisement"},
        {"twelve days later", first.addingTimeInterval(12 * day), ""},
    };
    for (const auto& step : steps)
        EXPECT_EQ(shownAt(step.at, OVAdvertiserApp::glintora), step.shown) << step.what;
    EXPECT_EQ(Foundation::UserDefaults::standard().integerForKey("OVOskelDidShowCount"), 1);
}

TEST_F(AdvertiserTest, TheTavikRulesFallBackToTheirOwnDatesAndTheVideoRemixThirdNeverShows) {
    auto& defaults = Foundation::UserDefaults::standard();
    now = civil(2026, 4, 10, 12, 0, -4);
    defaults.setDate("OVTVRemixAddLastShowDate", now.addingTimeInterval(-2 * day));
    defaults.setDate("OVTVVideoRemixAddLastShowDate", now.addingTimeInterval(-5 * day));
    EXPECT_FALSE(OVTVRemixAdvertisementViewController::shouldShow()) << "two days since its own date";
    EXPECT_TRUE(OVTVVideoRemixAdvertisementViewController::shouldShowVariation1());
    EXPECT_TRUE(OVTVVideoRemixAdvertisementViewController::shouldShowVariation3());
    OVTVVideoRemixAdvertisementViewController::showIfRequired(*host);
    advance(1);
    ASSERT_TRUE(host->presentedViewController());
    EXPECT_EQ(host->presentedViewController()->storyboardIdentifier(), "TVVideoRemixAdvertisement1");
    host->dismiss(false);
    TestSupport::runUntilIdle();
    now = now.addingTimeInterval(3 * day);
    OVTVVideoRemixAdvertisementViewController::showIfRequired(*host);
    advance(1);
    ASSERT_TRUE(host->presentedViewController());
    EXPECT_EQ(host->presentedViewController()->storyboardIdentifier(), "TVVideoRemixAdvertisement2");
    host->dismiss(false);
    now = now.addingTimeInterval(3 * day);
    EXPECT_FALSE(OVTVVideoRemixAdvertisementViewController::shouldShow())
        << "the third takes part in nothing";
    programs.registerHandler("tvremix");
    EXPECT_FALSE(OVTVRemixAdvertisementViewController::shouldShow());
}

TEST_F(AdvertiserTest, StoreButtonsOpenTheStorePageOrSayTheyCannot) {
    auto screen = present("GlintoraAdvertisement1");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->closeButton->layer().valueForKey("borderWidth"), CAValue(1.0));
    tap(*screen->actionButton);
    auto alert = std::dynamic_pointer_cast<UIAlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert) << "no program opens web pages here";
    EXPECT_EQ(alert->title, "Cannot Open Link");
    EXPECT_EQ(alert->message(), "This computer cannot open the web page: no web browser is set up.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Close");
    EXPECT_TRUE(
        renderToPNG(*window, TestSupport::screenshotFolder() / "advertisement-cannot-open-link.png", 1));
    alert->choose(alert->actions()[0]);
    TestSupport::runUntilIdle();
    advance(1);
    EXPECT_EQ(host->presentedViewController(), screen) << "the screen stays";

    programs.registerHandler("https");
    tap(*screen->actionButton);
    EXPECT_EQ(programs.nextStart(),
              (std::vector<std::string>{"xdg-open", "https://velmora.app/apps/id1582741063"}));
    EXPECT_FALSE(host->presentedViewController()) << "dismissed after a successful link";

    screen = present("TVRemixAdvertisement2");
    ASSERT_TRUE(screen);
    tap(*screen->closeButton);
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(AdvertiserTest, TheOskelScreenFitsItsMovieAndPlaysItHalfASecondAfterAppearing) {
    now = civil(2026, 8, 1, 12, 0, -4);
    OVOskelAdvertisementViewController::showIfRequired(*host);
    auto screen =
        std::dynamic_pointer_cast<OVOskelAdvertisementViewController>(host->presentedViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->modalPresentationStyle, UIModalPresentationStyle::fullScreen)
        << "the default presentation";
    EXPECT_NEAR(screen->aspectRatioConstraint->multiplier(), 360.0 / 640.0, 1e-9);
    ASSERT_TRUE(screen->embeddedViewController);
    auto player = screen->embeddedViewController->player();
    ASSERT_TRUE(player);
    advance(UIViewController::transitionDuration + 0.05);
    TestSupport::runUntilIdle();
    EXPECT_EQ(player->rate(), 0);
    advance(OVOskelAdvertisementViewController::playDelay);
    TestSupport::runUntilIdle();
    EXPECT_EQ(player->rate(), 1);
    window->layoutIfNeeded();
    const CGRect container = screen->embedContainerView->frame();
    EXPECT_NEAR(container.width() / container.height(), 360.0 / 640.0, 0.01);
    tap(*screen->closeButton);
    EXPECT_EQ(player->rate(), 0) << "closing pauses the movie";
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(AdvertiserTest, ScreenshotsOfEveryAdvertisement) {
    for (const char* identifier :
         {"GlintoraAdvertisement1", "GlintoraAdvertisement2", "TVRemixAdvertisement1",
          "TVRemixAdvertisement2", "TVRemixAdvertisement3", "TVVideoRemixAdvertisement1",
          "TVVideoRemixAdvertisement2", "OskelAdvertisement"}) {
        auto screen = present(identifier);
        ASSERT_TRUE(screen);
        advance(1);
        TestSupport::runUntilIdle();
        window->layoutIfNeeded();
        EXPECT_TRUE(renderToPNG(
            *window, TestSupport::screenshotFolder() / (std::string("advertisement-") + identifier + ".png"),
            1));
        host->dismiss(false);
        TestSupport::runUntilIdle();
    }
}

} // namespace
