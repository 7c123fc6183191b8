#pragma once

#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"
#include "Velmora_Pro/MainScreen/MainScreenIcons.h"
#include "Velmora_Pro/Meter/VolumeMeterView.h"
#include "WaveformKit/WaveformPlotView.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// The main screen's views as a user finds them: by the title or text they show, the icon they
// draw, or their kind and where they sit. A view the screen does not show fails the test (the
// lookup throws).
struct MainScreenViews {
    UIKit::UIView& root;

    // The first view of kind T in the tree under `view` (depth first) that `matches`.
    template <class T>
    static std::shared_ptr<T> find(UIKit::UIView& view, const std::function<bool(T&)>& matches = nullptr) {
        for (const auto& subview : view.subviews()) {
            if (auto typed = std::dynamic_pointer_cast<T>(subview); typed && (!matches || matches(*typed)))
                return typed;
            if (auto found = find<T>(*subview, matches))
                return found;
        }
        return nullptr;
    }
    template <class T>
    static T& only(UIKit::UIView& view, const std::string& what,
                   const std::function<bool(T&)>& matches = nullptr) {
        if (auto found = find<T>(view, matches))
            return *found;
        throw std::runtime_error("the main screen shows no " + what);
    }

    // Whether `button` draws the main screen's icon `icon`, at whatever size it draws it.
    static bool showsIcon(const UIKit::UIButton& button, char32_t icon) {
        const UIKit::UIImage image = button.currentImage();
        return image &&
               image.pngData() == VelmoraPro::MainScreenIcons::image(icon, image.size().width).pngData();
    }

    UIKit::UIButton& button(const std::string& title) const {
        return only<UIKit::UIButton>(root, "button titled \"" + title + "\"",
                                     [&](UIKit::UIButton& b) { return b.currentTitle() == title; });
    }
    // A button of the bar along the top, by its icon.
    UIKit::UIButton& iconButton(char32_t icon, const std::string& what) const {
        for (const auto& view : root.subviews())
            if (auto button = std::dynamic_pointer_cast<UIKit::UIButton>(view);
                button && showsIcon(*button, icon))
                return *button;
        throw std::runtime_error("the main screen shows no " + what + " button");
    }
    UIKit::UILabel& label(const std::string& text) const {
        return only<UIKit::UILabel>(root, "label \"" + text + "\"",
                                    [&](UIKit::UILabel& l) { return l.text() == text; });
    }
    bool showsLabel(const std::string& text) const {
        return find<UIKit::UILabel>(root, [&](UIKit::UILabel& l) { return l.text() == text; }) != nullptr;
    }

    UIKit::UIButton& exportButton() const { return iconButton(VelmoraPro::MainScreenIcons::share, "export"); }
    UIKit::UIButton& importButton() const {
        return iconButton(VelmoraPro::MainScreenIcons::restart, "import");
    }
    // The hint shown while no file is loaded.
    UIKit::UIView& importHint() const {
        return *label("Click here to open an audio file, or drop one on this window").superview();
    }
    // The first launch's advice over the whole screen.
    UIKit::UIView& tutorial() const { return *button("Got it").superview(); }

    // The transport: the bar with the bypass button, the play button, the progress slider with
    // the position and the length beside it, the meter and the gain slider.
    UIKit::UIView& toolbar() const { return *button("Bypass").superview(); }
    UIKit::UIButton& playPauseButton() const {
        return only<UIKit::UIButton>(toolbar(), "play button", [](UIKit::UIButton& b) {
            return showsIcon(b, VelmoraPro::MainScreenIcons::play) ||
                   showsIcon(b, VelmoraPro::MainScreenIcons::pause);
        });
    }
    UIKit::UISlider& progressSlider() const {
        return only<UIKit::UISlider>(toolbar(), "progress slider", [](UIKit::UISlider& s) {
            return dynamic_cast<OVBasePackage::ThumbTextSlider*>(&s) == nullptr;
        });
    }
    OVBasePackage::ThumbTextSlider& gainSlider() const {
        return only<OVBasePackage::ThumbTextSlider>(toolbar(), "gain slider");
    }
    // The position: the label left of the progress slider.
    UIKit::UILabel& positionLabel() const {
        const UIKit::UISlider& progress = progressSlider();
        return only<UIKit::UILabel>(toolbar(), "position label", [&](UIKit::UILabel& l) {
            return l.frame().origin.x < progress.frame().origin.x;
        });
    }
    // The length: the label right of the progress slider.
    UIKit::UILabel& durationLabel() const {
        const UIKit::UISlider& progress = progressSlider();
        return only<UIKit::UILabel>(toolbar(), "length label", [&](UIKit::UILabel& l) {
            return l.frame().origin.x > progress.frame().origin.x;
        });
    }
    VelmoraPro::VolumeMeterView& volumeMeter() const {
        return only<VelmoraPro::VolumeMeterView>(root, "volume meter");
    }
    WaveformKit::WaveformPlotView& waveform() const {
        return only<WaveformKit::WaveformPlotView>(root, "waveform");
    }

    // The on/off light of an effect button ("Preset\nReverb", "Custom\nReverb", "Delay").
    UIKit::UIImageView& effectIndicator(const std::string& title) const {
        UIKit::UIButton& effect = button(title);
        return only<UIKit::UIImageView>(effect, "light on " + title,
                                        [&](UIKit::UIImageView& v) { return &v != &effect.imageView(); });
    }
};
