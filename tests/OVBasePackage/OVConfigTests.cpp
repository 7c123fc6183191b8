/*
 * Checks the counters, flag and rating date that OVConfig keeps in the standard user defaults, and
 * the store identifiers it looks up by the installed config's edition names. Written values are
 * read back through a second store over the same file, so a value held just in memory would not
 * pass. The installed config is shared static state: the identifier test starts with none and puts
 * back null at its end.
 */
#include "OVBasePackage/Config/OVConfig.h"
#include "OVBasePackage/Config/OVStoreIdentifiers.h"

#include "Foundation/UserDefaults.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace OVBasePackage;

using Foundation::Date;
using Foundation::UserDefaults;

namespace {

class OVConfigTest : public ::testing::Test {
protected:
    // What the standard store holds on disk, read by a second store over the same file.
    UserDefaults onDisk() const { return UserDefaults(UserDefaults::standard().storeFile()); }

    TestSupport::ScratchFolder scratch;
};

// Two editions the settings name, and one they do not.
class AppConfig : public OVConfig {
protected:
    std::string freeEditionName() const override { return "Glintora"; }
    std::string proEditionName() const override { return "Dravel"; }
};
class UnlistedConfig : public OVConfig {
protected:
    // The pro name is left to the base class.
    std::string freeEditionName() const override { return "Not A Listed App"; }
};

} // namespace

TEST_F(OVConfigTest, ReadsFallBackWhenMissingOrOfAnotherType) {
    EXPECT_EQ(OVConfig::fragmentsFixed(), 0);
    EXPECT_EQ(OVConfig::appRunCounter(), 0);
    EXPECT_FALSE(OVConfig::didShowIntro());
    EXPECT_FALSE(OVConfig::lastRatingDate());

    auto& defaults = UserDefaults::standard();
    // Each value is close to the right type but not of it: text for a count, 3.0 for an integer, 1
    // for a flag, text for a date. The getters do not convert, so the fallbacks are returned.
    defaults.setString("FragmentsFixed", "7");
    defaults.setDouble("appRunCounter", 3.0);
    defaults.setInteger("DidShowIntro", 1);
    defaults.setString("LastRatingDate", "2026-01-01");
    EXPECT_EQ(OVConfig::fragmentsFixed(), 0);
    EXPECT_EQ(OVConfig::appRunCounter(), 0);
    EXPECT_FALSE(OVConfig::didShowIntro());
    EXPECT_FALSE(OVConfig::lastRatingDate());

    // Counting starts from the fallback 0, so the text 7 is replaced by the integer 1 and does not
    // become 8.
    OVConfig::incrementFragmentsFixed();
    EXPECT_EQ(OVConfig::fragmentsFixed(), 1);
    EXPECT_EQ(onDisk().integerForKey("FragmentsFixed"), 1);
}

TEST_F(OVConfigTest, WritesAreStoredUnderTheirKeys) {
    OVConfig::incrementFragmentsFixed();
    OVConfig::incrementFragmentsFixed();
    OVConfig::incrementAppRunCounter();
    OVConfig::setDidShowIntro(true);
    // The half second shows that the fraction survives storage.
    const Date rated = Date::dateWithTimeIntervalSince1970(1765000000.5);
    OVConfig::setLastRatingDate(rated);

    const UserDefaults stored = onDisk();
    EXPECT_EQ(stored.integerForKey("FragmentsFixed"), 2);
    EXPECT_EQ(stored.integerForKey("appRunCounter"), 1);
    EXPECT_EQ(stored.boolForKey("DidShowIntro"), true);
    EXPECT_EQ(stored.dateForKey("LastRatingDate"), rated);
    EXPECT_EQ(OVConfig::lastRatingDate(), rated);

    // Passing no date removes the key, so the store holds no object under it.
    OVConfig::setLastRatingDate(std::nullopt);
    EXPECT_FALSE(OVConfig::lastRatingDate());
    EXPECT_FALSE(onDisk().objectForKey("LastRatingDate"));
}

TEST_F(OVConfigTest, StoreIdentifiersAreTheSettingsUnderTheInstalledConfigsEditionNames) {
    EXPECT_EQ(OVConfig::freeAppIdString(), "") << "no edition is named before a config is installed";
    EXPECT_EQ(OVConfig::isMacOS() || OVConfig::isIPad() || OVConfig::isIPhone(), false);
    OVConfig::install(std::make_shared<AppConfig>());
    // Without this check the comparison below would also pass if both sides were empty.
    EXPECT_NE(OVConfig::freeAppIdString(), "");
    EXPECT_EQ(OVConfig::freeAppIdString(), ovStoreIdentifier("Glintora"));
    EXPECT_EQ(OVConfig::proAppIdString(), ovStoreIdentifier("Dravel"));
    EXPECT_NE(OVConfig::freeAppIdString(), OVConfig::proAppIdString());
    EXPECT_EQ(OVConfig::appIdString(), OVConfig::freeAppIdString())
        << "the free edition unless the config says otherwise";
    OVConfig::install(std::make_shared<UnlistedConfig>());
    EXPECT_EQ(OVConfig::freeAppIdString(), "") << "a name the settings do not hold";
    OVConfig::install(nullptr);
    EXPECT_EQ(OVConfig::proAppIdString(), "");
}
