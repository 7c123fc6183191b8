// The movie player without a sound output: pictures on the runtime clock. Its sound and the
// picture's sync with it are tested with the graph kit's sound output.

#include "AVFoundation/AVPlayer.h"
#include "Foundation/Log.h"

#include "support/MovieClips.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace AVFoundation;
using TestSupport::advance;
using TestSupport::MovieClip;
using TestSupport::movieClip;
using TestSupport::runUntilIdle;

namespace {

Foundation::URL fileURL(const std::filesystem::path& path) {
    return Foundation::URL::fileURL(path.string());
}

class MoviePlayer : public testing::Test {
protected:
    // Set for the class, not for one player, and therefore before a test opens its first one. The
    // runtime, though declared last, is already there, since members are constructed before this
    // body runs.
    MoviePlayer() { AVPlayer::setSoundOutputFactory(nullptr); }

    // The player has to be ready as soon as it is made, with no waiting in between. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<AVPlayer> open(MovieClip clip) {
        const auto file = movieClip(clip);
        EXPECT_FALSE(file.empty()) << "ffmpeg could not make the clip";
        auto player = AVPlayer::playerWithURL(fileURL(file));
        EXPECT_EQ(player->status(), AVPlayerStatus::readyToPlay);
        return player;
    }
    // The frame number of the picture the player shows now, once its decoding caught up with
    // the display's asking (as at the next display frame).
    static int numberShown(AVPlayer& player, bool upright = false) {
        // This first call only makes the request; the picture it leads to is decoded in
        // runUntilIdle and fetched by the second call. Without the first two steps the number
        // could be that of an older picture.
        player.currentVideoFrame();
        runUntilIdle();
        const auto frame = player.currentVideoFrame();
        // No picture at all gives -2, which frameAt does not return for a time from 0 on, so a
        // comparison with it fails instead of crashing here.
        if (!frame)
            return -2;
        const auto& pixels = *frame->pixels;
        return TestSupport::frameNumberShown(pixels.baseAddress(), pixels.width(), pixels.height(),
                                             pixels.bytesPerRow(), upright);
    }
    // Moves the clock on as a display does, asking for a picture at every display frame.
    static void showFor(AVPlayer& player, double seconds) {
        // Rounded, not cut off, so that a product just below a whole number does not lose a
        // display frame: 1.2 s are 72 of them.
        for (int frame = 0; frame < int(std::lround(seconds * 60)); ++frame) {
            advance(1.0 / 60);
            player.currentVideoFrame();
        }
    }
    // The picture that covers movie time `t`.
    static int frameAt(double t) {
        // The small addition keeps a time on a frame's edge from falling into the frame before
        // through rounding. At 30 frames a second 5.517 s is 165.51, so frame 165; 12 s would be
        // 360 and is held at 359, the last one.
        return std::min(int(std::floor(t * TestSupport::kClipFrameRate + 1e-6)), 359);
    }

    TestSupport::TestRuntime runtime;
};

} // namespace

TEST_F(MoviePlayer, TheFirstPictureShownBeforePlayIsTheMoviesFirstFrame) {
    struct Case {
        MovieClip clip;
        int width, height;
    };
    for (const Case c : {Case{MovieClip::numbered, 1920, 1080}, Case{MovieClip::numbered, 640, 360},
                         Case{MovieClip::numberedRotated, 1080, 1920}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto player = open(c.clip);
        // The size comes before the first request, so that the picture is made at the size it is
        // compared at.
        player->setVideoOutputSize(c.width, c.height);
        runUntilIdle();
        const auto frame = player->currentVideoFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->time, 0);
        ASSERT_EQ(frame->pixels->width(), c.width);
        ASSERT_EQ(frame->pixels->height(), c.height);
        // FFmpeg's own picture of the same moment and size is the reference. The two are compared
        // by their signal-to-noise ratio, as two scalers need not agree to the last bit.
        const auto expected = TestSupport::ffmpegPicture(movieClip(c.clip), 0, c.width, c.height);
        ASSERT_EQ(expected.width, c.width);
        EXPECT_GT(TestSupport::psnr(expected, frame->pixels->baseAddress(), frame->pixels->bytesPerRow()),
                  30);
        // The picture came without the player having been started.
        EXPECT_EQ(player->rate(), 0);
    }
}

TEST_F(MoviePlayer, TheMoviesSizesAndLengthAreAsStored) {
    auto plain = open(MovieClip::numbered);
    EXPECT_EQ(plain->presentationSize(), (AVSize{1920, 1080}));
    EXPECT_NEAR(plain->duration(), 12.0, 0.05);
    EXPECT_NEAR(plain->frameDuration(), 1.0 / 30, 1e-9);
    EXPECT_TRUE(plain->hasVideo());
    // Stands upright: the stored 1920 × 1080 is seen as 1080 × 1920.
    EXPECT_EQ(open(MovieClip::numberedRotated)->presentationSize(), (AVSize{1080, 1920}));
}

TEST_F(MoviePlayer, PicturesFollowTheClockAndLatePicturesAreDropped) {
    auto player = open(MovieClip::numbered);
    player->setVideoOutputSize(320, 180);
    player->play();
    EXPECT_EQ(player->rate(), 1);
    // Steps shorter and longer than a frame: each shows the picture that covers the time.
    for (int step = 0; step < 90; ++step) {
        // Every third step is one and a half frames of the movie, the others half a frame, so some
        // pictures are asked for twice and others are passed over. The 90 steps cover 2.5 s.
        runtime.clock().advanceBy(step % 3 == 0 ? 0.05 : 1.0 / 60);
        const double t = player->currentTime();
        ASSERT_EQ(numberShown(*player), frameAt(t)) << "at " << t << " s";
    }
    // A picture that was due while the decoder could not run is passed over, not shown late.
    const uint64_t droppedBefore = player->droppedFrameCount();
    // 15 frames in one step. The count is compared with the one before it, since the longer steps
    // above may have dropped pictures already; 10 leaves some room.
    runtime.clock().advanceBy(0.5);
    EXPECT_EQ(numberShown(*player), frameAt(player->currentTime()));
    EXPECT_GE(player->droppedFrameCount(), droppedBefore + 10);
}

TEST_F(MoviePlayer, ASeekLandsOnThePictureOfItsTime) {
    auto player = open(MovieClip::numbered);
    player->setVideoOutputSize(320, 180);
    struct Case {
        double target, expected;
    };
    // The same player is used for both passes, so the second starts where the last paused seek
    // ended, and is playing from then on.
    for (const bool playing : {false, true}) {
        if (playing)
            player->play();
        // The targets go back as well as forward, and fall inside a frame (7.25 s is 217.5) as
        // well as on its edge (1 s is 30). Times outside the movie are held to its ends: 30 s
        // becomes 12 s, and -3 s becomes 0.
        for (const Case c : {Case{5.517, 5.517}, Case{1.0, 1.0}, Case{2.0, 2.0}, Case{0, 0},
                             Case{11.99, 11.99}, Case{30, 12}, Case{-3, 0}, Case{7.25, 7.25}}) {
            SCOPED_TRACE(std::to_string(c.target) + (playing ? " playing" : " paused"));
            int finished = 0;
            // The sum tells the outcomes apart: 1 is one call that finished, 2 would be two calls,
            // and 100 or more an unfinished one.
            player->seekToTime(c.target, [&](bool done) { finished += done ? 1 : 100; });
            runUntilIdle();
            EXPECT_EQ(finished, 1);
            EXPECT_NEAR(player->currentTime(), c.expected, 0.05);
            // Within one frame of the time asked: the picture that covers it.
            EXPECT_EQ(numberShown(*player), frameAt(c.expected));
        }
    }
}

TEST_F(MoviePlayer, ARotatedMovieIsShownUprightAtAnySize) {
    auto player = open(MovieClip::numberedRotated);
    for (const auto& [width, height] : {std::pair{360, 640}, std::pair{90, 160}, std::pair{1080, 1920}}) {
        player->setVideoOutputSize(width, height);
        // No handler is given; numberShown lets the seek run to its end before it reads the
        // picture, frame 102.
        player->seekToTime(3.4);
        EXPECT_EQ(numberShown(*player, true), frameAt(3.4)) << width << "x" << height;
        EXPECT_EQ(player->currentVideoFrame()->pixels->height(), height);
    }
}

TEST_F(MoviePlayer, ASeekOvertakenByAnotherEndsUnfinished) {
    auto player = open(MovieClip::numbered);
    player->setVideoOutputSize(320, 180);
    std::vector<bool> results;
    // Nothing runs between the two calls, so the second seek finds the first still pending. The
    // results are kept in the order of the calls: the overtaken seek has to report false, and
    // before the other one ends.
    player->seekToTime(3, [&](bool done) { results.push_back(done); });
    player->seekToTime(9, [&](bool done) { results.push_back(done); });
    runUntilIdle();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(numberShown(*player), frameAt(9));
}

TEST_F(MoviePlayer, PauseHoldsThePicture) {
    auto player = open(MovieClip::numbered);
    player->setVideoOutputSize(320, 180);
    player->play();
    showFor(*player, 1.2);
    player->pause();
    const double at = player->currentTime();
    const int number = numberShown(*player);
    // Holding the buffer lets the check below compare the buffers themselves: a picture decoded
    // anew would not do, even with the same number.
    const auto held = player->currentVideoFrame()->pixels;
    EXPECT_EQ(number, frameAt(at));
    advance(3);
    EXPECT_EQ(player->rate(), 0);
    // Compared exactly, as a paused time must not move at all during the 3 s.
    EXPECT_EQ(player->currentTime(), at);
    EXPECT_EQ(numberShown(*player), number);
    EXPECT_EQ(player->currentVideoFrame()->pixels, held);
    // Playing again goes on from there.
    player->play();
    showFor(*player, 0.5);
    // Those 3 s must not be caught up on. The tolerance is for adding up 30 steps of a sixtieth.
    EXPECT_NEAR(player->currentTime(), at + 0.5, 1e-6);
    EXPECT_EQ(numberShown(*player), frameAt(at + 0.5));
}

TEST_F(MoviePlayer, APausedPictureIsDecodedAgainAtANewOutputSize) {
    auto player = open(MovieClip::numbered);
    player->setVideoOutputSize(320, 180);
    player->seekToTime(4);
    runUntilIdle();
    int changes = 0;
    // Set only after the picture of the seek has arrived, so that the one change counted is that
    // of the new size.
    player->videoDidChange = [&] { ++changes; };
    player->setVideoOutputSize(640, 360);
    runUntilIdle();
    EXPECT_EQ(changes, 1);
    const auto frame = player->currentVideoFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixels->width(), 640);
    EXPECT_EQ(numberShown(*player), frameAt(4));
}

TEST_F(MoviePlayer, AMovieWithoutSoundPlaysToItsEndOnTheClockAndStartsAgainFromTheBeginning) {
    auto player = open(MovieClip::numberedSilent);
    EXPECT_FALSE(player->hasSound());
    player->setVideoOutputSize(320, 180);
    int ends = 0;
    player->didPlayToEndTime = [&] { ++ends; };
    player->play();
    // 0.1 s short of the end of the 12 s clip; the next step goes 0.4 s beyond it, and the time
    // must stop at the duration all the same.
    advance(11.9);
    EXPECT_EQ(ends, 0);
    advance(0.5);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_NEAR(player->currentTime(), player->duration(), 1e-9);
    EXPECT_EQ(numberShown(*player), 359);
    // Playing from the end goes back to 0 by itself, without a seek.
    player->play();
    EXPECT_NEAR(player->currentTime(), 0, 1e-9);
    EXPECT_EQ(numberShown(*player), 0);
}

TEST_F(MoviePlayer, AFileThatCannotBePlayedFailsWithAClearErrorAndNoCrash) {
    TestSupport::ScratchFolder scratch;
    const auto empty = scratch / "empty.mp4";
    std::ofstream(empty).close();
    const auto text = scratch / "notes.mp4";
    std::ofstream(text) << "This is no movie at all, only a few words of text.\n";
    struct Case {
        std::string name;
        std::filesystem::path file;
    };
    for (const Case& c : {Case{"truncated", movieClip(MovieClip::truncated)}, Case{"empty", empty},
                          Case{"text", text}, Case{"missing", scratch / "missing.mp4"}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        // The sink is in place only while the player is made, so what later calls log is not
        // counted. It writes into `lines` by reference and is taken out before the first ASSERT,
        // which could otherwise leave the test with the sink pointing at a dead vector.
        Foundation::setLogSink([&](const std::string& line) { lines.push_back(line); });
        auto player = AVPlayer::playerWithURL(fileURL(c.file));
        Foundation::setLogSink(nullptr);
        EXPECT_EQ(player->status(), AVPlayerStatus::failed);
        ASSERT_TRUE(player->error());
        EXPECT_FALSE(player->error()->message.empty());
        ASSERT_EQ(lines.size(), 1u);
        // A search from the back that starts at 0 can match only at 0, so this tests the beginning
        // of the line.
        EXPECT_EQ(lines[0].rfind("The video cannot be played: ", 0), 0u) << lines[0];
        // Everything else is harmless on it.
        bool finished = true;
        // `finished` starts as true, so finding it false later proves that the handler was called,
        // and with false.
        player->seekToTime(2, [&](bool done) { finished = done; });
        player->play();
        advance(1);
        EXPECT_FALSE(finished);
        EXPECT_EQ(player->rate(), 0);
        EXPECT_FALSE(player->currentVideoFrame());
    }
}

TEST_F(MoviePlayer, APlayerLetGoWhileDecodingLeavesNoWorkBehind) {
    // Work that outlived its player would run on after the application's end had begun; with the
    // player, its decoding and the movie it reads are gone.
    const auto clip = std::filesystem::canonical(movieClip(MovieClip::numbered));
    const auto movieOpen = [&] {
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            // A descriptor may be closed between being listed and being read. With the error code
            // this gives an empty path, which does not match, instead of an exception.
            std::error_code error;
            if (std::filesystem::read_symlink(fd.path(), error) == clip)
                return true;
        }
        return false;
    };
    for (int round = 0; round < 5; ++round) {
        auto player = open(MovieClip::numbered);
        player->setVideoOutputSize(1920, 1080);
        // Shows that movieOpen does find the open file; without this, the check after the reset
        // could pass by finding nothing ever.
        ASSERT_TRUE(movieOpen());
        // No runUntilIdle comes in between, so letting go of the last reference has to close the
        // movie before it returns.
        player.reset();
        EXPECT_FALSE(movieOpen()) << "round " << round;
    }
}
