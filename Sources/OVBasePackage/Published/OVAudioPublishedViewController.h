#pragma once

#include "OVBasePackage/Published/OVPublishedBaseViewController.h"
#include "OVBasePackage/Published/OVPublishedPlayer.h"

#include "Foundation/Timer.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {
class UISlider;
}

namespace OVBasePackage {

// The after-export screen of an audio file: the common title, action buttons and close button, and
// a small player for the file (its name, play/pause, a position slider and two time labels).
class OVAudioPublishedViewController : public OVPublishedBaseViewController {
public:
    // How often the position display follows playback.
    static constexpr double progressInterval = 0.01;

    std::shared_ptr<Foundation::Timer> timer;
    std::unique_ptr<OVPublishedPlayer> player;
    // Playback ran when the slider drag began.
    bool shouldResume = false;

    std::shared_ptr<UIKit::UILabel> filename;
    std::shared_ptr<UIKit::UIButton> playButton;
    std::shared_ptr<UIKit::UIView> audioView;
    std::shared_ptr<UIKit::UISlider> progressSlider;
    std::shared_ptr<UIKit::UILabel> progressLabel;
    std::shared_ptr<UIKit::UILabel> durationLabel;

    ~OVAudioPublishedViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void closeTapped() override;

    void audioPlayerDidFinishPlaying(bool successfully);
    virtual void updateButtonStates();
    void playPauseTapped();
    // Moves the position by `seconds`, within the file, playing or paused.
    void step(double seconds);
    // The player's keys, as the video screen's player takes them: Space plays and pauses, the
    // arrows step back and on.
    std::vector<UIKit::UIKeyCommand> keyCommands() const override;
    void sliderValueChanged();
    void sliderStartDrag();
    void sliderStopDrag();
    void updateProgress();

private:
    void stopTimer();
};

// A time as the screen shows it: "mm:ss", or "hh:mm:ss" in hour form (seconds truncated).
std::string publishedTimeText(double seconds, bool hourForm);

} // namespace OVBasePackage
