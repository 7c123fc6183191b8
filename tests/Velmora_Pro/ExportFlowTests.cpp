#include "ExportFixture.h"

#include "OVBasePackage/Config/OVConfig.h"
#include "OVBasePackage/Published/OVAudioPublishedViewController.h"
#include "Velmora_Pro/Export/ExportFiles.h"
#include "Velmora_Pro/Export/ExportMenu.h"
#include "Velmora_Pro/Export/ExportWork.h"
#include "Velmora_Pro/Export/Mp3Encoding.h"
#include "support/ExternalTools.h"
#include "support/FolderNames.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

using namespace VelmoraPro;
using namespace OVBasePackage;
using Export = VelmoraPro::ExportType;
using TestSupport::ffprobeValue;
using TestSupport::namesIn;

namespace {

// Integrated loudness in LUFS as ffmpeg's EBU R128 meter reads it.
double integratedLoudness(const std::filesystem::path& file) {
    const auto result = TestSupport::runCommand(
        "ffmpeg -nostats -hide_banner -i " + TestSupport::shellQuoted(file) + " -af ebur128 -f null - 2>&1");
    std::smatch match;
    const std::regex summary(R"(Integrated loudness:\s*\n\s*I:\s*(-?[0-9.]+) LUFS)");
    if (!std::regex_search(result.output, match, summary))
        return NAN;
    return std::stod(match[1]);
}

// What ffprobe reports of the first audio stream and the container, read in one run.
std::map<std::string, std::string> probe(const std::filesystem::path& file) {
    const auto result = TestSupport::runCommand(
        "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels,bit_rate"
        ":format=format_name,duration -of default=noprint_wrappers=1 " +
        TestSupport::shellQuoted(file));
    std::map<std::string, std::string> values;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            values.emplace(line.substr(0, equals), line.substr(equals + 1));
    return values;
}

std::vector<std::string> actionTitles(const UIKit::UIAlertController& alert) {
    std::vector<std::string> titles;
    for (const auto& action : alert.actions())
        titles.push_back(action->title());
    return titles;
}

void choose(ExportFixture& f, const std::string& title) {
    auto alert = f.alert();
    ASSERT_TRUE(alert);
    for (const auto& action : alert->actions())
        if (action->title() == title) {
            alert->choose(action);
            TestSupport::advance(0.5);
            return;
        }
    FAIL() << "no action " << title;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(ExportFiles, NamesBecomeOneSafeComponent) {
    struct Case {
        std::optional<std::string> source;
        const char* base;
    };
    const std::string longName(300, 'a');
    for (const Case& c : std::initializer_list<Case>{
             {"/music/My Song.wav", "My Song_Velmora"},
             {"/music/Song.wav", "Song_Velmora"},
             {std::nullopt, "VelmoraExport"},
             {"/music/...wav", "VelmoraExport"},
             {"/music/line\nbreak\t.wav", "line_break__Velmora"},
             // A file path's name is taken as it stands: what looks like an escape is not one.
             {"/music/100%2F%20.wav", "100%2F%20_Velmora"},
             {"/music/%zz.wav", "%zz_Velmora"},
             {"/music/%2E%2E.wav", "%2E%2E_Velmora"},
         }) {
        const auto source = c.source ? std::optional(Foundation::URL::fileURL(*c.source)) : std::nullopt;
        EXPECT_EQ(ExportFiles::renderBaseName(source), c.base) << c.source.value_or("none");
    }
    EXPECT_EQ(ExportFiles::renderBaseName(Foundation::URL::fileURL("/music/" + longName + ".wav")),
              std::string(200, 'a') + "_Velmora");

    // The MP3 takes the render's name as it is: a name still holding an escape is not decoded again.
    EXPECT_EQ(ExportFiles::mp3Result(Foundation::URL::fileURL("/tmp/A%2F_Velmora.wav"))->lastPathComponent(),
              "A%2F_Velmora.mp3");
}

TEST(ExportFiles, ExtraRenderTimeSpansOneToFiveSeconds) {
    EXPECT_EQ(extraRenderTime(0), 1.0);
    EXPECT_EQ(extraRenderTime(extraRenderTimeDrawLimit), 5.0);
    EXPECT_EQ(extraRenderTime(extraRenderTimeDrawLimit / 2), 3.0);
    for (int i = 0; i < 100; ++i) {
        const double extra = drawExtraRenderTime();
        EXPECT_GE(extra, 1.0);
        EXPECT_LE(extra, 5.0);
    }
}

// Every format, depth, bit rate, channel count and rate, judged by ffprobe and ffmpeg's loudness meter.
TEST(ExportFlow, EveryFormatIsWrittenAsChosen) {
    struct Case {
        ExportRequest request;
        uint64_t draw;
        const char* file;
        const char* container;
        const char* codec;
        int channels;
        int bitRate; // bit/s of an MP3, else 0
    };
    const uint64_t half = extraRenderTimeDrawLimit / 2;
    const std::vector<Case> cases{
        {{Export::wav, 44100, Mp3Type::standard, WAVType::standard, 2, {}},
         0,
         "tone_Velmora.wav",
         "wav",
         "pcm_s16le",
         2,
         0},
        {{Export::wav, 48000, Mp3Type::standard, WAVType::standard, 2, {}},
         half,
         "tone_Velmora.wav",
         "wav",
         "pcm_s16le",
         2,
         0},
        {{Export::wav, 44100, Mp3Type::standard, WAVType::highres, 2, {}},
         0,
         "tone_Velmora.wav",
         "wav",
         "pcm_s24le",
         2,
         0},
        {{Export::wav, 48000, Mp3Type::standard, WAVType::highres, 2, {}},
         extraRenderTimeDrawLimit,
         "tone_Velmora.wav",
         "wav",
         "pcm_s24le",
         2,
         0},
        {{Export::mp3, 44100, Mp3Type::podcast, WAVType::standard, 2, {}},
         0,
         "tone_Velmora.mp3",
         "mp3",
         "mp3",
         2,
         96000},
        {{Export::mp3, 48000, Mp3Type::standard, WAVType::standard, 2, {}},
         half,
         "tone_Velmora.mp3",
         "mp3",
         "mp3",
         2,
         128000},
        {{Export::mp3, 44100, Mp3Type::highres, WAVType::standard, 2, {}},
         0,
         "tone_Velmora.mp3",
         "mp3",
         "mp3",
         2,
         320000},
        {{Export::m4a, 48000, Mp3Type::podcast, WAVType::standard, 1, {}},
         0,
         "tone_Velmora.m4a",
         "mov,mp4,m4a,3gp,3g2,mj2",
         "aac",
         1,
         0},
        {{Export::m4a, 44100, Mp3Type::standard, WAVType::standard, 2, {}},
         half,
         "tone_Velmora.m4a",
         "mov,mp4,m4a,3gp,3g2,mj2",
         "aac",
         2,
         0},
    };
    ExportFixture f;
    double reference = NAN; // the loudness of the first (16-bit WAV) render
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.codec + " " + std::to_string(c.request.sampleRate));
        const auto exportsBefore = OVConfig::fragmentsFixed();
        f.draw = c.draw;
        f.exportWith(c.request);
        // The after-export screen shows the export kept in Documents, and nothing of it is left in
        // the temporary folder.
        const auto published = f.takePublishedFile();
        ASSERT_TRUE(published);
        const auto file = *published;
        EXPECT_EQ(file.parent_path(), Foundation::documentsFolder());
        EXPECT_TRUE(file.filename().string().starts_with("tone_Velmora"));
        EXPECT_EQ(file.extension(), std::filesystem::path(c.file).extension());
        EXPECT_FALSE(std::filesystem::exists(f.temporary(c.file)));
        ASSERT_TRUE(std::filesystem::exists(file));
        auto probed = probe(file);
        EXPECT_EQ(probed["format_name"], c.container);
        EXPECT_EQ(probed["codec_name"], c.codec);
        EXPECT_EQ(probed["sample_rate"], std::to_string(c.request.sampleRate));
        EXPECT_EQ(probed["channels"], std::to_string(c.channels));
        if (c.bitRate) {
            EXPECT_EQ(probed["bit_rate"], std::to_string(c.bitRate));
        }
        // An MP3 also counts its encoder delay and the padding of its last frame.
        EXPECT_NEAR(std::stod(probed["duration"]), f.sourceSeconds + extraRenderTime(c.draw),
                    c.request.type == Export::mp3 ? 0.08 : 0.03);

        const double loudness = integratedLoudness(file);
        if (std::isnan(reference))
            reference = loudness;
        // A mono mix of two equal channels counts one channel's power.
        EXPECT_NEAR(loudness, c.channels == 1 ? reference - 3.01 : reference, 0.5);

        EXPECT_FALSE(f.overlayShown());
        EXPECT_EQ(OVConfig::fragmentsFixed(), exportsBefore + 1);
        EXPECT_EQ(f.engine->playerStatus(), AudioGraph::PlayerStatus::stopped);
        EXPECT_EQ(EngineInternals::playbackTime(*f.engine).load(), 0.0);
    }
}

TEST(ExportFlow, TheMenuLeadsThroughQualityAndRateToTheExport) {
    ExportFixture f;
    showExportMenu(*f.screen);
    TestSupport::advance(0.5);
    ASSERT_TRUE(f.alert());
    EXPECT_EQ(f.alert()->title, "Export");
    EXPECT_EQ(f.alert()->message(), "Select your export format");
    EXPECT_EQ(actionTitles(*f.alert()),
              (std::vector<std::string>{"Export as M4A", "Export as MP3", "Export as WAV", "Export as Reel",
                                        "Export as Video", "Cancel"}));
    choose(f, "Export as MP3");
    EXPECT_EQ(f.alert()->title, "MP3 Quality");
    EXPECT_EQ(actionTitles(*f.alert()),
              (std::vector<std::string>{"MP3 for Podcasts (96 Kpbs)", "Standard MP3 (128 Kpbs)",
                                        "HighRes Mp3 (320 Kps)", "Cancel"}));
    choose(f, "HighRes Mp3 (320 Kps)");
    EXPECT_EQ(f.alert()->title, "Sample Rate");
    EXPECT_EQ(actionTitles(*f.alert()), (std::vector<std::string>{"44.1 Khz", "48 Khz", "Cancel"}));
    EXPECT_FALSE(f.overlayShown());

    choose(f, "Cancel");
    EXPECT_FALSE(f.alert());
    EXPECT_FALSE(f.overlayShown());
    EXPECT_FALSE(std::filesystem::exists(f.documents("tone_Velmora.mp3")));

    showExportMenu(*f.screen);
    TestSupport::advance(0.5);
    choose(f, "Export as MP3");
    choose(f, "HighRes Mp3 (320 Kps)");
    choose(f, "48 Khz");
    TestSupport::advance(1.0);
    const auto file = f.documents("tone_Velmora.mp3");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ffprobeValue(file, "stream=sample_rate"), "48000");
    EXPECT_EQ(ffprobeValue(file, "stream=bit_rate"), "320000");
    EXPECT_TRUE(f.rig.logged("Output: " + Foundation::URL::fileURL(file.string()).absoluteString()));
    // The finished export lands on the after-export screen, with nothing covering the main screen.
    const auto published =
        std::dynamic_pointer_cast<OVAudioPublishedViewController>(f.screen->presentedViewController());
    ASSERT_TRUE(published);
    EXPECT_EQ(published->outputUrlString, Foundation::URL::fileURL(file.string()).absoluteString());
    EXPECT_TRUE(published->sharingTextProvider);
    EXPECT_FALSE(f.overlayShown());
}

TEST(ExportFlow, ASourceNameCannotLeadOutOfItsFolder) {
    ExportFixture f("..%2F..%2Fescape.wav");
    f.exportWith({Export::mp3, 44100, Mp3Type::podcast, WAVType::standard, 2, {}});
    // The name is the file's own: what looks like an escaped separator stays as it stands.
    EXPECT_TRUE(std::filesystem::exists(f.documents("..%2F..%2Fescape_Velmora.mp3")));
    EXPECT_FALSE(std::filesystem::exists(Foundation::documentsFolder().parent_path().parent_path() /
                                         "escape_Velmora.mp3"));
}

// An export never takes the place of an earlier file of its name (a folder holds a name too): it is
// kept beside them under the next free name, and the after-export screen shows it.
TEST(ExportFlow, AnExportIsKeptBesideEarlierFilesOfItsName) {
    ExportFixture f;
    for (const auto type : {Export::wav, Export::m4a, Export::mp3}) {
        const std::string extension = type == Export::wav ? ".wav" : type == Export::m4a ? ".m4a" : ".mp3";
        SCOPED_TRACE(extension);
        std::ofstream(f.documents("tone_Velmora" + extension)) << "the user's own file";
        std::filesystem::create_directories(f.documents("tone_Velmora (2)" + extension) / "keep");
        const ExportRequest request{type, 44100, Mp3Type::standard, WAVType::standard, 2, {}};
        f.exportWith(request);
        EXPECT_EQ(f.takePublishedFile(), f.documents("tone_Velmora (3)" + extension));
        f.exportWith(request);
        EXPECT_EQ(f.takePublishedFile(), f.documents("tone_Velmora (4)" + extension));
        EXPECT_TRUE(std::filesystem::is_regular_file(f.documents("tone_Velmora (3)" + extension)));
        EXPECT_EQ(contents(f.documents("tone_Velmora" + extension)), "the user's own file");
        EXPECT_TRUE(std::filesystem::is_directory(f.documents("tone_Velmora (2)" + extension) / "keep"));
    }
}

// A finished export that does not fit in Documents fails with the system's own reason, and
// nothing of it is left there or in the temporary folder.
TEST(ExportFlow, AnExportThatDoesNotFitInDocumentsSaysWhy) {
    ExportFixture f;
    TestSupport::SmallDisk full(Foundation::documentsFolder().parent_path() / "Small disk", {"Velmora Pro"});
    if (!full.mounted())
        GTEST_SKIP() << "a small file system is mounted only with the right to";
    setenv("XDG_DOCUMENTS_DIR", full.path().c_str(), 1);
    ASSERT_EQ(Foundation::documentsFolder(), full / "Velmora Pro");
    struct Case {
        Export type;
        const char* message; // the alert's, before the reason
    };
    for (const auto& c :
         {Case{Export::wav, ""}, Case{Export::m4a, ""}, Case{Export::mp3, "Failed to save MP3\n"}}) {
        SCOPED_TRACE(int(c.type));
        const auto exportsBefore = OVConfig::fragmentsFixed();
        f.exportWith({c.type, 44100, Mp3Type::standard, WAVType::standard, 2, {}});
        ASSERT_TRUE(f.alert());
        EXPECT_EQ(f.alert()->title, "Export failed");
        EXPECT_TRUE(f.alert()->message().starts_with(c.message)) << f.alert()->message();
        EXPECT_NE(f.alert()->message().find("No space left on device"), std::string::npos)
            << f.alert()->message();
        choose(f, "Close");
        TestSupport::advance(2.5); // the failure overlay's time
        EXPECT_FALSE(f.overlayShown());
        EXPECT_FALSE(f.publishedFile());
        EXPECT_EQ(OVConfig::fragmentsFixed(), exportsBefore);
        EXPECT_FALSE(f.rig.logged("Output: "));
        EXPECT_EQ(namesIn(full / "Velmora Pro"), std::vector<std::string>{});
        if (c.type != Export::mp3) {
            EXPECT_FALSE(std::filesystem::exists(
                f.temporary(c.type == Export::wav ? "tone_Velmora.wav" : "tone_Velmora.m4a")));
        }
        EXPECT_FALSE(std::filesystem::exists(ExportFiles::mp3OutputIntermediate().path()));
    }
}

// Renders are written on the disk with the caches, never in the runtime folder, which desktops
// mount as a small memory-backed file system: with it far smaller than any render every format is
// exported whole, and nothing of an export is left in either folder once it is kept.
TEST(ExportFlow, RendersAreWrittenOnTheDiskAndGoOnceTheirExportIsKept) {
    ExportFixture f;
    TestSupport::SmallDisk runtime(Foundation::applicationHomeFolder().parent_path().parent_path() /
                                   "small runtime");
    if (!runtime.mounted())
        GTEST_SKIP() << "a small file system is mounted only with the right to";
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    for (const auto type : {Export::wav, Export::m4a, Export::mp3}) {
        SCOPED_TRACE(int(type));
        f.exportWith({type, 44100, Mp3Type::standard, WAVType::highres, 2, {}});
        EXPECT_FALSE(f.alert()) << f.alert()->message();
        const auto published = f.takePublishedFile();
        ASSERT_TRUE(published);
        EXPECT_NEAR(std::stod(probe(*published)["duration"]), f.sourceSeconds + extraRenderTime(f.draw),
                    0.08);
        EXPECT_EQ(namesIn(Foundation::temporaryFolder()), std::vector<std::string>{});
        EXPECT_EQ(namesIn(runtime.path()), std::vector<std::string>{});
    }
}

// Documents' folder of ours a link: the alert names that folder and why it is refused, and the
// render is gone.
TEST(ExportFlow, AnExportWhoseDocumentsFolderIsRefusedNamesThatFolderAndWhy) {
    ExportFixture f;
    const auto documents = Foundation::documentsFolder();
    const auto users = documents.parent_path() / "user's folder";
    std::filesystem::create_directories(users);
    std::filesystem::remove_all(documents);
    std::filesystem::create_directory_symlink(users, documents);
    for (const auto type : {Export::wav, Export::m4a}) {
        SCOPED_TRACE(int(type));
        f.exportWith({type, 44100, Mp3Type::standard, WAVType::standard, 2, {}});
        ASSERT_TRUE(f.alert());
        EXPECT_EQ(f.alert()->title, "Export failed");
        EXPECT_EQ(f.alert()->message(),
                  "The folder \u201C" + documents.string() + "\u201D cannot be used: it is a symbolic link.");
        choose(f, "Close");
        TestSupport::advance(2.5);
        EXPECT_EQ(namesIn(Foundation::temporaryFolder()), std::vector<std::string>{});
    }
    EXPECT_EQ(namesIn(users), std::vector<std::string>{});
}

TEST(ExportFlow, ARenderThatCannotBeWrittenIsReportedAndClearsTheOverlay) {
    ExportFixture f;
    std::filesystem::create_directories(f.temporary("tone_Velmora.wav") / "keep");
    f.exportWith({Export::wav, 44100, Mp3Type::standard, WAVType::standard, 2, {}});

    ASSERT_TRUE(f.alert());
    EXPECT_EQ(f.alert()->title, "Export failed");
    // "Export Failed" in place of the loading overlay, for two seconds.
    const auto elements = OverlayElements::find(overlayHost(*f.screen));
    ASSERT_TRUE(elements.completionText);
    EXPECT_EQ(elements.completionText->text(), "Export Failed");
    TestSupport::advance(2.5);
    EXPECT_FALSE(f.overlayShown());
    EXPECT_TRUE(f.rig.logged("Reactivating engine"));
}

TEST(ExportFlow, ADuckedRenderGetsItsGainBackWhenItFails) {
    ExportFixture f;
    EngineInternals::preGainBooster(*f.engine)->setLeftGain(0.5f);
    EngineInternals::preGainBooster(*f.engine)->setRightGain(0.25f);
    std::filesystem::create_directories(f.temporary("tone_Velmora.wav") / "keep");
    OVExportConfiguration configuration =
        ExportFiles::configuration({Export::wav, 44100, Mp3Type::standard, WAVType::standard, 2, {}});
    configuration.duck3DB = true;
    OVBasePackage::ExportSession session(*f.engine);
    EXPECT_FALSE(renderExport(configuration, session, f.screen->selectedAudioFile(), f.screen));
    EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(*f.engine)->leftGain(), 0.5f);
    EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(*f.engine)->rightGain(), 0.25f);
    TestSupport::runUntilIdle();
}

// Files handed over while an export renders wait for it: the render keeps the engine and the file
// it renders, its screen shows, and the last file handed over is loaded once the render is done.
TEST(ExportFlow, FilesHandedOverDuringAnExportAreLoadedOnceItHasRendered) {
    ExportFixture f;
    ASSERT_TRUE(f.screen->selectedAudioFile());
    const auto exported = f.screen->selectedAudioFile()->absoluteString();
    const auto second = f.writeSquares("second.wav", {0.25f, 0.25f});
    const auto third = f.writeSquares("third.wav", {0.25f, 0.25f});
    f.setUnityPreGain();
    VelmoraPro::startExport(*f.screen, {Export::wav, 44100, Mp3Type::standard, WAVType::standard, 2, {}});
    f.screen->setImportedFileToProcess(second);
    f.screen->setImportedFileToProcess(third);
    ASSERT_TRUE(f.screen->selectedAudioFile());
    EXPECT_EQ(f.screen->selectedAudioFile()->absoluteString(), exported)
        << "a file was loaded in the middle of the export";
    EXPECT_EQ(f.logCount("New Audio File Set: "), 1u);

    TestSupport::advance(0.2);
    TestSupport::runUntilIdle();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<OVAudioPublishedViewController>(f.screen->presentedViewController()))
        << "the export's own screen, for the file it rendered";
    const auto file = f.documents("tone_Velmora.wav");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NEAR(std::stod(probe(file)["duration"]), f.sourceSeconds + extraRenderTime(f.draw), 0.03);

    f.finishLoading();
    ASSERT_TRUE(f.screen->selectedAudioFile());
    EXPECT_EQ(f.screen->selectedAudioFile()->lastPathComponent(), "third.wav");
    EXPECT_EQ(f.logCount("Finished setting up audio player"), 2u) << "the first file's and the last one's";
}

// Quitting in the middle of an export stops its render at the next block, and the exit goes on
// only once the render has let go; the export ends as a failure, not with a file to publish.
TEST(ExportFlow, QuittingStopsARenderInProgressAndWaitsForIt) {
    ExportFixture f;
    EXPECT_TRUE(
        f.exportQuittingAsTheRenderBegins({Export::wav, 44100, Mp3Type::standard, WAVType::standard, 2, {}}));
    EXPECT_EQ(f.logCount("Render complete"), 0u);
    EXPECT_FALSE(
        std::dynamic_pointer_cast<OVAudioPublishedViewController>(f.screen->presentedViewController()));

    // Work started after the exit was asked for is not stopped by it.
    VelmoraPro::setExtraRenderTimeSource([] { return uint64_t(0); });
    TestSupport::advance(3.0);
    f.exportWith({Export::wav, 44100, Mp3Type::standard, WAVType::standard, 2, {}});
    EXPECT_EQ(f.logCount("Render complete"), 1u);
}

// Quitting also reaches an MP3 encoded but not yet saved: it saves nothing, and an earlier MP3 of
// the same name stays as it was.
TEST(ExportFlow, AnMp3EncodingCancelledByQuittingSavesNothing) {
    ExportFixture f;
    const auto result = f.documents("tone_Velmora.mp3");
    std::ofstream(result) << "the earlier export";
    const Mp3EncodingJob job{ExportFiles::mp3OutputIntermediate(), Foundation::URL::fileURL(result.string()),
                             44100, 2, 128};
    std::ofstream(job.outputIntermediate.path()) << "a finished encoding";

    std::atomic<bool> started{false};
    std::optional<Mp3Saving> outcome;
    std::thread saving([&] {
        const ExportWork::Running running;
        started = true;
        while (!ExportWork::isCancelled())
            std::this_thread::yield();
        outcome = saveMp3(job);
    });
    while (!started)
        std::this_thread::yield();
    ExportWork::cancelAndWait();
    saving.join();
    EXPECT_EQ(outcome->outcome, Mp3EncodingOutcome::cancelled);
    std::ifstream kept(result);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the earlier export");
    EXPECT_FALSE(std::filesystem::exists(job.outputIntermediate.path()));
}

// An encoding that runs out of room stops with the system's reason, which the export's alert shows,
// and leaves nothing once discarded.
TEST(ExportFlow, AnMp3EncodingThatRunsOutOfRoomKeepsTheSystemsReason) {
    TestSupport::ScratchFolder scratch(false);
    TestSupport::SmallDisk disk(scratch / "small");
    if (!disk.mounted())
        GTEST_SKIP() << "a small file system is mounted only with the right to";
    const auto encoding = Foundation::URL::fileURL((disk / "encoding.mp3").string());
    const auto stage = Mp3EncodingStage::start(
        {encoding, Foundation::URL::fileURL((disk / "kept.mp3").string()), 44100, 2, 128});
    ASSERT_TRUE(stage);
    AVFoundation::AVAudioPCMBuffer block(AVFoundation::AVAudioFormat::standard(44100, 2), 4096);
    for (uint32_t c = 0; c < 2; ++c)
        std::fill_n(block.channelData(c), 4096, 0.25f);
    block.setFrameLength(4096);
    std::string failure;
    for (int blocks = 0; blocks < 1000 && stage->append(block, failure); ++blocks) {
    }
    EXPECT_TRUE(stage->failed());
    EXPECT_EQ(failure, "The MP3 file could not be written: No space left on device");
    EXPECT_EQ(stage->failure(), failure);
    stage->discard();
    EXPECT_EQ(namesIn(disk.path()), std::vector<std::string>{});
}

// A question open over the main screen when the export is done (whether to quit while it ran)
// stays until it is answered; the export's own screen waits behind it and comes after the answer.
TEST(ExportFlow, TheAfterExportScreenWaitsUntilAnOpenQuestionIsAnswered) {
    ExportFixture f;
    auto question =
        UIKit::UIAlertController::make("An export is under way", "", UIKit::UIAlertControllerStyle::alert);
    question->addAction(UIKit::UIAlertAction::make("Cancel", UIKit::UIAlertActionStyle::cancel));
    f.screen->present(question, false);
    f.exportWith({Export::wav, 44100, Mp3Type::standard, WAVType::standard, 2, {}});
    TestSupport::advance(1);
    EXPECT_EQ(f.screen->presentedViewController(), question) << "the question is still there";

    question->cancel();
    TestSupport::advance(UIKit::UIViewController::transitionDuration);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<OVAudioPublishedViewController>(f.screen->presentedViewController()));
}

// The overlay's Cancel, clicked or as Escape, before the render begins or while it runs, stops the
// export: no screen or alert follows, the main screen plays on, nothing of the export is left in
// the temporary folder and the earlier export in Documents stays as it was.
TEST(ExportFlow, TheOverlaysCancelStopsTheExportAndLeavesOnlyTheEarlierFile) {
    struct Case {
        Export type;
        const char* name;
    } cases[] = {{Export::wav, "tone_Velmora.wav"},
                 {Export::m4a, "tone_Velmora.m4a"},
                 {Export::mp3, "tone_Velmora.mp3"}};
    for (const auto& c : cases) {
        for (const bool whileRendering : {false, true}) {
            for (const bool byEscape : {false, true}) {
                SCOPED_TRACE(std::string(c.name) +
                             (whileRendering ? " while rendering" : " before the render") +
                             (byEscape ? ", Escape" : ", a click"));
                ExportFixture f;
                std::ofstream(f.documents(c.name)) << "the earlier export";
                const auto cancelNow = [&] {
                    auto* cancel = OverlayElements::find(overlayHost(*f.screen)).cancel;
                    ASSERT_TRUE(cancel && !cancel->isHidden());
                    f.window->layoutIfNeeded();
                    if (byEscape)
                        EXPECT_TRUE(
                            f.window->sendKey({UIKit::UIKeyInput::escape, "", UIKit::UIKeyModifierNone}));
                    else
                        f.window->tap(cancel->convertRectToView(cancel->bounds(), nullptr).center());
                };
                // The render's work runs on the test's thread: the click comes as it begins.
                VelmoraPro::setExtraRenderTimeSource([&] {
                    if (whileRendering)
                        cancelNow();
                    return uint64_t(0);
                });
                VelmoraPro::startExport(*f.screen,
                                        {c.type, 44100, Mp3Type::standard, WAVType::standard, 2, {}});
                if (!whileRendering)
                    cancelNow();
                TestSupport::advance(0.2);
                TestSupport::runUntilIdle();
                TestSupport::advance(0.5);

                EXPECT_EQ(f.logCount("The export was cancelled"), 1u);
                EXPECT_EQ(f.logCount("Render complete"), 0u);
                EXPECT_FALSE(f.screen->presentedViewController())
                    << "neither an after-export screen nor an alert";
                EXPECT_FALSE(f.overlayShown());
                EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(*f.engine)->leftGain(), f.automaticLeftGain);
                EXPECT_EQ(namesIn(Foundation::documentsFolder()), std::vector<std::string>{c.name});
                std::ifstream earlier(f.documents(c.name));
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "the earlier export");
                EXPECT_EQ(namesIn(Foundation::temporaryFolder()), std::vector<std::string>{});
            }
        }
    }
}

// A click meant for the overlay's Cancel just as the export ends lands where the screen after the
// export shows its OSKEL row: it does nothing there, and a click a moment later hands the file over.
TEST(ExportFlow, AClickAsTheExportEndsDoesNotReachTheScreenThatReplacesTheOverlay) {
    ExportFixture f;
    f.setUnityPreGain();
    startExport(*f.screen, {Export::wav, 44100, Mp3Type::standard, WAVType::standard, 2, {}});
    TestSupport::advance(0.2);
    TestSupport::runUntilIdle(); // the clock stands where the render ended
    const auto published =
        std::dynamic_pointer_cast<OVAudioPublishedViewController>(f.screen->presentedViewController());
    ASSERT_TRUE(published);
    const auto oskel = std::find_if(published->buttons.begin(), published->buttons.end(), [](const auto& b) {
        return b && b->currentTitle() == "Create AI Video w/ OSKEL";
    });
    ASSERT_NE(oskel, published->buttons.end());
    const UIKit::CGPoint where = (*oskel)->convertPointToView((*oskel)->bounds().center(), f.window.get());
    f.window->tap(where);
    TestSupport::advance(1);
    EXPECT_EQ(f.logCount("Sending to OSKEL"), 0u);
    EXPECT_EQ(f.screen->presentedViewController(), published);
    EXPECT_FALSE(published->presentedViewController()) << "no alert to get OSKEL";
    f.window->tap(where);
    TestSupport::advance(1);
    EXPECT_EQ(f.logCount("Sending to OSKEL"), 1u);
}
