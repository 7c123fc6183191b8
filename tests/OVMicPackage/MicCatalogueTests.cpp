/*
 * Pins down the microphone catalogue: which profiles each list returns and in what order, and
 * which names, bands, texts and pictures each profile carries. Lists of profiles are turned into
 * lists of class names, so one vector comparison checks both membership and order. The per-profile
 * tests walk a wider set, which adds two profiles that none of the tested lists return. The
 * expected orders are shared constants, so editing one changes what more than one test demands.
 */
#include "OVMicPackage/MicProfiles.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

using namespace OVMicPackage;

namespace {

// Taking the class as a template argument means that a renamed or removed profile fails to compile
// here instead of leaving a stale string behind.
template <typename Profile> std::pair<std::type_index, std::string> named(const char* name) {
    return {std::type_index(typeid(Profile)), name};
}

// The class name of each profile, so lists can be compared by type.
std::string className(const Mic& mic) {
    // Built on the first call and kept for later ones. A new profile class needs an entry here, or
    // it shows up as "<unknown>" in the compared lists.
    static const std::map<std::type_index, std::string> names = {
        named<NoMic>("NoMic"),
        named<MoreBass>("MoreBass"),
        named<LessBass>("LessBass"),
        named<MoreHighs>("MoreHighs"),
        named<LessHighs>("LessHighs"),
        named<TVSGA>("TVSGA"),
        named<TVA77>("TVA77"),
        named<TV47>("TV47"),
        named<TVSR80>("TVSR80"),
        named<TVRodeNTG3>("TVRodeNTG3"),
        named<TVShureSM7B>("TVShureSM7B"),
        named<TVSM58>("TVSM58"),
        named<TVSankenCos11D>("TVSankenCos11D"),
        named<TVRodeSmartLavPlus>("TVRodeSmartLavPlus"),
        named<TVAT8024>("TVAT8024"),
        named<TVLavalier>("TVLavalier"),
        named<TVMegaphone>("TVMegaphone"),
        named<TVKM140>("TVKM140"),
        named<TVFat2Silver>("TVFat2Silver"),
        named<TVC414>("TVC414"),
        named<TVC12VR>("TVC12VR"),
        named<TVStudioGA>("TVStudioGA"),
        named<TVFat2Gold>("TVFat2Gold"),
        named<TVStudioGB>("TVStudioGB"),
        named<TVStudioBlue>("TVStudioBlue"),
        named<TVCountryManB6>("TVCountryManB6"),
        named<TVSenheiserMKH416>("TVSenheiserMKH416"),
    };
    // This needs Mic to be polymorphic: only then does typeid of a reference give the class of the
    // object itself. Otherwise the lookup would see plain Mic for every profile.
    const auto found = names.find(std::type_index(typeid(mic)));
    return found == names.end() ? "<unknown>" : found->second;
}

// Order and duplicates are kept, so an extra, missing or misplaced profile makes the compared
// vectors differ. Each pointer is dereferenced, so none may be null.
std::vector<std::string> classNames(const std::vector<Mic::Ref>& mics) {
    std::vector<std::string> result;
    for (const auto& mic : mics)
        result.push_back(className(*mic));
    return result;
}

// The head is a copy that is extended and returned, so calls can be nested. Joining "NoMic", the
// four filters and an instrument's twenty models gives 25 names.
std::vector<std::string> joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The first twelve are the speech models and the last eight the music models, so each category
// list is one unbroken run of this order.
const std::vector<std::string> genericOrder = {"TVSGA",      "TVA77",          "TV47",
                                               "TVSR80",     "TVRodeNTG3",     "TVShureSM7B",
                                               "TVSM58",     "TVSankenCos11D", "TVRodeSmartLavPlus",
                                               "TVAT8024",   "TVLavalier",     "TVMegaphone",
                                               "TVKM140",    "TVFat2Silver",   "TVC414",
                                               "TVC12VR",    "TVStudioGA",     "TVFat2Gold",
                                               "TVStudioGB", "TVStudioBlue"};
// The instrument lists depend on this order, while the per-profile test uses the same names as a
// set, to tell which profiles have no info text.
const std::vector<std::string> toneFilters = {"MoreBass", "LessBass", "MoreHighs", "LessHighs"};

// All 27 profiles, made directly.
std::vector<Mic::Ref> everyProfile() {
    // The generic list with filters gives 1 + 4 + 20 = 25 profiles. The two added below have to be
    // made by hand to reach 27.
    auto mics = Mic::allMics(MicInstrument::generic, true);
    mics.push_back(std::make_shared<TVCountryManB6>());
    mics.push_back(std::make_shared<TVSenheiserMKH416>());
    return mics;
}

// The five instruments list the same twenty models and differ only in order. Drums, for example,
// move eight models to the front and leave the other twelve in generic order. A model added to the
// catalogue therefore needs a place in each row.
TEST(MicCatalogue, EachInstrumentListsTheNeutralProfileTheFiltersWhenAskedAndItsOwnOrder) {
    struct Case {
        MicInstrument instrument;
        std::vector<std::string> models;
    };
    const Case cases[] = {
        {MicInstrument::drums,
         {"TV47",
          "TVShureSM7B",
          "TVC414",
          "TVFat2Silver",
          "TVSGA",
          "TVA77",
          "TVKM140",
          "TVFat2Gold",
          "TVSR80",
          "TVRodeNTG3",
          "TVSM58",
          "TVSankenCos11D",
          "TVRodeSmartLavPlus",
          "TVAT8024",
          "TVLavalier",
          "TVMegaphone",
          "TVC12VR",
          "TVStudioGA",
          "TVStudioGB",
          "TVStudioBlue"}},
        {MicInstrument::vocals,
         {"TV47",
          "TVC414",
          "TVC12VR",
          "TVSGA",
          "TVStudioGA",
          "TVStudioGB",
          "TVA77",
          "TVSR80",
          "TVRodeNTG3",
          "TVShureSM7B",
          "TVSM58",
          "TVSankenCos11D",
          "TVRodeSmartLavPlus",
          "TVAT8024",
          "TVLavalier",
          "TVMegaphone",
          "TVKM140",
          "TVFat2Silver",
          "TVFat2Gold",
          "TVStudioBlue"}},
        {MicInstrument::bass,
         {"TVA77",      "TVSR80",     "TVShureSM7B", "TVFat2Silver", "TVStudioBlue",   "TVFat2Gold",
          "TVSGA",      "TV47",       "TVRodeNTG3",  "TVSM58",       "TVSankenCos11D", "TVRodeSmartLavPlus",
          "TVAT8024",   "TVLavalier", "TVMegaphone", "TVKM140",      "TVC414",         "TVC12VR",
          "TVStudioGA", "TVStudioGB"}},
        {MicInstrument::other,
         {"TV47",       "TVKM140",     "TVC414",      "TVC12VR",        "TVStudioBlue",
          "TVStudioGA", "TVStudioGB",  "TVSGA",       "TVA77",          "TVSR80",
          "TVRodeNTG3", "TVShureSM7B", "TVSM58",      "TVSankenCos11D", "TVRodeSmartLavPlus",
          "TVAT8024",   "TVLavalier",  "TVMegaphone", "TVFat2Silver",   "TVFat2Gold"}},
        {MicInstrument::generic, genericOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.instrument));
        EXPECT_EQ(classNames(Mic::allMics(c.instrument, false)), joined({"NoMic"}, c.models));
        // The filters go between the neutral profile and the models, so asking for them shifts
        // each model's index by four.
        EXPECT_EQ(classNames(Mic::allMics(c.instrument, true)),
                  joined(joined({"NoMic"}, toneFilters), c.models));
    }
}

TEST(MicCatalogue, CategoriesKeepTheGenericOrderAndTheListWithoutTheNeutralProfileHoldsOnlyModels) {
    // The tone filters have the speech category themselves, as the table further down shows, yet
    // they are absent here: category alone does not decide membership. The neutral profile leads
    // this list and is missing from the music one.
    EXPECT_EQ(classNames(Mic::allMics(MicCategory::speech)),
              (std::vector<std::string>{"NoMic", "TVSGA", "TVA77", "TV47", "TVSR80", "TVRodeNTG3",
                                        "TVShureSM7B", "TVSM58", "TVSankenCos11D", "TVRodeSmartLavPlus",
                                        "TVAT8024", "TVLavalier", "TVMegaphone"}));
    EXPECT_EQ(classNames(Mic::allMics(MicCategory::music)),
              (std::vector<std::string>{"TVKM140", "TVFat2Silver", "TVC414", "TVC12VR", "TVStudioGA",
                                        "TVFat2Gold", "TVStudioGB", "TVStudioBlue"}));
    EXPECT_EQ(classNames(Mic::allMicsExceptNoMic()), genericOrder);
}

// Changes one list and then asks for it again. If profiles were shared between calls, the second
// list would show the gain factor 9, the band gain 40 and the changed name.
TEST(MicCatalogue, EveryListMakesNewProfilesThatACallerMayChange) {
    auto first = Mic::allMics(MicInstrument::vocals, true);
    // Index 1 is MoreBass only because the filters were asked for; without them it would be TV47,
    // the first vocal model.
    first[1]->gainFactor = 9;
    first[1]->peakingProperties1->gain = 40;
    first[0]->fullname = "changed";
    const auto second = Mic::allMics(MicInstrument::vocals, true);
    // Stops on a size difference, because the loop indexes both lists with the same counter.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_NE(first[i], second[i]);
    EXPECT_EQ(second[0]->fullname, "No Mic Effect");
    EXPECT_EQ(second[1]->gainFactor, 1.0);
    // The values are frequency, gain and q, so the 6 is what the 40 written above would have
    // replaced.
    EXPECT_EQ(second[1]->peakingProperties1, (MicProperties{100, 6, 0.6}));
}

TEST(MicCatalogue, EveryProfileCarriesItsNamesCategoryGainReverbAndWhichBandsItHas) {
    struct Case {
        std::string fullname, shortname;
        MicCategory category;
        double gainFactor;
        const char* bands; // L low shelf, 1-4 peaking bands, H high shelf, '-' absent
    };
    using enum MicCategory;
    // The keys are class names as className gives them, not the display names, which differ in
    // places: TVStudioGA is shown as "TV-U87".
    const std::map<std::string, Case> cases = {
        {"NoMic", {"No Mic Effect", "No Mic", speech, 1, "------"}},
        {"MoreBass", {"More Bass", "TV-MOREBASS", speech, 1, "-1----"}},
        {"LessBass", {"Less Bass", "TV-LESSBASS", speech, 1, "-1----"}},
        {"MoreHighs", {"More Highs", "TV-MOREHIGHS", speech, 1, "-1----"}},
        {"LessHighs", {"Less Highs", "TV-LESSHIGHS", speech, 1, "-1----"}},
        {"TVSGA", {"TV-SGA", "TV-SGA", speech, 1.05, "L1---H"}},
        {"TVA77", {"TV-77", "TV-77", speech, 1, "L1---H"}},
        {"TV47", {"TV-U47", "TV-47", speech, 1.1, "L12--H"}},
        {"TVSR80", {"TV-SR80", "TV-SR80", speech, 1.1, "-1234H"}},
        {"TVRodeNTG3", {"TV-NTG3", "TV-NTG3", speech, 1, "L12--H"}},
        {"TVShureSM7B", {"TV-7B", "TV-7B", speech, 1, "L12--H"}},
        {"TVSM58", {"TV-SM58", "TV-58", speech, 1, "------"}},
        {"TVSankenCos11D", {"TV-11D", "TV-11D", speech, 1, "L12---"}},
        {"TVRodeSmartLavPlus", {"TV-SmartLav", "TV-SmartLav", speech, 1, "L12---"}},
        {"TVAT8024", {"TV-8024", "TV-8024", speech, 1, "L1234H"}},
        {"TVLavalier", {"TV-Lavalier", "TV-Lav", speech, 1, "L12--H"}},
        {"TVMegaphone", {"TV-Megaphone", "TV-Mega", speech, 1, "L1---H"}},
        {"TVKM140", {"TV-KM140", "TV-KM140", music, 1.1, "L1----"}},
        {"TVFat2Silver", {"TV-Fat (Silver)", "TV-Fat Silver", music, 1.1, "L123-H"}},
        {"TVC414", {"TV-C414", "TV-C414", music, 1.2, "-123-H"}},
        {"TVC12VR", {"TV-C12VR", "TV-C12VR", music, 1.1, "L12--H"}},
        {"TVStudioGA", {"TV-U87", "TV-U87", music, 1.1, "L12--H"}},
        {"TVFat2Gold", {"TV-Fat (Gold)", "TV-Fat Gold", music, 1.1, "L123-H"}},
        {"TVStudioGB", {"TV-563", "TV-563", music, 1.3, "L12--H"}},
        {"TVStudioBlue", {"TV-121", "TV-121", music, 1.2, "L123--"}},
        {"TVCountryManB6", {"TV-B6", "TV-B6", speech, 1, "L----H"}},
        {"TVSenheiserMKH416", {"TV-416", "TV-416", speech, 1, "L12---"}},
    };
    const auto profiles = everyProfile();
    // A map holds each key once, so this fails when a row is added without a profile or a profile
    // without a row.
    ASSERT_EQ(profiles.size(), cases.size());
    for (const auto& mic : profiles) {
        const std::string name = className(*mic);
        SCOPED_TRACE(name);
        // A missing row ends the test with the name in the trace; at() below would throw instead.
        ASSERT_TRUE(cases.count(name));
        const Case& c = cases.at(name);
        EXPECT_EQ(mic->fullname, c.fullname);
        EXPECT_EQ(mic->shortname, c.shortname);
        EXPECT_EQ(mic->identifier(), c.shortname);
        EXPECT_EQ(mic->category, c.category);
        EXPECT_DOUBLE_EQ(mic->gainFactor, c.gainFactor);
        EXPECT_EQ(mic->hasReverb, name == "TVMegaphone");
        EXPECT_TRUE(mic->effects.empty());
        // The pointers stand in the same order as the letters in marks, since one index is used
        // for both. Reordering one alone would report the wrong band.
        const std::optional<MicProperties>* bands[] = {&mic->lowShelfProperties, &mic->peakingProperties1,
                                                       &mic->peakingProperties2, &mic->peakingProperties3,
                                                       &mic->peakingProperties4, &mic->highShelfProperties};
        // For TVC414, with no low shelf and no fourth peaking band, the loop appends '-', '1',
        // '2', '3', '-', 'H' and gives "-123-H".
        std::string present;
        const char marks[] = "L1234H";
        for (int i = 0; i < 6; ++i)
            present += bands[i]->has_value() ? marks[i] : '-';
        EXPECT_EQ(present, c.bands);
        const bool toneFilter = std::find(toneFilters.begin(), toneFilters.end(), name) != toneFilters.end();
        // Comparing two booleans checks both directions: a tone filter must have no info text, and
        // any other profile must have one.
        EXPECT_EQ(mic->info.empty(), toneFilter);
        EXPECT_EQ(!mic->extendedInfo.empty(),
                  name == "TVStudioGA" || name == "TVStudioGB" || name == "TVStudioBlue");
    }
}

TEST(MicCatalogue, TextsKeepTheirApostrophesDoubleSpacesAndLineBreaks) {
    // The apostrophe here is the typographic one, while the next check expects the plain ASCII
    // one. Making the texts uniform would break one of them.
    EXPECT_NE(TVSR80().info.find("in the 1930\u2019s and 40\u2019s."), std::string::npos);
    EXPECT_NE(TVKM140().info.find("It's features"), std::string::npos);
    EXPECT_NE(TVSM58().info.find("classic.  Record"), std::string::npos);
    EXPECT_NE(TVFat2Gold().info.find("but gold!  A modern"), std::string::npos);
    EXPECT_NE(TVStudioGA().extendedInfo.find("into thier pristine SSL 8048 G+ console.\n\nThe microphone"),
              std::string::npos);
    // The 32 characters include the space after "Studio", so a text trimmed or broken at that
    // point fails.
    EXPECT_EQ(TVStudioBlue().extendedInfo.substr(0, 32), "Blue Light Digital Sound Studio ");
    EXPECT_EQ(NoMic().info, "Raw sound with no microphone effect applied");
    EXPECT_EQ(TVFat2Silver().peakingProperties2, (MicProperties{350, 3.5, 6.5}));
    EXPECT_EQ(TVAT8024().highShelfProperties, (MicProperties{11000, 4.6, 0.71}));
}

// The fourth peaking band is not compared because neither profile has one. The pictures must
// differ, so the shared bands do not make the two interchangeable.
TEST(MicCatalogue, IdenticalTwinsShareTheirBands) {
    const TVFat2Silver silver;
    const TVFat2Gold gold;
    EXPECT_EQ(silver.lowShelfProperties, gold.lowShelfProperties);
    EXPECT_EQ(silver.peakingProperties1, gold.peakingProperties1);
    EXPECT_EQ(silver.peakingProperties2, gold.peakingProperties2);
    EXPECT_EQ(silver.peakingProperties3, gold.peakingProperties3);
    EXPECT_EQ(silver.highShelfProperties, gold.highShelfProperties);
    EXPECT_NE(silver.image.pngData(), gold.image.pngData());
}

// A profile that asks for a picture the main bundle does not have.
class MissingPictureMic : public Mic {
public:
    // The picture is looked up during construction, so an unknown name must leave a usable object
    // instead of failing there.
    MissingPictureMic() { image = picture("mic_no_such_picture"); }
};

TEST(MicCatalogue, EveryProfileHoldsItsDrawnPicturesAndAMissingPictureIsEmpty) {
    for (const auto& mic : everyProfile()) {
        SCOPED_TRACE(mic->shortname);
        EXPECT_FALSE(mic->image.isNull());
        EXPECT_GT(mic->image.size().width, mic->smallImage.size().width);
        // A null check alone would not notice a missing picture, because that gives a non-null
        // image of size 0 by 0. The width has to be looked at too.
        EXPECT_GT(mic->smallImage.size().width, 0);
    }
    const MissingPictureMic missing;
    EXPECT_FALSE(missing.image.isNull());
    EXPECT_EQ(missing.image.size(), (UIKit::CGSize{0, 0}));
    const Mic plain;
    EXPECT_FALSE(plain.image.isNull());
    EXPECT_FALSE(plain.smallImage.isNull());
    EXPECT_DOUBLE_EQ(plain.gainFactor, 1.0);
    // Music is the default category, so a speech profile has to set its own.
    EXPECT_EQ(plain.category, MicCategory::music);
}

} // namespace
