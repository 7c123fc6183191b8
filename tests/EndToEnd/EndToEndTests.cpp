#include "Foundation/JSON.h"
#include "support/BuildPaths.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using TestSupport::runCommand;
using TestSupport::shellQuoted;

namespace {

// A stereo test song of two tones (or the tones given), with sox effects after them.
bool makeSong(const fs::path& file, double seconds, const std::string& tones = "sine 220 sine 330",
              const std::string& effects = "gain -6") {
    std::ostringstream command;
    command << "sox -n -r 44100 -c 2 " << shellQuoted(file) << " synth " << seconds << " " << tones << " "
            << effects;
    return runCommand(command.str()).status == 0;
}

// A 640 x 480 test picture.
bool makePicture(const fs::path& file) {
    return runCommand("ffmpeg -v error -y -f lavfi -i testsrc=s=640x480 -frames:v 1 " + shellQuoted(file))
               .status == 0;
}

// Runs one of the walk scripts beside this file with its arguments; status 2 means the walk cannot
// run on this machine (a tool or the display is missing; in continuous integration a missing tool is
// a failure instead, support/require-tools.sh).
TestSupport::CommandResult runWalk(const std::string& script, std::initializer_list<std::string> arguments) {
    std::string command = shellQuoted(TestSupport::sourceFolder() / "tests/EndToEnd" / script);
    for (const auto& argument : arguments)
        command += " " + shellQuoted(argument);
    return runCommand(command);
}

const std::string app = TestSupport::builtProgram("velmora-pro");
const std::string closeWindow = TestSupport::builtProgram("velmora-close-window");
const std::string dragFiles = TestSupport::builtProgram("velmora-drag-files");

// Walks `script` with a song of `seconds` named `songName`, the display drawn into the screenshot
// `shotName`: the whole test of a walk that judges its own steps.
void expectWalkWithASongPasses(const std::string& script, const std::string& songName, double seconds,
                               const std::string& shotName) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / songName;
    ASSERT_TRUE(makeSong(song, seconds));
    const auto run =
        runWalk(script, {app, song, TestSupport::screenshotFolder() / shotName, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(EndToEnd, InstallPutsTheApplicationItsResourcesAndThePlugInUnderThePrefix) {
    TestSupport::ScratchFolder scratch(false);
    const auto prefix = scratch / "prefix";
    ASSERT_EQ(runCommand("cmake --install " + shellQuoted(TestSupport::buildFolder()) + " --prefix " +
                         shellQuoted(prefix))
                  .status,
              0);

    for (const char* file :
         {"bin/velmora-pro", "share/velmora-pro/Info.json", "share/velmora-pro/velmora-demo.wav",
          "share/velmora-pro/vl-pro-nowplaying-icon.png", "share/velmora-pro/mic_sm58@2x.png",
          "share/velmora-pro/OVBasePackage_OVBasePackage.bundle/OVCheckmarkWhite@2x.png",
          "share/velmora-pro/OVBasePackage_OVBasePackage.bundle/oskel-promo.mp4",
          "share/applications/velmora-pro.desktop", "share/icons/hicolor/scalable/apps/velmora-pro.svg",
          "lib/lv2/velmora-pro.lv2/manifest.ttl", "lib/lv2/velmora-pro.lv2/velmora-pro.so"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_TRUE((fs::status(prefix / "bin/velmora-pro").permissions() & fs::perms::owner_exec) !=
                fs::perms::none);
    // The build tree finds the package's bundle through a link to the folder the package builds;
    // an installation holds the bundle itself, and no link back into the build tree.
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        EXPECT_FALSE(entry.is_symlink()) << entry.path();

    EXPECT_EQ(
        runCommand("desktop-file-validate " + shellQuoted(prefix / "share/applications/velmora-pro.desktop"))
            .status,
        0);
    const auto plugins = runCommand("LV2_PATH=" + shellQuoted(prefix / "lib/lv2") + " lv2ls");
    EXPECT_NE(plugins.output.find("velmora"), std::string::npos) << "the installed bundle is found by hosts";
    EXPECT_EQ(TestSupport::ffprobeValue(prefix / "share/velmora-pro/velmora-demo.wav",
                                        "stream=sample_rate,channels"),
              "44100");
}

// Without any display, as from a terminal on a server: --help and --version answer and exit 0; a
// start that would open a window says in one line that there is none and exits 1, whether no
// display is named or the one named does not answer, and leaves no instance behind.
TEST(EndToEnd, WithoutADisplayHelpAndVersionAnswerAndAStartToOpenAFileSaysThereIsNone) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Song.wav";
    ASSERT_TRUE(makeSong(song, 1));
    const auto runtime = scratch / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const std::string environment =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=" + shellQuoted(scratch / "home") +
        " XDG_RUNTIME_DIR=" + shellQuoted(runtime) + " XDG_CONFIG_HOME=" + shellQuoted(scratch / "config") +
        " XDG_CACHE_HOME=" + shellQuoted(scratch / "cache") + " ";
    const auto start = [&](const std::string& display, const std::string& argument) {
        return runCommand(environment + display + shellQuoted(app) + " " + shellQuoted(argument) + " 2>&1");
    };

    const auto help = start("", "--help");
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_TRUE(help.output.starts_with("Usage: velmora-pro [FILE|URL ...]\n")) << help.output;
    EXPECT_NE(help.output.find("--version"), std::string::npos) << help.output;
    const auto version = start("", "--version");
    EXPECT_EQ(version.status, 0) << version.output;
    EXPECT_TRUE(std::regex_match(version.output, std::regex("Velmora Pro [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.output;

    // After "--" an argument is a file, whatever it starts with; an option it does not know is
    // refused, display or not.
    const auto afterDashes = runCommand(environment + shellQuoted(app) + " -- --help 2>&1");
    EXPECT_EQ(afterDashes.status, 1) << afterDashes.output;
    EXPECT_TRUE(afterDashes.output.starts_with("velmora-pro: there is no display (")) << afterDashes.output;
    for (const std::string display : {"", "DISPLAY=:65001 "}) {
        const auto unknown = start(display, "-x");
        EXPECT_EQ(unknown.status, 2) << unknown.output;
        EXPECT_EQ(
            unknown.output,
            "velmora-pro: \u201C-x\u201D is not an option velmora-pro knows (see velmora-pro --help)\n");
    }

    for (const std::string display : {"", "DISPLAY=:65001 "}) {
        SCOPED_TRACE(display);
        const auto opened = start(display, song.string());
        EXPECT_EQ(opened.status, 1) << opened.output;
        EXPECT_EQ(std::count(opened.output.begin(), opened.output.end(), '\n'), 1) << opened.output;
        EXPECT_TRUE(opened.output.starts_with("velmora-pro: there is no display (")) << opened.output;
    }
    // The instance's socket went with it: the next start is the first again, and says the same.
    EXPECT_EQ(start("", song.string()).status, 1);
    EXPECT_FALSE(fs::exists(runtime / "velmora-pro.instance/instance.socket"));
}

TEST(EndToEnd, DemoRecordingIsAFewSecondsOfStereoMusic) {
    const auto demo = TestSupport::buildFolder() / "share/velmora-pro/velmora-demo.wav";
    EXPECT_EQ(TestSupport::ffprobeValue(demo, "stream=channels"), "2");
    const double seconds = std::atof(TestSupport::ffprobeValue(demo, "format=duration").c_str());
    EXPECT_GT(seconds, 5);
    EXPECT_LT(seconds, 20);
    // sox's statistics: peaks near -1 dBFS, a real level, no DC, and two channels that differ.
    const auto stats = [&](const std::string& effects) {
        return runCommand("sox " + shellQuoted(demo) + " -n " + effects + " stats 2>&1").output;
    };
    const auto value = [](const std::string& output, const std::string& name) {
        const auto at = output.find(name);
        return at == std::string::npos ? -1000.0 : std::strtod(output.c_str() + at + name.size(), nullptr);
    };
    const auto both = stats("");
    EXPECT_NEAR(value(both, "Pk lev dB"), -1, 0.1);
    EXPECT_GT(value(both, "RMS lev dB"), -20);
    EXPECT_LT(std::abs(value(both, "DC offset")), 0.002);
    EXPECT_GT(value(stats("remix 1,2i"), "RMS lev dB"), -40) << "stereo, not two copies of one channel";
}

// The export bench's driver writes the file it is told to and nothing into the user's Documents.
TEST(EndToEnd, TheExportDriverWritesItsOutputArgumentAndLeavesDocumentsAlone) {
    const auto driver = TestSupport::buildFolder() / "bench/export-driver";
    if (!fs::exists(driver))
        GTEST_SKIP() << "the benchmarks are not built";
    TestSupport::ScratchFolder scratch; // HOME and the XDG folders inside it
    const auto song = scratch / "Song.wav";
    ASSERT_TRUE(makeSong(song, 2));
    fs::create_directories(scratch / "out");
    for (const std::string format : {"mp3", "m4a"}) {
        SCOPED_TRACE(format);
        const auto output = scratch / ("out/exported." + format);
        const auto run = runCommand(shellQuoted(driver) + " " + shellQuoted(song) + " " + format + " " +
                                    shellQuoted(output) + " 2>&1");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(TestSupport::ffprobeValue(output, "stream=codec_name"), format == "mp3" ? "mp3" : "aac");
    }
    EXPECT_TRUE(fs::is_empty(scratch / "home/Documents"));
}

TEST(EndToEnd, ApplicationPlaysAFileGivenOnItsCommandLineTakesOneForwardedAndSecondStartsSayWhatItDeclines) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "End To End.wav";
    const auto second = scratch / "Second Song.wav";
    for (const auto& file : {song, second})
        ASSERT_TRUE(makeSong(file, 6));
    const auto screenshot = TestSupport::screenshotFolder() / "end-to-end-playing.png";
    fs::remove(screenshot);

    const auto run = runWalk("play-under-xvfb.sh", {app, song, second, screenshot, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(fs::exists(screenshot));
    EXPECT_GT(fs::file_size(screenshot), 10000u) << "a drawn window, not an empty screen";
}

TEST(EndToEnd, ExportMenuClickedThroughInTheWindowWritesAStereoMp3OfTheSongAndItsTail) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Export Me.wav";
    const double songSeconds = 4;
    ASSERT_TRUE(makeSong(song, songSeconds));
    const auto screenshot = TestSupport::screenshotFolder() / "end-to-end-exported.png";
    fs::remove(screenshot);

    const auto run = runWalk("export-under-xvfb.sh", {app, song, screenshot, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;

    const auto mp3 = scratch / "run/home/Documents/Velmora Pro/Export Me_Velmora.mp3";
    ASSERT_TRUE(fs::is_regular_file(mp3));
    EXPECT_EQ(TestSupport::ffprobeValue(mp3, "stream=codec_name"), "mp3");
    EXPECT_EQ(TestSupport::ffprobeValue(mp3, "stream=sample_rate"), "44100");
    EXPECT_EQ(TestSupport::ffprobeValue(mp3, "stream=channels"), "2");
    // The render runs one to five seconds past the song; the encoder adds a few milliseconds of padding.
    const double tail = std::atof(TestSupport::ffprobeValue(mp3, "format=duration").c_str()) - songSeconds;
    EXPECT_GE(tail, 1.0);
    EXPECT_LE(tail, 5.1);
    // Every frame decodes, and it carries the song, not silence.
    const auto decoded = runCommand("ffmpeg -hide_banner -nostats -xerror -i " + shellQuoted(mp3) +
                                    " -af volumedetect -f null - 2>&1");
    EXPECT_EQ(decoded.status, 0) << decoded.output;
    const auto peak = decoded.output.find("max_volume:");
    ASSERT_NE(peak, std::string::npos) << decoded.output;
    EXPECT_GT(std::strtod(decoded.output.c_str() + peak + 11, nullptr), -20);
    EXPECT_GT(fs::file_size(screenshot), 10000u) << "the after-export screen, not an empty display";
}

// Two saves of one export into a folder that already holds a file of its name: the user's file
// stays as it was, each save is a whole copy under the next free numbered name, and the screen
// said where each went (the walk looks at the confirmation's second line).
TEST(EndToEnd, SaveToFilesTwiceIntoOneFolderKeepsEveryFileThereAndSaysWhereEachWent) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Episode.wav";
    ASSERT_TRUE(makeSong(song, 3));
    const auto folder = scratch / "run/home/Episodes";
    fs::create_directories(folder);
    const auto own = folder / "Episode_Velmora.mp3";
    ASSERT_TRUE(makeSong(scratch / "own.wav", 1, "sine 880"));
    fs::copy_file(scratch / "own.wav", own);
    const auto checksum = [](const fs::path& file) {
        return runCommand("sha256sum < " + shellQuoted(file)).output;
    };
    const auto ownBefore = checksum(own);
    const auto screenshots = TestSupport::screenshotFolder() / "end-to-end-saved-to-files";

    const auto run =
        runWalk("save-to-files-under-xvfb.sh", {app, song, folder, screenshots, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;

    const auto exported = scratch / "run/home/Documents/Velmora Pro/Episode_Velmora.mp3";
    ASSERT_TRUE(fs::is_regular_file(exported));
    EXPECT_EQ(checksum(own), ownBefore) << "the file that was there is kept as it was";
    for (const char* copy : {"Episode_Velmora (2).mp3", "Episode_Velmora (3).mp3"})
        EXPECT_EQ(checksum(folder / copy), checksum(exported)) << copy;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 3);
    for (const char* shot : {"-1.png", "-2.png"})
        EXPECT_GT(fs::file_size(screenshots.string() + shot), 10000u) << "the confirmation, caught on screen";
}

TEST(EndToEnd, TheMenuButtonSlidesTheSideMenuInAndItsCloseGlyphAndTheBackgroundCloseIt) {
    TestSupport::ScratchFolder scratch(false);
    const auto run = runWalk("menu-under-xvfb.sh", {app, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    const auto shown = scratch / "run/menu-open.png";
    ASSERT_TRUE(fs::is_regular_file(shown));
    EXPECT_GT(fs::file_size(shown), 10000u) << "the open menu, not an empty display";
    fs::copy_file(shown, TestSupport::screenshotFolder() / "end-to-end-menu-open.png",
                  fs::copy_options::overwrite_existing);
}

// The first start, clicked as a new user would: either button on the onboarding's last page leads
// to the main screen and opens what the button named at once (the file dialog, or the song list,
// which the keys work); the promotion and the tutorial (which takes Return) come after.
TEST(EndToEnd, TheOnboardingsButtonsOpenWhatTheyNameBeforeThePromotionAndTheTutorial) {
    for (const char* choice : {"audio", "library"}) {
        SCOPED_TRACE(choice);
        TestSupport::ScratchFolder scratch(false);
        const auto screenshot =
            TestSupport::screenshotFolder() / (std::string("end-to-end-first-start-") + choice + ".png");
        const auto run = runWalk("first-start-under-xvfb.sh", {app, choice, screenshot, scratch / "run"});
        if (run.status == 2)
            GTEST_SKIP() << run.output;
        EXPECT_EQ(run.status, 0) << run.output;
    }
}

// Used with a mouse and a keyboard as on any desktop: Escape closes what is on top, slider tracks
// take clicks and the wheel, the preset reverb's card strip moves one card at a time, Return answers
// a question with its default button and Ctrl+Q quits.
TEST(EndToEnd, EscapeSliderTracksTheWheelAndTheCardStripFollowDesktopHabits) {
    expectWalkWithASongPasses("desktop-habits-under-xvfb.sh", "Habits.wav", 20,
                              "end-to-end-desktop-habits.png");
}

// Worked with Tab: a ring moves through the tutorial's, the main screen's, the export menu's and
// the after-export screen's controls, and Return and Space press the ringed button.
TEST(EndToEnd, TabRingsTheControlsOfTheMainScreenAndOfTheExportMenuAndTheKeysPressTheRingedOne) {
    expectWalkWithASongPasses("keyboard-focus-under-xvfb.sh", "Focus.wav", 6,
                              "end-to-end-keyboard-focus.png");
}

// The saved presets' list worked as a desktop list: its keys and its rows' buttons rename and delete.
// Escape on "Save Equalizer Settings", a name typed, closes it and saves nothing.
TEST(EndToEnd, SavedPresetsAreRenamedAndDeletedWithTheKeysAndTheRowsButtons) {
    expectWalkWithASongPasses("presets-under-xvfb.sh", "Presets.wav", 6, "end-to-end-presets.png");
}

// The question whether to quit, asked when the window is closed during an export: it stays while
// the export ends behind it, and it is asked during a video export too, whose Quit leaves nothing.
TEST(EndToEnd, ClosingTheWindowDuringAnAudioOrAVideoExportAsksAndTheQuestionStaysUntilAnswered) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Long Song.wav";
    ASSERT_TRUE(makeSong(song, 240));
    const auto picture = scratch / "picture.jpg";
    ASSERT_TRUE(makePicture(picture));
    const auto screenshot = TestSupport::screenshotFolder() / "end-to-end-questions.png";
    const auto run =
        runWalk("questions-under-xvfb.sh", {app, closeWindow, song, picture, screenshot, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
}

// Long work stopped as a person would: the overlay's Cancel clicked while an MP3 renders, Escape
// while a video is made, and Quit after a video finished behind the question whether to quit;
// every time the video made before stays as it was and nothing else is left in Documents.
TEST(EndToEnd, CancelledExportsAndAQuitDuringTheVideoLeaveTheEarlierVideoAsItWas) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Long Song.wav";
    ASSERT_TRUE(makeSong(song, 240));
    const auto picture = scratch / "picture.jpg";
    ASSERT_TRUE(makePicture(picture));
    const auto earlier = scratch / "earlier.m4v";
    ASSERT_EQ(runCommand("ffmpeg -v error -y -f lavfi -i testsrc=s=320x240:d=2 -f lavfi -i sine=d=2 "
                         "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest -f mp4 " +
                         shellQuoted(earlier))
                  .status,
              0);
    const auto screenshot = TestSupport::screenshotFolder() / "end-to-end-cancel.png";
    const auto run = runWalk("cancel-under-xvfb.sh",
                             {app, closeWindow, song, picture, earlier, screenshot, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    // The earlier video is whole: the same bytes, and ffprobe still reads its two seconds.
    const auto kept = scratch / "run/documents/Velmora.m4v";
    EXPECT_EQ(runCommand("cmp " + shellQuoted(earlier) + " " + shellQuoted(kept)).status, 0);
    EXPECT_NEAR(std::atof(TestSupport::ffprobeValue(kept, "format=duration").c_str()), 2.0, 0.1);
}

// Clicked as a person would: "Export as Reel" in the export menu, the span's preview played, paused
// and played on, a picture chosen in the span screen's dialog, "Export"; the video holds the
// default 15 s span of the song. On the screen after it, Escape closes the transcription screen's
// language picker and then the transcription screen.
TEST(EndToEnd, AReelWithAPictureExportsThroughTheMenuAndTheSpanScreen) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Reel Song.wav";
    ASSERT_TRUE(makeSong(song, 20));
    const auto picture = scratch / "picture.jpg";
    ASSERT_TRUE(makePicture(picture));
    const auto screenshot = TestSupport::screenshotFolder() / "end-to-end-reel-exported.png";
    fs::remove(screenshot);

    const auto run = runWalk("reel-under-xvfb.sh", {app, song, picture, screenshot, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;

    const auto video = scratch / "run/home/Documents/Velmora Pro/Velmora.m4v";
    ASSERT_TRUE(fs::is_regular_file(video));
    EXPECT_EQ(TestSupport::probe(video, "v:0", "stream=codec_name")["codec_name"], "h264");
    EXPECT_EQ(TestSupport::probe(video, "a:0", "stream=codec_name")["codec_name"], "aac");
    EXPECT_NEAR(std::atof(TestSupport::ffprobeValue(video, "format=duration").c_str()), 15.0, 0.05);
    EXPECT_GT(fs::file_size(screenshot), 10000u) << "the after-export screen, not an empty display";
}

// Files dropped on the window from another program through the desktop's drag-and-drop protocol:
// the main screen refuses a text file and loads an audio file; the span screen answers a text
// file with an alert and takes a dropped picture, which is the video's picture.
TEST(EndToEnd, DroppedFilesAreTakenByTheScreenThatUsesThemAndOtherFilesAreAnswered) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Started Song.wav";
    const auto dropped = scratch / "Dropped Song.wav";
    ASSERT_TRUE(makeSong(song, 20));
    ASSERT_TRUE(makeSong(dropped, 20, "sine 440"));
    const auto picture = scratch / "green picture.png";
    ASSERT_EQ(runCommand("ffmpeg -v error -y -f lavfi -i color=c=0x20C040:s=400x300 -frames:v 1 " +
                         shellQuoted(picture))
                  .status,
              0);
    const auto text = scratch / "notes.txt";
    std::ofstream(text) << "not a picture\n";
    const auto screenshot = TestSupport::screenshotFolder() / "end-to-end-span-screen-drop-refused.png";
    fs::remove(screenshot);

    const auto run = runWalk("drops-under-xvfb.sh",
                             {app, dragFiles, song, dropped, picture, text, screenshot, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;

    const auto video = scratch / "run/home/Documents/Velmora Pro/Velmora.m4v";
    ASSERT_TRUE(fs::is_regular_file(video));
    // The middle of the first picture is the dropped picture's green.
    const auto middle =
        runCommand("ffmpeg -v error -i " + shellQuoted(video) +
                   " -frames:v 1 -vf crop=2:2:iw/2:ih/2,scale=1:1 -f rawvideo -pix_fmt rgb24 - | "
                   "od -An -tu1");
    std::istringstream rgb(middle.output);
    int red = -1, green = -1, blue = -1;
    rgb >> red >> green >> blue;
    EXPECT_NEAR(red, 0x20, 24) << middle.output;
    EXPECT_NEAR(green, 0xC0, 24) << middle.output;
    EXPECT_NEAR(blue, 0x40, 24) << middle.output;
}

// Clicked as a person would: "Export as Video" in the export menu, a picture chosen in its
// dialog, "Export"; the screen after it plays the video from its play button, pauses, steps and
// plays it on with Space and the arrows, pauses it and plays it on with its button, and moves it
// on with a click on its time slider's track.
TEST(EndToEnd, AVideoExportedThroughTheMenuPlaysOnTheScreenAfterIt) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Video Song.wav";
    // Long enough to be paused, played on and moved on before its end on a loaded machine.
    ASSERT_TRUE(makeSong(song, 30));
    const auto picture = scratch / "picture.jpg";
    ASSERT_TRUE(makePicture(picture));
    const auto screenshot = TestSupport::screenshotFolder() / "end-to-end-video-playing.png";
    fs::remove(screenshot);

    const auto run = runWalk("video-under-xvfb.sh", {app, song, picture, screenshot, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;

    const auto video = scratch / "run/home/Documents/Velmora Pro/Velmora.m4v";
    ASSERT_TRUE(fs::is_regular_file(video));
    EXPECT_EQ(TestSupport::probe(video, "v:0", "stream=codec_name")["codec_name"], "h264");
    EXPECT_GT(fs::file_size(screenshot), 10000u) << "the video's screen, not an empty display";
}

// Clicked as a person would: the hint and then the toolbar's import button open the import screen,
// and its "Import File" the file dialog, with no file, after a cancelled import, with a file loaded
// and after a relaunch that reopened it; a file imported through the import screen is shown as its
// waveform; and the reopened file exports through the menu.
TEST(EndToEnd, EveryStateOfTheMainScreenOpensTheFileDialogAndARelaunchedFileExports) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Open Me.wav";
    // Fading out over its last three seconds, so its waveform has a shape to see.
    ASSERT_TRUE(makeSong(song, 4, "sine 220 sine 330", "gain -6 fade t 0 4 3"));
    const auto run = runWalk("import-under-xvfb.sh", {app, song, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    const auto waveform = scratch / "run/waveform.png";
    ASSERT_TRUE(fs::is_regular_file(waveform));
    fs::copy_file(waveform, TestSupport::screenshotFolder() / "end-to-end-imported.png",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(scratch / "run/import-screen.png",
                  TestSupport::screenshotFolder() / "end-to-end-import-screen.png",
                  fs::copy_options::overwrite_existing);
    const auto caches = scratch / "run/home/.cache/velmora-pro/Library/Caches";
    EXPECT_FALSE(fs::exists(caches / "Import/Open Me.wav"))
        << "the relaunch empties the import screen's folder";
    EXPECT_TRUE(fs::is_regular_file(caches / "workfolder/Open Me.wav")) << "and reopens the work copy";
    const auto mp3 = scratch / "run/home/Documents/Velmora Pro/Open Me_Velmora.mp3";
    ASSERT_TRUE(fs::is_regular_file(mp3));
    EXPECT_EQ(TestSupport::ffprobeValue(mp3, "stream=codec_name"), "mp3");
    EXPECT_GE(std::atof(TestSupport::ffprobeValue(mp3, "format=duration").c_str()), 5.0)
        << "the song and its tail";
}

// The window made smaller with xdotool: at the smallest size, 800x600, Escape closes the headphones
// tutorial; the export button follows into the new corner and still opens the export menu.
TEST(EndToEnd, AResizedWindowKeepsItsExportButtonInsideAndWorking) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Resized.wav";
    ASSERT_TRUE(makeSong(song, 3, "sine 220"));
    const auto run = runWalk("resize-under-xvfb.sh", {app, song, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    const auto shown = scratch / "run/resized.png";
    ASSERT_TRUE(fs::is_regular_file(shown));
    fs::copy_file(shown, TestSupport::screenshotFolder() / "end-to-end-resized-export-menu.png",
                  fs::copy_options::overwrite_existing);
}

TEST(EndToEnd, EachEffectEditorOpenedFromItsButtonChangesTheExportAgainstADryOne) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Effects.wav";
    ASSERT_TRUE(makeSong(song, 4));
    const auto exported = [&](const std::string& run) {
        return scratch / run / "home/Documents/Velmora Pro/Effects_Velmora.mp3";
    };

    const auto dry = runWalk("export-under-xvfb.sh", {app, song, scratch / "dry.png", scratch / "dry"});
    if (dry.status == 2)
        GTEST_SKIP() << dry.output;
    ASSERT_EQ(dry.status, 0) << dry.output;
    const auto wet =
        runWalk("effects-under-xvfb.sh", {app, song, TestSupport::screenshotFolder(), scratch / "effects"});
    ASSERT_EQ(wet.status, 0) << wet.output;

    // The song stops at 4 s: after it the dry export is silent, while the reverb and the echoes ring on.
    const auto tailLevel = [&](const fs::path& mp3) {
        const auto stats = runCommand("sox " + shellQuoted(mp3) + " -n trim 4.2 0.6 stats 2>&1").output;
        const auto at = stats.find("RMS lev dB");
        return at == std::string::npos ? 0.0 : std::strtod(stats.c_str() + at + 10, nullptr);
    };
    ASSERT_TRUE(fs::is_regular_file(exported("dry")));
    ASSERT_TRUE(fs::is_regular_file(exported("effects")));
    EXPECT_LT(tailLevel(exported("dry")), -70);
    EXPECT_GT(tailLevel(exported("effects")), -45);

    // The custom reverb's ten seconds of decay and the echoes have died away before the export
    // ends, and it ends on nothing: its last 20 ms and its last frame, decoded.
    const auto decoded = scratch / "effects.wav";
    ASSERT_EQ(runCommand("ffmpeg -v error -y -i " + shellQuoted(exported("effects")) + " -c:a pcm_f32le " +
                         shellQuoted(decoded))
                  .status,
              0);
    const auto atEnd = [&](const std::string& span, const std::string& name) {
        const auto stats =
            runCommand("sox " + shellQuoted(decoded) + " -n trim " + span + " stats 2>&1").output;
        const auto at = stats.find(name);
        return at == std::string::npos ? 0.0 : std::strtod(stats.c_str() + at + name.size(), nullptr);
    };
    EXPECT_LT(atEnd("-0.02", "RMS lev dB"), -60);
    EXPECT_LT(atEnd("-1s", "Pk lev dB"), -60);
}

} // namespace

// A WAV and an M4A exported in two runs of the application are both still in Documents when it
// starts a third time, each the whole song and its tail in the format chosen.
TEST(EndToEnd, WavAndM4aExportsAreKeptInDocumentsAcrossStarts) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Keep Me.wav";
    ASSERT_TRUE(makeSong(song, 4));
    const auto run = runWalk("keep-exports-under-xvfb.sh", {app, closeWindow, song, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;

    const auto documents = scratch / "run/home/Documents/Velmora Pro";
    struct Kept {
        const char* name;
        const char* codec;
        const char* channels;
    };
    for (const auto& kept :
         {Kept{"Keep Me_Velmora.wav", "pcm_s16le", "2"}, Kept{"Keep Me_Velmora.m4a", "aac", "1"}}) {
        SCOPED_TRACE(kept.name);
        const auto file = documents / kept.name;
        ASSERT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(TestSupport::ffprobeValue(file, "stream=codec_name"), kept.codec);
        EXPECT_EQ(TestSupport::ffprobeValue(file, "stream=channels"), kept.channels);
        EXPECT_GE(std::atof(TestSupport::ffprobeValue(file, "format=duration").c_str()), 4 + 1);
    }
}

// Two files handed over at once while an export renders: the export keeps the whole song and the
// last file is loaded after it; a window closed in the middle of the next export asks first, and
// Quit ends the application cleanly with nothing of that export saved (the first export's MP3
// stays whole); the next start shows the reopened file with working import and export buttons.
TEST(EndToEnd, FilesHandedOverDuringAnExportWaitForItAndAWindowClosedMidExportAsksAndEndsCleanly) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Long.wav", second = scratch / "Second.wav", third = scratch / "Third.wav";
    const double songSeconds = 600;
    ASSERT_TRUE(makeSong(song, songSeconds));
    for (const auto& file : {second, third})
        ASSERT_TRUE(makeSong(file, 4, "sine 440"));
    const auto screenshot = TestSupport::screenshotFolder() / "end-to-end-after-closed-export.png";
    fs::remove(screenshot);

    const auto run = runWalk("handover-during-export-under-xvfb.sh",
                             {app, closeWindow, song, second, third, screenshot, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;

    const auto documents = scratch / "run/home/Documents/Velmora Pro";
    const auto mp3 = documents / "Long_Velmora.mp3";
    std::vector<std::string> saved;
    for (const auto& entry : fs::directory_iterator(documents))
        saved.push_back(entry.path().filename().string());
    EXPECT_EQ(saved, std::vector<std::string>{"Long_Velmora.mp3"}) << "no file of the export quit midway";
    ASSERT_TRUE(fs::is_regular_file(mp3));
    EXPECT_GE(std::atof(TestSupport::ffprobeValue(mp3, "format=duration").c_str()), songSeconds + 1);
    // Loud to its end: nothing of the song went silent when the files arrived.
    for (const double at : {5.0, songSeconds / 2, songSeconds - 5}) {
        const auto decoded = runCommand("ffmpeg -hide_banner -nostats -ss " + std::to_string(at) +
                                        " -t 3 -i " + shellQuoted(mp3) + " -af volumedetect -f null - 2>&1");
        const auto peak = decoded.output.find("max_volume:");
        ASSERT_NE(peak, std::string::npos) << decoded.output;
        EXPECT_GT(std::strtod(decoded.output.c_str() + peak + 11, nullptr), -20) << "at " << at << " s";
    }
}

// Media keys pressed through the desktop's media controls while an MP3 export renders (play-pause,
// a seek, play-pause again) reach nothing: the controls say so meanwhile, and the export is the
// whole song, with no silent stretch.
TEST(EndToEnd, MediaKeysDuringAnExportLeaveItWhole) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Keys.wav";
    const double songSeconds = 600;
    ASSERT_TRUE(makeSong(song, songSeconds));

    const auto run = runWalk("media-keys-during-export-under-xvfb.sh", {app, song, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;

    const auto mp3 = scratch / "run/home/Documents/Velmora Pro/Keys_Velmora.mp3";
    ASSERT_TRUE(fs::is_regular_file(mp3));
    // The render runs one to five seconds past the song; the encoder adds a few milliseconds of padding.
    const double tail = std::atof(TestSupport::ffprobeValue(mp3, "format=duration").c_str()) - songSeconds;
    EXPECT_GE(tail, 1.0);
    EXPECT_LE(tail, 5.1);
    // A player paused in the middle renders silence: the song is two steady tones, so half a second
    // of silence before its end is a fault.
    const auto silences =
        runCommand("ffmpeg -hide_banner -nostats -i " + shellQuoted(mp3) + " -t " +
                   std::to_string(songSeconds) + " -af silencedetect=noise=-50dB:d=0.5 -f null - 2>&1");
    ASSERT_EQ(silences.status, 0) << silences.output;
    EXPECT_EQ(silences.output.find("silence_start"), std::string::npos) << silences.output;
}

TEST(EndToEnd, StartsInAHostileEnvironmentWithoutTouchingAnythingOutsideItsFolders) {
    const char* cases[] = {"runtime-unset-read-only-tmpdir",
                           "runtime-unset-missing-tmpdir",
                           "relative-runtime",
                           "link:.config/velmora-pro",
                           "link:.cache/velmora-pro",
                           "link:.cache/velmora-pro/Library",
                           "link:.cache/velmora-pro/Library/Caches",
                           "link:.cache/velmora-pro/Library/Caches/ImportCache",
                           "link:.cache/velmora-pro/Library/Caches/workfolder",
                           "link:.cache/velmora-pro/Library/Caches/Import",
                           "link:.cache/velmora-pro/tmp",
                           "link:Documents/Velmora Pro",
                           "link:Documents/Velmora Pro/presets",
                           "link:runtime/velmora-pro.instance",
                           "link:runtime/velmora-pro.pasteboard"};
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Song.wav";
    ASSERT_TRUE(makeSong(song, 2, "sine 220", ""));
    // The cases run four at a time, each in a scratch home of its own.
    const auto folderOf = [](std::string hostile) {
        std::replace(hostile.begin(), hostile.end(), '/', '_');
        return hostile;
    };
    std::string batch;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto base = shellQuoted(scratch / folderOf(cases[i]));
        batch +=
            "(" + shellQuoted(TestSupport::sourceFolder() / "tests/EndToEnd/hostile-folders-at-start.sh") +
            " " + shellQuoted(app) + " " + shellQuoted(song) + " " + base + " " +
            shellQuoted(std::string(cases[i])) + " >" + base + ".out 2>&1; echo $? >" + base + ".status) & ";
        if (i % 4 == 3 || i + 1 == std::size(cases)) {
            ASSERT_EQ(runCommand(batch + "wait").status, 0);
            batch.clear();
        }
    }
    for (const std::string hostile : cases) {
        const std::string folder = folderOf(hostile);
        const auto read = [&](const std::string& extension) {
            std::ifstream in(scratch / (folder + extension));
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        const std::string status = read(".status");
        if (status == "2\n")
            continue; // a read-only mount needs root
        EXPECT_EQ(status, "0\n") << hostile << "\n" << read(".out");
    }
}

// Played, its gain moved, one export saved and a second one rendering: then the X server ends, as
// when the desktop session does. The application ends by itself with status 1 and a line saying
// why (the script checks those and that nothing crashed); the settings are whole and hold the
// gain, the first export is kept whole and nothing of the second is left.
TEST(EndToEnd, LosingTheDisplayMidExportEndsTheApplicationCleanly) {
    TestSupport::ScratchFolder scratch(false);
    const auto song = scratch / "Long.wav";
    const double songSeconds = 60;
    ASSERT_TRUE(makeSong(song, songSeconds));

    const auto run = runWalk("display-loss-under-xvfb.sh", {app, song, scratch / "run"});
    if (run.status == 2)
        GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;

    const auto home = scratch / "run/home";
    const auto settings =
        Foundation::JSONSerialization::readFile((home / ".config/velmora-pro/defaults.json").string());
    ASSERT_TRUE(settings && settings->is_object()) << "the settings file is whole";
    ASSERT_TRUE(settings->contains("lastSelectedGain"));
    EXPECT_GT((*settings)["lastSelectedGain"].get<double>(), 0.5) << "the gain dragged to the right";

    const auto documents = home / "Documents/Velmora Pro";
    std::vector<std::string> saved;
    for (const auto& entry : fs::directory_iterator(documents))
        saved.push_back(entry.path().filename().string());
    EXPECT_EQ(saved, std::vector<std::string>{"Long_Velmora.mp3"}) << "nothing of the export cut short";
    const auto decoded = runCommand("ffmpeg -hide_banner -nostats -xerror -i " +
                                    shellQuoted(documents / "Long_Velmora.mp3") + " -f null - 2>&1");
    EXPECT_EQ(decoded.status, 0) << decoded.output;
    EXPECT_GE(std::atof(TestSupport::ffprobeValue(documents / "Long_Velmora.mp3", "format=duration").c_str()),
              songSeconds);
}
