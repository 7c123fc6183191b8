#pragma once

#include "Foundation/UserDefaults.h"
#include "OVBasePackage/EngineTestRig.h"
#include "UIKit/Controls/UIControl.h"
#include "UIKit/Views/UIWindow.h"
#include "Velmora_Pro/Effects/DelayReverbBaseViewController.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/Settings/ConfigPersistanceKeys.h"

#include <algorithm>
#include <memory>
#include <string>

// One effect editor shown as the root of a window on the manual clock, over an engine whose graph
// is built, with a scratch home so that the user defaults start empty.
template <typename Editor> struct EffectEditorFixture {
    EngineTestRig rig;
    std::shared_ptr<VelmoraPro::VLAudioEngine> engine;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<Editor> editor;

    explicit EffectEditorFixture(UIKit::CGSize size = {390, 844}, bool freshDefaults = true) {
        if (freshDefaults)
            Foundation::UserDefaults::resetStandardUserDefaults();
        engine = std::make_shared<VelmoraPro::VLAudioEngine>();
        engine->construct();
        window = std::make_shared<UIKit::UIWindow>(UIKit::CGRect{{0, 0}, size});
    }
    ~EffectEditorFixture() {
        UIKit::UIViewController::setRootViewController(*window, nullptr);
        TestSupport::runUntilIdle();
    }

    // A new editor on the fixture's engine: its view loads and it appears.
    Editor& show() {
        editor = std::make_shared<Editor>(engine);
        UIKit::UIViewController::setRootViewController(*window, editor);
        window->layoutIfNeeded();
        TestSupport::runUntilIdle();
        return *editor;
    }

    // A control moved by the user: its new value and the value-changed event.
    template <typename Slider> static void move(Slider& slider, float value) {
        slider.setValue(value);
        slider.sendActions(UIKit::UIControlEventValueChanged);
        TestSupport::runUntilIdle();
    }
    template <typename Switch> static void flip(Switch& control, bool on) {
        control.setOn(on);
        control.sendActions(UIKit::UIControlEventValueChanged);
        TestSupport::runUntilIdle();
    }

    // The centre of `view` in the window.
    UIKit::CGPoint centreOf(const UIKit::UIView& view) const {
        const UIKit::CGRect b = view.bounds();
        return view.convertPointToView({b.midX(), b.midY()}, window.get());
    }

    void doubleTap(UIKit::CGPoint point) {
        for (int i = 0; i < 2; ++i) {
            window->sendTouch(UIKit::UITouchPhase::began, point);
            TestSupport::advance(0.05);
            window->sendTouch(UIKit::UITouchPhase::ended, point);
            TestSupport::advance(0.1);
        }
        TestSupport::runUntilIdle();
    }

    static double stored(VelmoraPro::ConfigPersistanceKeys key) {
        return Foundation::UserDefaults::standard().doubleForKey(VelmoraPro::storedKey(key)).value_or(-1);
    }

    size_t logCount(const std::string& text) const {
        return size_t(std::count_if(rig.log.begin(), rig.log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
};
