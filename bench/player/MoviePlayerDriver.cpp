// movie-player-driver MOVIE: plays MOVIE from start to end in a 1280 × 800 window's movie player,
// as the video after-export screen does, with its sound through the graph kit on the null device;
// exits 0 at the end of playback, 1 when the movie cannot be played. The comparison's timer
// measures the whole process.
#include "AVFoundation/AVPlayer.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/NullDevice.h"
#include "AudioGraph/PlayerSoundOutput.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "UIKit/Application/EventLoop.h"
#include "UIKit/Controllers/AVPlayerViewController.h"
#include "UIKit/Views/UIWindow.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MOVIE\n", argv[0]);
        return 2;
    }
    Foundation::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    UIKit::EventLoop::prepare();
    AudioGraph::AudioEngine::setDeviceFactory([] { return std::make_shared<AudioGraph::NullDevice>(); });
    AudioGraph::PlayerSoundOutput::install();

    auto window = std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, 1280, 800});
    auto screen = std::make_shared<UIKit::AVPlayerViewController>();
    auto player = AVFoundation::AVPlayer::playerWithURL(
        Foundation::URL::fileURL(std::filesystem::absolute(argv[1]).string()));
    if (player->status() != AVFoundation::AVPlayerStatus::readyToPlay)
        return 1;
    screen->setPlayer(player);
    UIKit::UIViewController::setRootViewController(*window, screen);
    window->makeKeyAndVisible();
    screen->playPauseTapped();
    // The screen keeps the player's end handler; the driver looks at the rate once a frame.
    std::function<void()> watch;
    watch = [&] {
        if (player->rate() == 0 && player->currentTime() >= player->duration() - 1e-6) {
            std::fprintf(stderr, "dropped %llu pictures\n", (unsigned long long)player->droppedFrameCount());
            UIKit::EventLoop::quit(0);
            return;
        }
        Foundation::DispatchQueue::main().asyncAfter(0.1, watch);
    };
    Foundation::DispatchQueue::main().asyncAfter(0.1, watch);
    return UIKit::EventLoop::run();
}
