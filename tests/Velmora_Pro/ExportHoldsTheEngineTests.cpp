#include "ExportFixture.h"

#include "Foundation/DispatchQueue.h"
#include "Services/MediaPlayer/RemoteControlEvents.h"
#include "StandInScreenSaver.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Sharing/UIDropInteraction.h"
#include "Velmora_Pro/Export/OskelExport.h"
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"
#include "support/ExternalTools.h"
#include "support/RunWhileServing.h"
#include "support/SchemeHandler.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace VelmoraPro;

namespace {

// The screen's engine, which runs `midRender` once on the render's thread when a third of the
// render is written.
class CommandedEngine final : public VLAudioEngine {
public:
    std::function<void()> midRender;

    void renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                      const std::function<void()>& prerender,
                      const std::function<void(double)>& progress) override {
        bool sent = false;
        VLAudioEngine::renderToFile(file, maximumFrameCount, duration, prerender, [&](double fraction) {
            if (!sent && fraction >= 0.3 && midRender) {
                sent = true;
                midRender();
            }
            if (progress)
                progress(fraction);
        });
    }
};

enum class Kind { wav, mp3, m4a, video, reel, handOff };

std::string kindName(Kind kind) {
    switch (kind) {
    case Kind::wav:
        return "WAV";
    case Kind::mp3:
        return "MP3";
    case Kind::m4a:
        return "M4A";
    case Kind::video:
        return "video";
    case Kind::reel:
        return "reel";
    case Kind::handOff:
        return "hand-off render";
    }
    return {};
}

constexpr double sourceRate = 44100;
constexpr uint32_t sourceFrames = 6 * 44100;

// Six seconds whose every stretch differs from every other: a sine that swells.
float swellingSine(uint32_t channel, uint32_t n) {
    return float((0.05 + 0.25 * n / sourceFrames) *
                 std::sin(2 * M_PI * (channel ? 220.0 : 110.0) * n / sourceRate));
}

// The file's first audio stream as ffmpeg decodes it: interleaved stereo samples.
std::vector<float> decoded(const std::filesystem::path& file) {
    std::vector<float> samples;
    const std::string command =
        "ffmpeg -v error -i " + TestSupport::shellQuoted(file) + " -map 0:a:0 -ac 2 -f f32le - 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        float block[4096];
        for (size_t read; (read = fread(block, sizeof(float), 4096, pipe)) > 0;)
            samples.insert(samples.end(), block, block + read);
        pclose(pipe);
    }
    return samples;
}

struct HeldExport : ExportFixture {
    HeldExport()
        : ExportFixture("tone.wav", sourceFrames, sourceRate, swellingSine,
                        [] { return std::make_shared<CommandedEngine>(); }) {
        OVAudioOverseeer::setEngineSource([this] { return engine; });
        OVAudioOverseeer::refreshNowPlaying();
    }
    ~HeldExport() { OVAudioOverseeer::setEngineSource(nullptr); }

    // The sibling application a hand-off opens, for the exports that make one.
    void prepareSiblingFor(Kind kind) {
        if (kind == Kind::handOff)
            sibling = std::make_unique<TestSupport::SchemeHandler>(rig.folder.path(),
                                                                   std::vector<std::string>{"oskel"});
    }
    std::unique_ptr<TestSupport::SchemeHandler> sibling;

    // Runs an export of `kind` to its end and answers the samples of the file it made, which then
    // goes, with the screen shown after it, so that the next export makes a file of the same name.
    std::vector<float> exportOf(Kind kind) {
        const auto file = runExport(kind);
        // The sibling takes the hand-off, and its opener ends.
        if (sibling)
            EXPECT_NE(sibling->receivedURL(), "") << "the hand-off opened no sibling";
        std::vector<float> samples = decoded(file);
        std::filesystem::remove(file);
        if (screen->presentedViewController())
            screen->dismiss(false);
        TestSupport::runUntilIdle();
        return samples;
    }

    // Runs an export of `kind` to its end and answers the file it made.
    std::filesystem::path runExport(Kind kind) {
        setUnityPreGain();
        const UIKit::UIImage picture =
            UIKit::UIGraphicsImageRenderer({64, 48}, 1, true).image([](UIKit::CGContext& c) {
                c.setFillColor(UIKit::UIColor::hex(0x3060C0));
                c.fill({0, 0, 64, 48});
            });
        const auto request = [&](ExportType type, VideoExportOptions options) {
            return ExportRequest{type, int(sourceRate), Mp3Type::standard, WAVType::standard, 2, options};
        };
        switch (kind) {
        case Kind::wav:
            startExport(*screen, request(ExportType::wav, {}));
            break;
        case Kind::mp3:
            startExport(*screen, request(ExportType::mp3, {}));
            break;
        case Kind::m4a:
            startExport(*screen, request(ExportType::m4a, {}));
            break;
        case Kind::video:
            startExport(*screen,
                        request(ExportType::video, VideoExportOptions{false, false, 0, 6.0, picture}));
            break;
        case Kind::reel:
            startExport(*screen,
                        request(ExportType::reel, VideoExportOptions{true, true, 0.5, 4.0, picture}));
            break;
        case Kind::handOff:
            startOskelExport(*screen, std::nullopt);
            break;
        }
        for (int round = 0; round < 100 && overlayShown(); ++round) {
            Foundation::DispatchQueue::waitForBackgroundWork();
            TestSupport::advance(0.1);
        }
        switch (kind) {
        case Kind::wav:
            return documents("tone_Velmora.wav");
        case Kind::mp3:
            return documents("tone_Velmora.mp3");
        case Kind::m4a:
            return documents("tone_Velmora.m4a");
        case Kind::video:
        case Kind::reel:
            return documents("Velmora.m4v");
        case Kind::handOff:
            return temporary("tone_Velmora.m4a");
        }
        return {};
    }
};

// What the desktop's media controls say the player offers now, as "CanPlay CanPause CanSeek".
std::string offered() {
    const auto reply = TestSupport::runWhileServing(
        "gdbus call --session --dest org.mpris.MediaPlayer2.velmora_pro --object-path "
        "/org/mpris/MediaPlayer2 "
        "--method org.freedesktop.DBus.Properties.GetAll org.mpris.MediaPlayer2.Player");
    std::string answer;
    for (const char* property : {"'CanPlay': <", "'CanPause': <", "'CanSeek': <"}) {
        const auto at = reply.find(property);
        const bool yes = at != std::string::npos && reply.compare(at + std::strlen(property), 4, "true") == 0;
        answer += std::string(answer.empty() ? "" : " ") + (yes ? "yes" : "no");
    }
    return answer;
}

void playerctl(const std::string& arguments) {
    TestSupport::runWhileServing("playerctl --player=velmora_pro " + arguments);
}

} // namespace

// Each kind of export is a case of its own, so that the six run side by side.
class ExportHoldsTheEngine : public testing::TestWithParam<Kind> {};

// While an export of any kind renders, nothing but the export drives the engine: the desktop's media
// controls (offered as unavailable meanwhile, and back afterwards), the window's keys, a file handed
// over and a file dropped leave every sample of the export as the same export untouched has it.
TEST_P(ExportHoldsTheEngine, NoCommandDuringTheExportChangesItsSamples) {
    VELMORA_REQUIRE_PROGRAMS("dbus-daemon", "playerctl", "gdbus", "ffmpeg");
    TestSupport::ScratchFolder scratch;
    ScreenSaverTesting::PrivateSessionBus bus(scratch.path());
    OVAudioOverseeer::shared();
    ASSERT_TRUE(Services::beginReceivingRemoteControlEvents()) << "the player's name on the bus";

    const struct Command {
        const char* name;
        bool mediaControl;
        std::function<void(HeldExport&)> send;
    } commands[] = {
        {"MPRIS play-pause", true, [](HeldExport&) { playerctl("play-pause"); }},
        {"MPRIS play", true, [](HeldExport&) { playerctl("play"); }},
        {"MPRIS pause", true, [](HeldExport&) { playerctl("pause"); }},
        {"MPRIS stop", true, [](HeldExport&) { playerctl("stop"); }},
        {"MPRIS seek", true, [](HeldExport&) { playerctl("position 1"); }},
        {"Space", false,
         [](HeldExport& f) {
             f.window->sendKey({" ", " ", UIKit::UIKeyModifierNone});
         }},
        {"arrows", false,
         [](HeldExport& f) {
             f.window->sendKey({UIKit::UIKeyInput::rightArrow, "", UIKit::UIKeyModifierNone});
             f.window->sendKey({UIKit::UIKeyInput::leftArrow, "", UIKit::UIKeyModifierNone});
         }},
        {"a file handed over", false,
         [](HeldExport& f) {
             f.screen->setImportedFileToProcess(f.writeSquares("second.wav", {0.25f, 0.25f}));
         }},
        {"a drop", false,
         [](HeldExport& f) {
             const auto dropped = f.writeSquares("dropped.wav", {0.25f, 0.25f});
             UIKit::UIDropInteraction::deliverDrop(*f.window, {200, 400}, {dropped.absoluteString()});
         }},
    };
    const Kind kind = GetParam();
    const std::string name = kindName(kind);
    HeldExport f;
    f.prepareSiblingFor(kind);
    const auto source = Foundation::URL::fileURL((f.rig.folder / "tone.wav").string());
    const std::vector<float> untouched = f.exportOf(kind);
    ASSERT_GT(untouched.size(), size_t(sourceFrames)) << name;
    for (const auto& command : commands) {
        SCOPED_TRACE(std::string(command.name) + " during the " + name + " export");
        std::string offeredDuringRender;
        static_cast<CommandedEngine&>(*f.engine).midRender = [&] {
            if (command.mediaControl)
                offeredDuringRender = offered();
            command.send(f);
            // The main queue runs beside the render, as it does while an export runs off it.
            TestSupport::runUntilIdle();
        };
        const std::vector<float> commanded = f.exportOf(kind);
        static_cast<CommandedEngine&>(*f.engine).midRender = nullptr;
        if (command.mediaControl) {
            EXPECT_EQ(offeredDuringRender, "no no no");
            EXPECT_EQ(offered(), "yes yes yes") << "the controls are back once the export has ended";
        }
        size_t differing = 0;
        while (differing < std::min(untouched.size(), commanded.size()) &&
               commanded[differing] == untouched[differing])
            ++differing;
        EXPECT_EQ(differing, untouched.size())
            << "the export changes from " << double(differing / 2) / sourceRate << " s";
        EXPECT_EQ(commanded.size(), untouched.size());
        // A file that arrived meanwhile is loaded once the export is done: the next row
        // exports the source again.
        if (f.screen->selectedAudioFile()->lastPathComponent() != "tone.wav") {
            f.screen->setImportedFileToProcess(source);
            f.finishLoading();
            ASSERT_EQ(f.screen->selectedAudioFile()->lastPathComponent(), "tone.wav");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ExportHoldsTheEngine,
                         testing::Values(Kind::wav, Kind::mp3, Kind::m4a, Kind::video, Kind::reel,
                                         Kind::handOff),
                         [](const testing::TestParamInfo<Kind>& info) {
                             std::string name = kindName(info.param);
                             std::erase(name, '-');
                             std::erase(name, ' ');
                             return name;
                         });
