/*
 * Drives the review prompt against a faked application and store, checking when a request reaches
 * the store and when the rating date moves. The fixture clears the stored settings and the
 * recorded requests on both sides of a test, since both are shared by the whole process. Requests
 * are delivered through the main queue, so a test has to drain it before counting them, while the
 * date can be read straight after the call.
 */
#include "Velmora_Pro/Onboarding/ReviewManager.h"

#include "Foundation/Date.h"
#include "Foundation/UserDefaults.h"
#include "OVBasePackage/Config/OVConfig.h"
#include "Services/StoreReview.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace OVBasePackage;
using namespace VelmoraPro;

using Foundation::Date;
using Services::SKStoreReviewController;
using TestSupport::runUntilIdle;

namespace {

// An active application whose delegate's window is the foreground window scene.
class ReviewRequestTest : public ::testing::Test {
protected:
    ReviewRequestTest() {
        Foundation::UserDefaults::resetStandardUserDefaults();
        SKStoreReviewController::resetRequests();
        delegate->window = std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, 400, 300});
        UIKit::UIApplication::shared().delegate = delegate;
        UIKit::UIApplication::shared().becomeActive();
    }
    ~ReviewRequestTest() override {
        UIKit::UIApplication::shared().resignActive();
        UIKit::UIApplication::shared().delegate = nullptr;
        SKStoreReviewController::resetRequests();
        Foundation::UserDefaults::resetStandardUserDefaults();
    }

    // Drains the main queue before counting. The count covers the whole test, so a repeated call
    // only shows that nothing was added.
    static std::size_t asked() {
        runUntilIdle();
        return SKStoreReviewController::requests().size();
    }
    static void storeDate(double secondsFromNow) {
        OVConfig::setLastRatingDate(Date::now().addingTimeInterval(secondsFromNow));
    }

    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::shared_ptr<UIKit::UIApplicationDelegate> delegate = std::make_shared<UIKit::UIApplicationDelegate>();
};

} // namespace

TEST_F(ReviewRequestTest, NothingBeforeEnoughExports) {
    ReviewManager::requestReview(1);
    EXPECT_EQ(asked(), 0u);
    EXPECT_FALSE(OVConfig::lastRatingDate());

    // One fix is recorded by now: that is too few for an argument of 2, though the next test shows
    // it is enough for 1.
    OVConfig::incrementFragmentsFixed();
    ReviewManager::requestReview(2);
    EXPECT_EQ(asked(), 0u);
    EXPECT_FALSE(OVConfig::lastRatingDate());
}

TEST_F(ReviewRequestTest, AtMostOnceInThirtyDaysEitherWay) {
    OVConfig::incrementFragmentsFixed();
    ReviewManager::requestReview(1);
    ASSERT_TRUE(OVConfig::lastRatingDate()) << "stored before the store is asked";
    EXPECT_LT(std::fabs(OVConfig::lastRatingDate()->timeIntervalSinceNow()), 5);
    // Reads the list directly, because asked() would run the queue and deliver the request this
    // line expects to be still waiting.
    EXPECT_EQ(SKStoreReviewController::requests().size(), 0u) << "asked on the main queue";
    ASSERT_EQ(asked(), 1u);
    EXPECT_EQ(SKStoreReviewController::requests().front().scene, delegate->window.get());

    ReviewManager::requestReview(1);
    EXPECT_EQ(asked(), 1u) << "again within 30 days";

    // The distance from now counts in both directions, so a date far ahead, as after a clock
    // change, does not block requests for good. Time passing during the test takes a past date
    // further away and brings a future one nearer. One second is therefore enough beyond the past
    // limit, while the other cases keep a minute in hand.
    const std::pair<double, bool> storedDates[] = {
        {-ReviewManager::minimalInterval - 1, true},   // 30 days and a second ago
        {-ReviewManager::minimalInterval + 60, false}, // just under 30 days ago
        {ReviewManager::minimalInterval + 60, true},   // more than 30 days ahead
        {ReviewManager::minimalInterval - 60, false},  // less than 30 days ahead
    };
    for (const auto& [offset, asks] : storedDates) {
        SCOPED_TRACE(offset);
        // Requests pile up over the loop, so each case is measured against the count just before
        // it.
        const auto before = asked();
        storeDate(offset);
        ReviewManager::requestReview(1);
        EXPECT_EQ(asked(), before + (asks ? 1 : 0));
        // The stored offsets all lie about 30 days from now, so a date within 5 seconds can only
        // have been written by this call.
        EXPECT_EQ(std::fabs(OVConfig::lastRatingDate()->timeIntervalSinceNow()) < 5, asks)
            << "the date moves only when asked";
    }
}

// With the application inactive the request is lost but its date is kept, so the 30 days start
// even though no one was asked.
TEST_F(ReviewRequestTest, WithoutAnActiveWindowTheDateIsStillStored) {
    UIKit::UIApplication::shared().resignActive();
    OVConfig::incrementFragmentsFixed();
    ReviewManager::requestReview(0);
    EXPECT_EQ(asked(), 0u);
    EXPECT_TRUE(OVConfig::lastRatingDate());
}
