/*
 * Keeps process-wide tables of scene factories, initial scenes and segues, and builds controllers
 * from them on demand. A storyboard object holds only its bundle and name and looks everything up
 * at each call. Controllers built here are stamped with their storyboard and identifier, and
 * makeSegue later uses that identifier to find the segues leaving them. Scenes must be registered
 * before named() can find their storyboard.
 */
#include "UIKit/Controllers/UIStoryboard.h"

#include "Foundation/Log.h"
#include "UIKit/Controllers/UINavigationController.h"

#include <map>
#include <tuple>

namespace UIKit {

namespace {

using SceneKey = std::tuple<std::string, std::string, std::string>; // bundle, storyboard, identifier
struct SegueEntry {
    // An identifier in the same storyboard as the source, resolved only when the segue is made, so
    // segues may be registered before their scenes.
    std::string destination;
    UIStoryboardSegueKind kind;
};
struct Registry {
    std::map<SceneKey, UIStoryboard::Factory> scenes;
    std::map<std::pair<std::string, std::string>, std::string> initialScenes;
    std::map<std::tuple<std::string, std::string, std::string, std::string>, SegueEntry> segues;
};
Registry& registry() {
    // Built on first use, so registrations made during static initialisation find it ready.
    static Registry r;
    return r;
}

} // namespace

void UIStoryboardSegue::perform(bool animated, UIView* container) {
    if (kind_ == UIStoryboardSegueKind::embed) {
        if (!container)
            return; // an embed segue is performed into its container only
        source_.addChild(destination_);
        auto embedded = destination_->viewPointer();
        // The edge constraints below decide the frame; constraints derived from the autoresizing
        // mask would compete with them.
        embedded->translatesAutoresizingMaskIntoConstraints = false;
        container->addSubview(embedded);
        embedded->pinEdges(*container);
        destination_->didMoveToParent(&source_);
        return;
    }
    if (kind_ == UIStoryboardSegueKind::show) {
        // Checked separately because navigationController() starts at the parent and would miss a
        // source that is itself the navigation controller.
        if (auto* nav = dynamic_cast<UINavigationController*>(&source_)) {
            nav->pushViewController(destination_, animated);
            return;
        }
        if (auto* nav = source_.navigationController()) {
            nav->pushViewController(destination_, animated);
            return;
        }
    }
    // Reached by modal segues, and by show segues without a navigation controller.
    source_.present(destination_, animated);
}

void UIStoryboard::registerScene(const std::string& bundlePath, const std::string& storyboardName,
                                 const std::string& identifier, Factory factory, bool initial) {
    // Registering the same key again replaces the factory. A later initial scene replaces the
    // earlier one, while registering with `initial` false leaves the entry alone.
    registry().scenes[{bundlePath, storyboardName, identifier}] = std::move(factory);
    if (initial)
        registry().initialScenes[{bundlePath, storyboardName}] = identifier;
}

void UIStoryboard::registerSegue(const std::string& bundlePath, const std::string& storyboardName,
                                 const std::string& sourceIdentifier, const std::string& segueIdentifier,
                                 const std::string& destinationIdentifier, UIStoryboardSegueKind kind) {
    registry().segues[{bundlePath, storyboardName, sourceIdentifier, segueIdentifier}] = {
        destinationIdentifier, kind};
}

void UIStoryboard::reset() {
    // Storyboards already handed out find no scenes afterwards, as they keep no copy of the
    // tables.
    registry() = {};
}

std::shared_ptr<UIStoryboard> UIStoryboard::named(const std::string& name, const std::string& bundlePath) {
    for (const auto& [key, factory] : registry().scenes)
        if (std::get<0>(key) == bundlePath && std::get<1>(key) == name)
            return std::make_shared<UIStoryboard>(bundlePath, name);
    Foundation::NSLog("Could not find a storyboard named '" + name + "'");
    return nullptr;
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateViewController(const std::string& identifier) {
    auto found = registry().scenes.find({bundlePath_, name_, identifier});
    if (found == registry().scenes.end()) {
        Foundation::NSLog("Storyboard '" + name_ + "' doesn't contain a view controller with identifier '" +
                          identifier + "'");
        return nullptr;
    }
    auto controller = found->second();
    // A scene that refers to another storyboard's scene keeps that storyboard for its segues.
    if (controller && !controller->storyboard_) {
        // The controller shares ownership, so its segues work after the caller drops the
        // storyboard. This needs a storyboard held by a shared_ptr, as named() returns; otherwise
        // shared_from_this throws.
        controller->storyboard_ = shared_from_this();
        controller->storyboardIdentifier_ = identifier;
    }
    return controller;
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateInitialViewController() {
    auto found = registry().initialScenes.find({bundlePath_, name_});
    return found == registry().initialScenes.end() ? nullptr : instantiateViewController(found->second);
}

// The destination is built here, before performSegue asks shouldPerformSegue, so a declined segue
// discards a fresh controller. The segue refers to `source` without owning it and must not outlive
// it.
std::optional<UIStoryboardSegue> UIStoryboard::makeSegue(UIViewController& source,
                                                         const std::string& identifier) {
    auto found = registry().segues.find({bundlePath_, name_, source.storyboardIdentifier(), identifier});
    if (found == registry().segues.end())
        return std::nullopt;
    auto destination = instantiateViewController(found->second.destination);
    if (!destination)
        return std::nullopt;
    return UIStoryboardSegue(identifier, source, std::move(destination), found->second.kind);
}

} // namespace UIKit
