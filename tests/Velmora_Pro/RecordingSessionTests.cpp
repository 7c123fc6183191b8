/*
 * Exercises a recording session on an engine without a screen: loading files, levelling them,
 * choosing filter sets and intensities, editing bands and exporting. A load goes through select(),
 * analyse() and buildPlayer() in that order, and the analysis completes while the test runs the
 * queued work with runUntilIdle(). Filter activations are queued as well, so what the engine plays
 * is read through played(), which waits for them. Test files are square waves of known amplitude,
 * which makes the expected gains simple quotients. Choices such as the gain and the filter page go
 * to the user defaults, which the fixture resets before and after each test.
 */
#include "Foundation/UserDefaults.h"
#include "MasteringFrontEnd/PresetPages/CustomBandEditing.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "OVBasePackage/EngineTestRig.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/MainScreenSettings.h"
#include "Velmora_Pro/Session/RecordingSession.h"

#include "TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

using namespace VelmoraPro;
using Foundation::URL;

namespace {

// A session over an engine on the manual device and clock, in a scratch home; no screen.
struct SessionFixture {
    // Declared before the engine and the session so that it is constructed first and outlives
    // both.
    EngineTestRig rig;
    std::shared_ptr<VLAudioEngine> engine;
    std::shared_ptr<RecordingSession> session;

    SessionFixture() {
        // Comes before the engine and the session are made, so that neither can start from choices
        // an earlier test stored.
        Foundation::UserDefaults::resetStandardUserDefaults();
        engine = std::make_shared<VLAudioEngine>();
        session = std::make_shared<RecordingSession>(engine);
    }
    ~SessionFixture() {
        // The session goes first, then the work still queued is run while the engine and the rig
        // exist. The defaults are reset last, which also clears anything that work may have
        // stored.
        session.reset();
        TestSupport::runUntilIdle();
        Foundation::UserDefaults::resetStandardUserDefaults();
    }

    URL squares(const std::string& name, std::vector<float> amplitudes) {
        return TestAudioFiles::writeSquares(rig.folder.path(), name, std::move(amplitudes));
    }

    // Selects `url` and starts its analysis; the flag turns true when the analysis completes.
    std::shared_ptr<bool> startLoad(const URL& url) {
        // Shared with the completion, which may run long after this helper has returned.
        auto completed = std::make_shared<bool>(false);
        // select() returns a refusal, so an empty result means that the file was accepted.
        EXPECT_FALSE(session->select(url));
        session->analyse([completed] { *completed = true; });
        return completed;
    }
    // Selects `url`, analyses it and builds its player; whether all of that came to its end.
    bool load(const URL& url) {
        const auto completed = startLoad(url);
        TestSupport::runUntilIdle();
        // The player is built only if the analysis completed; the && skips buildPlayer()
        // otherwise.
        return *completed && session->buildPlayer() == RecordingSession::PlayerSetup::built;
    }

    // The page of the filter set `identifier`.
    size_t page(const std::string& identifier) const {
        // Looks the page up by identifier, so the tests do not depend on the order of the sets. An
        // unknown identifier throws instead of giving an index that could pass for a page.
        const auto& sets = session->filterSets();
        for (size_t i = 0; i < sets.size(); ++i)
            if (sets[i]->identifier == identifier)
                return i;
        throw std::runtime_error("no filter set " + identifier);
    }
    // What the engine plays once the activations queued have run.
    const VLAudioEngine::Nodes& played() const {
        // Without this wait the nodes could still carry the settings of the filter set before.
        engine->waitForFilterActivations();
        return engine->nodes();
    }
};

// The level to which a channel's amplitude is expected to be raised: the gain is this value
// divided by the amplitude, so 0.5 gives about 1.517.
constexpr float target = 0.7585776f;

// Converts an amplitude ratio, hence the factor of 20: a gain of 2 is about 6.02 dB.
double decibels(float linear) {
    return 20 * std::log10(double(linear));
}

TEST(RecordingSession, GainsComeFromTheLoadedFileAndAreCapped) {
    struct Case {
        const char* what;
        std::vector<float> amplitudes;
        float left, right;
    } cases[] = {
        {"stereo", {0.25f, 0.5f}, target / 0.25f, target / 0.5f},
        {"mono plays its gain on both sides", {0.5f}, target / 0.5f, target / 0.5f},
        {"a near-silent channel is raised only to the cap", {0.01f, 0.5f}, 5.0f, target / 0.5f},
        {"silence keeps unity gain", {0.0f, 0.0f}, 1.0f, 1.0f},
    };
    // At 0.25 the gain is about 3.03. At 0.01 the quotient would be about 75.9, so the cap of 5
    // applies, and only to that channel. Silence would mean dividing by zero and gets 1 instead.
    // Each case has its own fixture, so no gain carries over to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionFixture f;
        ASSERT_TRUE(f.load(f.squares("song.wav", c.amplitudes)));
        EXPECT_NEAR(f.session->optimalGains().left, c.left, 1e-4);
        EXPECT_NEAR(f.session->optimalGains().right, c.right, 1e-4);
        EXPECT_FLOAT_EQ(f.session->maximumGains().left, 5.0f);
        EXPECT_FLOAT_EQ(f.session->maximumGains().right, 5.0f);

        // Until here the gains were only computed; this hands them to the engine, where both sides
        // are read back from its booster.
        ASSERT_TRUE(f.session->applyOptimalGains());
        EXPECT_NEAR(EngineInternals::preGainBooster(*f.engine)->leftGain(), c.left, 1e-4);
        EXPECT_NEAR(EngineInternals::preGainBooster(*f.engine)->rightGain(), c.right, 1e-4);
    }
}

TEST(RecordingSession, LoadedFileGetsItsWaveformAndPlayer) {
    SessionFixture f;
    const auto url = f.squares("song.wav", {0.25f, 0.5f});
    ASSERT_TRUE(f.load(url));
    EXPECT_EQ(f.session->selectedFile(), url);
    EXPECT_EQ(f.engine->loadedFile(), url);
    ASSERT_EQ(f.session->leftWaveform().size(), 1024u);
    // The file's left channel has an amplitude of 0.25, but the waveform stands at the target: it
    // shows the signal after levelling.
    EXPECT_NEAR(f.session->leftWaveform()[100], target, 1e-4);
    EXPECT_FALSE(f.session->fallbackFile()); // the file loaded is the one selected
}

TEST(RecordingSession, RefusedFileChangesNothingOfTheLoadedOne) {
    SessionFixture f;
    const auto url = f.squares("song.wav", {0.25f, 0.5f});
    ASSERT_TRUE(f.load(url));
    const auto generation = f.session->loadGeneration();
    const auto text = f.rig.folder / "notes.wav";
    // The name ends in .wav but the content is plain text, so the refusal has to come from reading
    // the file, not from its extension.
    std::ofstream(text) << "not audio";

    const auto refusal = f.session->select(URL::fileURL(text.string()));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->title, "Processing failed");
    EXPECT_EQ(f.session->selectedFile(), url);
    // An unchanged generation shows that the refused file did not count as a new load.
    EXPECT_EQ(f.session->loadGeneration(), generation);
    EXPECT_NEAR(f.session->optimalGains().left, target / 0.25f, 1e-4);
    EXPECT_EQ(f.session->leftWaveform().size(), 1024u);
}

TEST(RecordingSession, NoFileDropsTheGainsAndTheWaveform) {
    SessionFixture f;
    // The quiet left channel gives a gain of 5 and the right one about 1.517, so the return to 1
    // is visible on both sides.
    ASSERT_TRUE(f.load(f.squares("song.wav", {0.01f, 0.5f})));
    EXPECT_FALSE(f.session->select(std::nullopt));
    EXPECT_FALSE(f.session->selectedFile());
    EXPECT_FLOAT_EQ(f.session->optimalGains().left, 1.0f);
    EXPECT_FLOAT_EQ(f.session->optimalGains().right, 1.0f);
    EXPECT_TRUE(f.session->leftWaveform().empty());
    EXPECT_FALSE(f.session->fallbackFile());
}

TEST(RecordingSession, OvertakenOrCancelledLoadNeverCompletes) {
    SessionFixture f;
    const auto first = f.startLoad(f.squares("first.wav", {0.25f, 0.25f}));
    // Started before any queued work has run, so the first analysis is overtaken while still
    // pending. Its completion must stay silent even after everything has been run.
    const auto second = f.startLoad(f.squares("second.wav", {0.5f, 0.5f}));
    TestSupport::runUntilIdle();
    EXPECT_FALSE(*first);
    EXPECT_TRUE(*second);
    EXPECT_NEAR(f.session->optimalGains().left, target / 0.5f, 1e-4);

    const auto cancelled = f.startLoad(f.squares("third.wav", {0.25f, 0.25f}));
    f.session->cancelLoading();
    TestSupport::runUntilIdle();
    EXPECT_FALSE(*cancelled);
    // The third file would have given about 3.03; the gain of about 1.517 is still that of the
    // second.
    EXPECT_NEAR(f.session->optimalGains().left, target / 0.5f, 1e-4); // never measured
    EXPECT_EQ(f.session->buildPlayer(), RecordingSession::PlayerSetup::cancelled);
}

TEST(RecordingSession, LoadWhosePlayerIsNotBuiltFallsBackToTheFileBefore) {
    SessionFixture f;
    const auto before = f.squares("before.wav", {0.5f, 0.5f});
    ASSERT_TRUE(f.load(before));
    // startLoad() stops short of buildPlayer(), so the analysis is complete but the new file has
    // no player yet. In that state the session names the previous file to go back to; after a full
    // load it names none.
    const auto next = f.startLoad(f.squares("next.wav", {0.25f, 0.25f}));
    TestSupport::runUntilIdle();
    EXPECT_TRUE(*next);
    EXPECT_EQ(f.session->fallbackFile(), before);
}

TEST(RecordingSession, OutputGainFollowsTheSliderScaleAndIsKept) {
    SessionFixture f;
    ASSERT_TRUE(f.load(f.squares("song.wav", {0.5f, 0.5f})));
    // The upper half of the slider runs from unity to the maximum of 5.
    EXPECT_FLOAT_EQ(f.session->outputGains(0.75f).left, 3.0f);
    EXPECT_FLOAT_EQ(f.session->outputGains(0.25f).right, 0.5f);
    ASSERT_TRUE(f.session->setOutputGain(0.75f));
    EXPECT_FLOAT_EQ(EngineInternals::booster(*f.engine)->leftGain(), 3.0f);
    // What is stored is the slider position, 0.75, and not the gain of 3 it stands for.
    EXPECT_DOUBLE_EQ(
        Foundation::UserDefaults::standard().doubleForKey(MainScreenSettings::lastSelectedGain).value_or(0),
        0.75);
    f.session->keepOutputGains(0.75f);
    EXPECT_FLOAT_EQ(f.session->keptOutputGains().right, 3.0f);
}

TEST(RecordingSession, ActivatingAFilterSetAppliesItOnlyWhenNewOrForced) {
    SessionFixture f;
    ASSERT_TRUE(f.load(f.squares("song.wav", {0.5f, 0.5f})));
    const size_t jazz = f.page("jazz");
    // The result tells whether the set was applied: true for a new page, false for the page
    // already active, and true again when forced.
    EXPECT_TRUE(f.session->activateFilter(jazz, false));
    EXPECT_EQ(f.session->activeFilterIndex(), jazz);
    EXPECT_EQ(Foundation::UserDefaults::standard().integerForKey(MainScreenSettings::lastSelectedFilterIndex),
              long(jazz));
    EXPECT_FLOAT_EQ(f.played().peakingFilter1->frequency(), 200.0f);
    EXPECT_FALSE(f.session->activateFilter(jazz, false));
    EXPECT_TRUE(f.session->activateFilter(jazz, true));

    // The bypass and the comparison leave no set active, so the same page applies again.
    for (const auto& without : std::vector<std::function<void(RecordingSession&)>>{
             [](RecordingSession& s) { s.bypassAll(); }, [](RecordingSession& s) { s.playUnfiltered(); }}) {
        without(*f.session);
        EXPECT_FALSE(f.session->activeFilterIndex());
        EXPECT_TRUE(f.session->activateFilter(jazz, false));
    }
}

TEST(RecordingSession, ChosenIntensityIsPlayedAndKeptPerPreset) {
    SessionFixture f;
    ASSERT_TRUE(f.load(f.squares("song.wav", {0.5f, 0.5f})));
    const size_t jazz = f.page("jazz"), rock = f.page("rock"), custom = f.page("custom");
    f.session->activateFilter(jazz, false);
    EXPECT_EQ(f.session->currentPreset(), 2); // none chosen yet
    f.session->choosePreset(3);
    // Jazz is already active, so the activation has to be forced for the new intensity to reach
    // the engine.
    f.session->activateFilter(jazz, true);
    EXPECT_NEAR(decibels(f.played().peakingFilter1->gain()), 8.0, 1e-5);

    f.session->activateFilter(rock, false);
    // Rock has no choice of its own and gives 2, so the 3 chosen for jazz has not spread to it.
    EXPECT_EQ(f.session->currentPreset(), 2);
    f.session->activateFilter(jazz, false);
    EXPECT_EQ(f.session->currentPreset(), 3);
    EXPECT_EQ(RecordingSession::lastSelectedPreset("jazz"), 3);
    // The custom bands play at the intensity of the page before.
    f.session->activateFilter(custom, false);
    EXPECT_EQ(f.session->currentPreset(), 3);
}

TEST(RecordingSession, BandEditsChangeTheActiveSetAndReachTheEngine) {
    SessionFixture f;
    ASSERT_TRUE(f.load(f.squares("song.wav", {0.5f, 0.5f})));
    // A freshly built collection supplies the untouched frequency, so the test holds whatever
    // value the set starts with.
    auto fresh = MasteringModel::FilterConstructor::buildFilters();
    const double before = (*OVBasePackage::editableBand(*fresh[f.page("custom")], 1))->frequency;
    // Without an active set nothing is edited.
    f.session->editActiveBand(OVBasePackage::BandField::frequency, 1234, 1);
    EXPECT_EQ(f.session->activeBands(), std::vector<OVBasePackage::OVPreset>{});
    EXPECT_FALSE(f.session->resetActiveBands());

    f.session->activateFilter(f.page("custom"), false);
    EXPECT_DOUBLE_EQ(f.session->activeBands()[1].frequency, before);
    f.session->editActiveBand(OVBasePackage::BandField::frequency, 1234, 1);
    ASSERT_EQ(f.session->activeBands().size(), 6u);
    EXPECT_DOUBLE_EQ(f.session->activeBands()[1].frequency, 1234);
    // The set is already active, so only a forced activation is sure to send the edited band to
    // the engine.
    f.session->activateFilter(f.page("custom"), true);
    EXPECT_FLOAT_EQ(f.played().peakingFilter1->frequency(), 1234.0f);

    // A copy taken while band 1 is at 1234; the reset below must leave it as it is.
    auto saved = f.session->activeBands();
    EXPECT_TRUE(f.session->resetActiveBands());
    EXPECT_DOUBLE_EQ(f.session->activeBands()[1].frequency, before);
    // A saved preset comes back whole, and only with six bands.
    EXPECT_FALSE(f.session->loadActiveBands({saved.begin(), saved.end() - 1}));
    EXPECT_DOUBLE_EQ(f.session->activeBands()[1].frequency, before);
    EXPECT_TRUE(f.session->loadActiveBands(saved));
    EXPECT_DOUBLE_EQ(f.session->activeBands()[1].frequency, 1234);
}

TEST(RecordingSession, ExportHoldsTheEngineUntilRenderedAndAFileHandedOverMeanwhileWaits) {
    SessionFixture f;
    ASSERT_TRUE(f.load(f.squares("song.wav", {0.5f, 0.5f})));
    std::vector<URL> passedOn;
    f.session->handedOverFileHandler = [&](const URL& url) { passedOn.push_back(url); };
    const auto handed = f.squares("handed.wav", {0.25f, 0.25f});

    // With no export under way a file handed over goes on at once.
    f.session->handOver(handed);
    // False means that nothing is being held. The handler is not called on this path, which is why
    // `passedOn` is still empty further down.
    EXPECT_FALSE(f.session->holdHandOverUntilRendered());

    f.session->prepareForExport();
    ASSERT_TRUE(f.session->isExporting());
    EXPECT_TRUE(f.session->exportSession().holds());
    EXPECT_TRUE(f.engine->isTransportHeld());
    f.session->handOver(handed);
    EXPECT_TRUE(f.session->holdHandOverUntilRendered());
    EXPECT_TRUE(passedOn.empty());

    // The end of rendering lets go of the transport and passes the waiting file to the handler,
    // once.
    f.session->exportRendered();
    EXPECT_FALSE(f.session->isExporting());
    EXPECT_FALSE(f.engine->isTransportHeld());
    EXPECT_EQ(passedOn, std::vector<URL>{handed});

    // An export with nothing handed over passes nothing on as it ends.
    f.session->prepareForExport();
    f.session->exportRendered();
    EXPECT_EQ(passedOn.size(), 1u);
    EXPECT_FALSE(f.engine->isTransportHeld());
}

} // namespace
