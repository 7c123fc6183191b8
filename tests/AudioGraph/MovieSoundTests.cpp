// The movie player's sound through the graph kit, and its pictures following that sound.

#include "AVFoundation/AVPlayer.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioSettings.h"
#include "AudioGraph/NullDevice.h"
#include "AudioGraph/PlayerSoundOutput.h"
#include "Foundation/Clock.h"

#include "support/MovieClips.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace AVFoundation;
using TestSupport::MovieClip;
using TestSupport::runUntilIdle;

namespace {

// A sound card that, like a sound server opening a new stream, takes a while before its first
// block; then it renders one block per block period of the runtime clock.
class SlowStartingDevice final : public AudioGraph::AudioDevice {
public:
    static constexpr double stall = 0.5;
    ~SlowStartingDevice() override { close(); }
    bool open(double sampleRate, uint32_t frames, AudioGraph::RenderSource& source, std::string&) override {
        source_ = &source;
        period_ = frames / sampleRate;
        left_.assign(frames, 0);
        right_.assign(frames, 0);
        return true;
    }
    bool start(std::string&) override {
        if (thread_.joinable())
            return true;
        cancelled_ = false;
        thread_ = std::thread([this] {
            const auto clock = Foundation::Clock::current();
            const double first = clock->now() + stall;
            for (uint64_t cycle = 0; clock->waitUntil(first + double(cycle) * period_, cancelled_); ++cycle)
                source_->renderCycle(left_.data(), right_.data(), uint32_t(left_.size()));
        });
        return true;
    }
    void stop() override {
        cancelled_ = true;
        Foundation::Clock::current()->interruptWaits();
        if (thread_.joinable())
            thread_.join();
    }
    void close() override { stop(); }
    bool isRealTime() const override { return true; }
    std::string name() const override { return "slow-starting"; }

private:
    AudioGraph::RenderSource* source_ = nullptr;
    double period_ = 0;
    std::vector<float> left_, right_;
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

class MovieSound : public testing::Test {
protected:
    MovieSound() {
        AudioGraph::AudioEngine::setDeviceFactory([] { return std::make_shared<AudioGraph::NullDevice>(); });
        AVPlayer::setSoundOutputFactory([this](const Foundation::URL& url, AVError* error) {
            auto output = AudioGraph::PlayerSoundOutput::make(url, error);
            sound = output.get();
            return std::unique_ptr<AVPlayerSoundOutput>(std::move(output));
        });
    }
    ~MovieSound() override {
        AVPlayer::setSoundOutputFactory(nullptr);
        AudioGraph::AudioEngine::setDeviceFactory(nullptr);
    }

    std::shared_ptr<AVPlayer> open(MovieClip clip) {
        const auto file = TestSupport::movieClip(clip);
        EXPECT_FALSE(file.empty()) << "ffmpeg could not make the clip";
        return AVPlayer::playerWithURL(Foundation::URL::fileURL(file.string()));
    }

    // Moves the clock one display frame on and lets the device's thread render what fell due. The
    // clock moves only once the sound has that much decoded ahead, as the sound's reading keeps
    // seconds ahead of a real clock.
    void nextDisplayFrame() {
        const double needed = 1.0 / 60 + 2 * AudioGraph::AudioSettings::ioBufferDuration();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (sound && sound->bufferedDuration() < needed && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        runtime.clock().advanceBy(1.0 / 60);
        ASSERT_TRUE(runtime.clock().waitForWaitersAhead(1, 10)) << "the device stopped rendering";
    }
    // The frame number of the picture the display shows now.
    static int numberShown(AVPlayer& player) {
        player.currentVideoFrame();
        runUntilIdle();
        const auto frame = player.currentVideoFrame();
        if (!frame)
            return -2;
        return TestSupport::frameNumberShown(frame->pixels->baseAddress(), frame->pixels->width(),
                                             frame->pixels->height(), frame->pixels->bytesPerRow());
    }

    TestSupport::TestRuntime runtime;
    AudioGraph::PlayerSoundOutput* sound = nullptr; // the last player's
};

} // namespace

TEST_F(MovieSound, PictureAndSoundStayWithinFortyMillisecondsOverTenSecondsOfPlayback) {
    auto player = open(MovieClip::numbered);
    ASSERT_EQ(player->status(), AVPlayerStatus::readyToPlay);
    ASSERT_TRUE(player->hasSound());
    player->setVideoOutputSize(320, 180);
    player->play();
    // Ten seconds, with a jump forward after the fifth: the sound starts again at the new time
    // and the pictures follow it there.
    for (int frame = 1; frame <= 600; ++frame) {
        if (frame == 300)
            player->seekToTime(6.5);
        ASSERT_NO_FATAL_FAILURE(nextDisplayFrame());
        const int number = numberShown(*player);
        const double heard = player->currentTime();
        ASSERT_GE(number, 0) << "no readable picture at " << heard << " s";
        // The picture shown covers [number / 30, (number + 1) / 30) of the movie.
        ASSERT_LE(number / TestSupport::kClipFrameRate, heard + 0.040)
            << "picture " << number << " ran ahead";
        ASSERT_GE((number + 1) / TestSupport::kClipFrameRate, heard - 0.040)
            << "picture " << number << " lags";
    }
    // The sound played at its rate all along (the device plays a block at a time and a seek
    // joins its schedule at the next block).
    EXPECT_NEAR(player->currentTime(), 6.5 + 301 / 60.0, 0.040);
    EXPECT_EQ(player->rate(), 1);
}

TEST_F(MovieSound, ThePicturesWaitForASoundThatStartsLate) {
    AudioGraph::AudioEngine::setDeviceFactory([] { return std::make_shared<SlowStartingDevice>(); });
    auto player = open(MovieClip::numbered);
    player->setVideoOutputSize(320, 180);
    player->play();
    for (int frame = 1; frame <= 120; ++frame) {
        ASSERT_NO_FATAL_FAILURE(nextDisplayFrame());
        const double elapsed = frame / 60.0;
        const int number = numberShown(*player);
        const double heard = player->currentTime();
        EXPECT_NEAR(heard, std::max(0.0, elapsed - SlowStartingDevice::stall), 0.030)
            << "at " << elapsed << " s";
        ASSERT_LE(number / TestSupport::kClipFrameRate, heard + 0.040)
            << "picture " << number << " ran ahead";
        ASSERT_GE((number + 1) / TestSupport::kClipFrameRate, heard - 0.040)
            << "picture " << number << " lags";
    }
}

TEST_F(MovieSound, PausingStopsTheSoundAndPlayingGoesOnFromThere) {
    auto player = open(MovieClip::numbered);
    player->setVideoOutputSize(320, 180);
    player->play();
    for (int frame = 0; frame < 90; ++frame)
        ASSERT_NO_FATAL_FAILURE(nextDisplayFrame());
    player->pause();
    const double at = player->currentTime();
    EXPECT_NEAR(at, 1.5, 0.025);
    const int held = numberShown(*player);
    runtime.clock().advanceBy(2);
    runUntilIdle();
    EXPECT_EQ(player->currentTime(), at);
    EXPECT_EQ(numberShown(*player), held);
    player->play();
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_NO_FATAL_FAILURE(nextDisplayFrame());
    EXPECT_NEAR(player->currentTime(), at + 0.5, 0.025);
}

TEST_F(MovieSound, AMovieWithoutSoundHasNoSoundOutputAndStillPlays) {
    auto player = open(MovieClip::numberedSilent);
    ASSERT_EQ(player->status(), AVPlayerStatus::readyToPlay);
    EXPECT_FALSE(player->hasSound());
    player->play();
    runtime.clock().advanceBy(1);
    EXPECT_NEAR(player->currentTime(), 1, 1e-9);
}
