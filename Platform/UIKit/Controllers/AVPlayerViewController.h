#pragma once

#include "UIKit/Controllers/UIViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace AVFoundation {
class AVPlayer;
}

namespace UIKit {

class CADisplayLink;
class UIButton;
class UILabel;
class UISlider;

// The movie player screen: the player's picture, kept in proportion on black, under a bar with
// play/pause, a time slider and the elapsed and total time. Before playback it shows the movie's
// first picture; a movie that cannot be played shows why. The picture is decoded at the size it
// is shown at.
class AVPlayerViewController : public UIViewController {
public:
    AVPlayerViewController();
    ~AVPlayerViewController() override;

    const std::shared_ptr<AVFoundation::AVPlayer>& player() const { return player_; }
    void setPlayer(std::shared_ptr<AVFoundation::AVPlayer> player);

    void loadView() override;
    void viewDidLayoutSubviews() override;

    // The parts of the screen: the picture fills the picture view, in proportion, on black.
    UIView& pictureView() const;
    // The picture shown now; no image before the first.
    const UIImage& picture() const;
    UIButton& playPauseButton() const { return *playPause_; }
    UISlider& timeSlider() const { return *slider_; }
    UILabel& elapsedTimeLabel() const { return *elapsed_; }
    UILabel& durationLabel() const { return *duration_; }
    // Why the movie cannot be played; hidden while it can.
    UILabel& messageLabel() const { return *message_; }

    // Where the picture lands in the picture view: the movie's proportions fitted in its bounds.
    CGRect videoRect() const;
    // How far the time slider's thumb moves before it is drawn again, in points.
    static constexpr CGFloat sliderStep = 0.5;

    void playPauseTapped();
    // Moves playback by `seconds` (back when negative), kept within the movie.
    void step(double seconds);
    // How far Left and Right move playback.
    static constexpr double keyStep = 5;
    // Space plays and pauses; Left and Right step back and on.
    std::vector<UIKeyCommand> keyCommands() const override;

private:
    void observePlayer();
    // Shows the player's picture of now; whether it is a new one.
    bool showCurrentFrame();
    void updateControls();
    void updateDisplayLink();
    void sliderBegan();
    void sliderMoved();
    void sliderEnded();

    std::shared_ptr<AVFoundation::AVPlayer> player_;
    std::unique_ptr<CADisplayLink> displayLink_;
    class PictureView;
    std::shared_ptr<PictureView> picture_;
    std::shared_ptr<UIView> bar_;
    std::shared_ptr<UIButton> playPause_;
    std::shared_ptr<UISlider> slider_;
    std::shared_ptr<UILabel> elapsed_;
    std::shared_ptr<UILabel> duration_;
    std::shared_ptr<UILabel> message_;
    const void* shownPixels_ = nullptr; // the buffer the picture view shows
    double controlsUpdated_ = 0;        // when the display link last moved the controls
    bool resumeAfterScrub_ = false;
    bool showsPause_ = false;
};

// A time as the player's labels show it: "m:ss", or "h:mm:ss" in hour form (seconds truncated).
std::string playerTimeText(double seconds, bool hourForm);

} // namespace UIKit
