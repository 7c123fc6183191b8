// The plug-in's own screen for LV2 hosts, in a shared object of its own beside the sound's. It
// reaches the sound only through the host: control values arrive as port events and edits leave
// through the host's write function. It runs on the host's user-interface thread, pumped by the
// host's idle calls, and where it cannot run it declines to open, so that the host shows its own
// controls instead. The host's standard error is the user's: the screen tells it only why it does
// not open or stops, and keeps the lines it logs as it works (several for every value it
// receives) to itself unless VELMORA_PRO_SCREEN_TRACE is set.
#include "Velmora_Pro_Extension/AudioUnit/ScreenParameters.h"
#include "Velmora_Pro_Extension/LV2/LV2Ports.h"
#include "Velmora_Pro_Extension/UI/AudioUnitViewController.h"
#include "Velmora_Pro_Extension/UI/ExtensionBundle.h"

#include "Foundation/Log.h"
#include "UIKit/Application/EventLoop.h"
#include "UIKit/Views/UIWindow.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace {

using namespace VelmoraExtension;
using AudioToolbox::AUParameterMirror;

constexpr const char* kUIURI = "urn:velmora-pro:mastering-eq:ui";
constexpr int kWidth = 420, kHeight = 620;

struct Screen {
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    std::shared_ptr<AUParameterMirror> parameters;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<AudioUnitProViewController> controllerView;
    bool embedded = false;
};

// One line for the user on standard error.
void tellUser(const std::string& line) {
    std::fprintf(stderr, "Velmora Pro: %s\n", line.c_str());
    std::fflush(stderr);
}

void refuse(const std::string& why) {
    tellUser("the plug-in's screen does not open: " + why);
}

// The screen's own lines, in this shared object's copy of the log, go nowhere unless traced.
void quietenScreenLines() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!std::getenv("VELMORA_PRO_SCREEN_TRACE"))
            Foundation::setLogSink([](const std::string&) {});
    });
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginURI, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    try {
        quietenScreenLines();
        if (!pluginURI || std::strcmp(pluginURI, kLV2PluginURI) != 0) {
            refuse(std::string("it belongs to ") + kLV2PluginURI + ", not to " +
                   (pluginURI ? pluginURI : "none"));
            return nullptr;
        }
        void* parent = nullptr;
        const LV2UI_Resize* resize = nullptr;
        for (const LV2_Feature* const* f = features; f && *f; ++f) {
            if (!(*f)->URI)
                continue;
            if (std::strcmp((*f)->URI, LV2_UI__parent) == 0)
                parent = (*f)->data;
            else if (std::strcmp((*f)->URI, LV2_UI__resize) == 0)
                resize = static_cast<const LV2UI_Resize*>((*f)->data);
        }
        if (const auto why = UIKit::EventLoop::reasonEmbeddingIsImpossible()) {
            refuse(*why);
            return nullptr;
        }
        UIKit::EventLoop::prepareEmbedded();
        if (bundlePath)
            useExtensionBundle(bundlePath);

        auto screen = std::make_unique<Screen>();
        screen->write = write;
        screen->controller = controller;
        screen->parameters = makeScreenParameters(
            [raw = screen.get()](AudioToolbox::AUParameterAddress address, AudioToolbox::AUValue value) {
                if (raw->write)
                    raw->write(raw->controller, static_cast<uint32_t>(address), sizeof value, 0, &value);
            });
        screen->window = std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, kWidth, kHeight});
        screen->window->setTitle("Velmora Pro Mastering EQ");
        screen->controllerView = std::make_shared<AudioUnitProViewController>();
        UIKit::UIViewController::setRootViewController(*screen->window, screen->controllerView);
        screen->controllerView->setParameters(screen->parameters);
        // The bypass button holds the host's on/off switch off.
        screen->controllerView->setBypassWriter([raw = screen.get()](bool bypass) {
            const float enabled = bypass ? 0 : 1;
            if (raw->write)
                raw->write(raw->controller, kLV2EnabledPort, sizeof enabled, 0, &enabled);
        });
        screen->window->layoutIfNeeded();
        // The host sizes its container from this request; the window asks again should the
        // container come on screen smaller (see showEmbedded()).
        const auto askForSize = [resize] {
            if (resize && resize->ui_resize)
                resize->ui_resize(resize->handle, kWidth, kHeight);
        };
        if (parent) {
            if (!screen->window->showEmbedded(reinterpret_cast<std::uintptr_t>(parent), askForSize)) {
                refuse("the host's window does not take it");
                return nullptr;
            }
            screen->embedded = true;
            if (widget)
                *widget = reinterpret_cast<LV2UI_Widget>(screen->window->nativeWindow());
        } else if (widget) {
            *widget = nullptr;
        }
        askForSize();
        return screen.release();
    } catch (const std::exception& e) {
        refuse(e.what());
    } catch (...) {
        refuse("an unknown error");
    }
    return nullptr;
}

void cleanup(LV2UI_Handle handle) {
    delete static_cast<Screen*>(handle);
}

// Values the host delivers: see receivePortEvent().
void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (auto* screen = static_cast<Screen*>(handle))
        receivePortEvent(*screen->parameters, port, size, format, buffer);
}

int idle(LV2UI_Handle handle) {
    auto* screen = static_cast<Screen*>(handle);
    try {
        UIKit::EventLoop::processEvents();
    } catch (const std::exception& e) {
        tellUser(std::string("the plug-in's screen stops: ") + e.what());
        return 1;
    }
    return screen && (screen->embedded || screen->window->isVisible()) ? 0 : 1;
}

int show(LV2UI_Handle handle) {
    auto* screen = static_cast<Screen*>(handle);
    if (!screen->embedded)
        screen->window->makeKeyAndVisible();
    return 0;
}

int hide(LV2UI_Handle handle) {
    auto* screen = static_cast<Screen*>(handle);
    if (!screen->embedded)
        screen->window->orderOut();
    return 0;
}

// The host's new size for the screen's window.
int resized(LV2UI_Feature_Handle handle, int width, int height) {
    auto* screen = static_cast<Screen*>(handle);
    if (!screen || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return 1;
    screen->window->setFrame({0, 0, UIKit::CGFloat(width), UIKit::CGFloat(height)});
    return 0;
}

const void* extensionData(const char* uri) {
    static const LV2UI_Idle_Interface idleInterface = {idle};
    static const LV2UI_Show_Interface showInterface = {show, hide};
    static const LV2UI_Resize resizeInterface = {nullptr, resized};
    if (!uri)
        return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    if (std::strcmp(uri, LV2_UI__showInterface) == 0)
        return &showInterface;
    if (std::strcmp(uri, LV2_UI__resize) == 0)
        return &resizeInterface;
    return nullptr;
}

const LV2UI_Descriptor descriptor = {kUIURI, instantiate, cleanup, portEvent, extensionData};

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}
