/*
 * Builds a preset screen from the storyboard, wires its two outcomes to the caller's single
 * completion and presents it. Choosing or saving passes a value through, while cancelling passes
 * null or nullopt, so the caller tells the two apart by testing for emptiness.
 */
#include "OVBasePackage/Presets/OVPresetPresentation.h"

#include "OVBasePackage/Presets/OVLoadPresetViewController.h"
#include "OVBasePackage/Presets/OVSavePresetViewController.h"
#include "OVBasePackage/Presets/OVUIStoryboard.h"
#include "UIKit/Controllers/UIStoryboard.h"

#include <stdexcept>

using namespace UIKit;

namespace OVBasePackage {

namespace {

// The scene `identifier` of "OVUI" as `Controller`; any other outcome is a mistake in the program.
template <typename Controller> std::shared_ptr<Controller> instantiate(const char* identifier) {
    // The scenes must be registered before they are looked up by name.
    OVUIStoryboard::registerScenes();
    const auto storyboard = UIStoryboard::named(OVUIStoryboard::name, OVUIStoryboard::bundlePath());
    auto controller =
        storyboard ? std::dynamic_pointer_cast<Controller>(storyboard->instantiateViewController(identifier))
                   : nullptr;
    // A missing storyboard, an unknown scene and a controller of another class all arrive here as
    // null.
    if (!controller)
        throw std::logic_error(std::string("The storyboard \"OVUI\" has no scene ") + identifier +
                               " of its class");
    controller->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    controller->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    return controller;
}

} // namespace

void ov_presentLoadPreset(UIViewController& presenter, std::function<void(OVPresetStruct::Ref)> completion) {
    auto screen = instantiate<OVLoadPresetViewController>(OVUIStoryboard::loadPresetScene);
    // The lambda keeps its own copy of the completion, since both handlers need one. Both are set
    // before presenting, so the screen is never shown with its default handlers, which do nothing.
    screen->cancelHandler = [completion] { completion(nullptr); };
    screen->completionHandler = completion;
    presenter.present(screen, true);
}

void ov_presentSavePreset(UIViewController& presenter,
                          std::function<void(std::optional<std::string>)> completion) {
    auto screen = instantiate<OVSavePresetViewController>(OVUIStoryboard::savePresetScene);
    screen->cancelHandler = [completion] { completion(std::nullopt); };
    screen->completionHandler = completion;
    presenter.present(screen, true);
}

} // namespace OVBasePackage
