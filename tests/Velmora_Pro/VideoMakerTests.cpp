#include "VideoMakerFixture.h"

#include "Foundation/AppFolders.h"
#include "UIKit/Drawing/CVPixelBufferImage.h"
#include "Velmora_Pro/VideoMaker/VideoPicture.h"
#include "support/FolderNames.h"

#include <chrono>
#include <fstream>

using namespace VideoMakerTesting;
using TestSupport::namesIn;
using VelmoraPro::VideoMaker;

namespace {

class VideoMakerTest : public testing::Test {
protected:
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::shared_ptr<VideoMaker> maker = std::make_shared<VideoMaker>();
};

struct PictureCase {
    const char* name;
    double width, height;
    const char* format; // how the picture file is stored
    uint32_t soundFrames;
    int videoWidth, videoHeight;
};

class VideoMakerPictureTest : public VideoMakerTest, public testing::WithParamInterface<PictureCase> {};

// The whole picture at its own aspect, long side 2048 and even sides; the sound to its last
// sample, also when it is shorter than a second. Each shape is a test of its own, as each makes
// full-size frames.
TEST_P(VideoMakerPictureTest, MakesAnM4VOfThePictureWithTheWholeSound) {
    const PictureCase& c = GetParam();
    const auto picturePath = scratch / (std::string("picture.") + c.format);
    const auto drawn = drawPicture(c.width, c.height);
    if (std::string(c.format) == "png") {
        ASSERT_TRUE(drawn.writePNG(picturePath));
    } else {
        const auto bytes = drawn.jpegData(0.92);
        std::ofstream(picturePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    const auto picture = UIKit::UIImage::contentsOfFile(picturePath);
    ASSERT_FALSE(picture.isNull());
    const auto sound = scratch / "sound.wav";
    ASSERT_TRUE(writeSound(sound, c.soundFrames));
    const double seconds = c.soundFrames / 44100.0;

    const auto outcome = makeVideo(maker, picture, sound);
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.success) << (outcome.error ? outcome.error->localizedDescription : "no error");
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_FALSE(outcome.idleTimerDisabledAtCompletion);
    ASSERT_GE(outcome.progress.size(), 2u);
    EXPECT_DOUBLE_EQ(outcome.progress[0], 0.3);
    EXPECT_DOUBLE_EQ(outcome.progress[1], 0.6);
    const auto video = Foundation::documentsFolder() / VideoMaker::kVideoName;
    ASSERT_TRUE(outcome.url);
    EXPECT_EQ(outcome.url->path(), video.string());
    // The silent video was a step of the run only.
    EXPECT_EQ(namesIn(Foundation::documentsFolder()), std::vector<std::string>{VideoMaker::kVideoName});
    EXPECT_FALSE(std::filesystem::exists(Foundation::temporaryFolder() / VideoMaker::kSilentVideoName));

    auto format = probe(video, "", "format=duration:format_tags=major_brand");
    EXPECT_EQ(format["TAG:major_brand"], "M4V ");
    EXPECT_NEAR(number(format["duration"]), seconds, 1.0 / 30);
    auto stream = probe(video, "v:0", "stream=codec_name,pix_fmt,width,height,r_frame_rate,duration");
    EXPECT_EQ(stream["codec_name"], "h264");
    EXPECT_EQ(stream["pix_fmt"], "yuv420p");
    EXPECT_EQ(stream["width"], std::to_string(c.videoWidth));
    EXPECT_EQ(stream["height"], std::to_string(c.videoHeight));
    EXPECT_EQ(stream["r_frame_rate"], "30/1");
    EXPECT_NEAR(number(stream["duration"]), seconds, 1.0 / 30);
    auto audio = probe(video, "a:0", "stream=codec_name,profile,duration");
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["profile"], "LC");
    EXPECT_NEAR(number(audio["duration"]), seconds, 1.0 / 30);

    // A frame from the middle shows the prepared picture.
    const auto prepared = scratch / "prepared.bgra";
    const auto pixels = UIKit::pixelBufferFromImage(VelmoraPro::prepareVideoPicture(picture));
    ASSERT_TRUE(pixels);
    std::ofstream(prepared, std::ios::binary)
        .write(reinterpret_cast<const char*>(pixels->baseAddress()),
               long(pixels->bytesPerRow()) * pixels->height());
    const std::string rawInput = " -f rawvideo -pix_fmt bgra -s " + std::to_string(pixels->width()) + "x" +
                                 std::to_string(pixels->height()) + " -i " + shellQuoted(prepared);
    const auto psnr = runCommand(
        "ffmpeg -v info -ss " + std::to_string(seconds / 2) + " -i " + shellQuoted(video) + rawInput +
        " -frames:v 1 -lavfi '[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr' -f null - 2>&1");
    const auto at = psnr.output.find("average:");
    ASSERT_NE(at, std::string::npos) << psnr.output;
    EXPECT_GT(number(psnr.output.substr(at + 8)), 30.0);
    // ... and the last frame, which repeats the first, as closely (structural similarity).
    const auto ssim =
        runCommand("ffmpeg -v info -sseof -0.1 -i " + shellQuoted(video) + rawInput +
                   " -frames:v 1 -lavfi '[0:v]format=yuv444p[a];[1:v]format=yuv444p[b];[a][b]ssim' "
                   "-f null - 2>&1");
    const auto all = ssim.output.find("All:");
    ASSERT_NE(all, std::string::npos) << ssim.output;
    EXPECT_GE(number(ssim.output.substr(all + 4)), 0.98);

    EXPECT_NEAR(integratedLoudness(video), integratedLoudness(sound), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Shapes, VideoMakerPictureTest,
                         testing::Values(PictureCase{"landscape", 400, 300, "jpg", 44100 + 11025, 2048, 1536},
                                         PictureCase{"portrait", 270, 401, "png", 26460, 1378, 2048},
                                         PictureCase{"square", 256, 256, "jpg", 26460, 2048, 2048}),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

// What cannot be made ends once, on the main queue, with an error and the idle timer given back;
// the video made before stays as it was, and nothing else is left behind, on disk or in memory.
TEST_F(VideoMakerTest, RunsThatFailKeepTheEarlierVideoAndARunThatSucceedsReplacesIt) {
    const auto earlier = Foundation::documentsFolder() / VideoMaker::kVideoName;
    const auto picture = drawPicture(64, 48);
    ASSERT_TRUE(writeSound(scratch / "sound.wav", 44100 * 4));
    std::ofstream(scratch / "words.m4a") << "these are words, not sound";
    struct Case {
        const char* name;
        std::filesystem::path sound;
        bool blockDocuments;
        bool cancel;
    } cases[] = {
        {"a missing sound", scratch / "absent.wav", false, false},
        {"an unreadable sound", scratch / "words.m4a", false, false},
        {"an unwritable Documents folder", scratch / "sound.wav", true, false},
        {"a cancelled export", scratch / "sound.wav", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(earlier) << "the video made before";
        const char* documents = getenv("XDG_DOCUMENTS_DIR");
        const std::string saved = documents ? documents : "";
        if (c.blockDocuments) {
            // A file stands where the folder would be made, so nothing can be written there.
            std::ofstream(scratch / "blocked") << "a file";
            setenv("XDG_DOCUMENTS_DIR", (scratch / "blocked" / "Documents").c_str(), 1);
        }
        auto cancelOnceExporting = [&] {
            if (!c.cancel)
                return;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!maker->audioExportSession() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            ASSERT_TRUE(maker->audioExportSession());
            maker->audioExportSession()->cancelExport();
        };
        const auto outcome = makeVideo(maker, picture, c.sound, {}, cancelOnceExporting);
        if (c.blockDocuments)
            setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.onMainThread);
        EXPECT_FALSE(outcome.success);
        EXPECT_FALSE(outcome.url);
        ASSERT_TRUE(outcome.error);
        EXPECT_FALSE(outcome.error->localizedDescription.empty());
        EXPECT_FALSE(outcome.idleTimerDisabledAtCompletion);
        EXPECT_FALSE(UIKit::UIApplication::shared().isIdleTimerDisabled());
        EXPECT_FALSE(maker->exportSessionTimer);
        EXPECT_FALSE(maker->audioExportSession());
        std::ifstream kept(earlier);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the video made before");
        EXPECT_EQ(namesIn(Foundation::documentsFolder()), std::vector<std::string>{VideoMaker::kVideoName});
        EXPECT_FALSE(std::filesystem::exists(Foundation::temporaryFolder() / VideoMaker::kSilentVideoName));
        maker = std::make_shared<VideoMaker>();
    }
    // A run that makes its video replaces the earlier one, and leaves nothing else.
    const auto outcome = makeVideo(maker, picture, scratch / "sound.wav");
    EXPECT_TRUE(outcome.success);
    EXPECT_FALSE(maker->audioExportSession()) << "its composition and picture are let go with it";
    EXPECT_GT(std::filesystem::file_size(earlier), 1000u);
    EXPECT_EQ(namesIn(Foundation::documentsFolder()), std::vector<std::string>{VideoMaker::kVideoName});
}

// The application's exit stops a video in the making, at whichever stage it is, and waits for it:
// it counts as running until then, and nothing of it stays in the documents folder.
TEST_F(VideoMakerTest, TheExitStopsARunAndWaitsForItLeavingNoFileOfIt) {
    const auto picture = drawPicture(64, 48);
    ASSERT_TRUE(writeSound(scratch / "sound.wav", 44100 * 20));
    for (const bool whileExporting : {false, true}) {
        SCOPED_TRACE(whileExporting ? "while exporting" : "as it begins");
        EXPECT_FALSE(maker->isMaking());
        const auto outcome = makeVideo(maker, picture, scratch / "sound.wav", {}, [&] {
            EXPECT_TRUE(maker->isMaking());
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (whileExporting && !maker->audioExportSession() &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            maker->cancelAndWait();
            EXPECT_FALSE(maker->isMaking()) << "the run has ended when the exit goes on";
            for (const char* name : {VideoMaker::kVideoName, VideoMaker::kSilentVideoName})
                EXPECT_FALSE(std::filesystem::exists(Foundation::documentsFolder() / name)) << name;
        });
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.success);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(Foundation::documentsFolder()))
            left.push_back(entry.path().filename().string());
        EXPECT_TRUE(left.empty()) << left.front();
        maker = std::make_shared<VideoMaker>();
    }
}

// A video finished while a hold is kept (the question whether to quit is open) waits under its
// hidden name with the earlier video as it was: letting go of the hold puts it in place, a cancel
// meanwhile (Quit) removes it and leaves the earlier video.
TEST_F(VideoMakerTest, AVideoFinishedDuringAHoldWaitsForItAndACancelMeanwhileKeepsTheEarlierVideo) {
    const auto earlier = Foundation::documentsFolder() / VideoMaker::kVideoName;
    const auto contents = [&] {
        std::ifstream file(earlier);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const auto picture = drawPicture(64, 48);
    ASSERT_TRUE(writeSound(scratch / "sound.wav", 44100 * 2));
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled during the hold" : "the hold let go");
        std::ofstream(earlier) << "the video made before";
        auto hold = maker->holdFinishedVideo();
        const auto outcome = makeVideo(maker, picture, scratch / "sound.wav", {}, [&] {
            TestSupport::runUntilIdle();
            EXPECT_TRUE(maker->isMaking()) << "the finished video waits";
            EXPECT_EQ(contents(), "the video made before");
            if (cancelled)
                maker->cancel();
            hold.reset();
        });
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.success, !cancelled);
        EXPECT_FALSE(maker->isMaking());
        if (cancelled)
            EXPECT_EQ(contents(), "the video made before");
        else
            EXPECT_GT(std::filesystem::file_size(earlier), 1000u);
        EXPECT_EQ(namesIn(Foundation::documentsFolder()), std::vector<std::string>{VideoMaker::kVideoName})
            << "no hidden video is left";
    }
}

} // namespace
