#pragma once

#include "UIKit/Controllers/UIViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace UIKit {

// An embed segue puts its destination into a container view of its source as the source's view
// loads (UIViewController::performEmbedSegue); the others show it.
enum class UIStoryboardSegueKind { show, presentModally, embed };

// One transition between two scenes: the destination exists (its view not yet loaded) when the
// source's `prepare` runs.
class UIStoryboardSegue {
public:
    UIStoryboardSegue(std::string identifier, UIViewController& source,
                      std::shared_ptr<UIViewController> destination, UIStoryboardSegueKind kind)
        : identifier_(std::move(identifier)), source_(source), destination_(std::move(destination)),
          kind_(kind) {}
    const std::string& identifier() const { return identifier_; }
    UIViewController& source() const { return source_; }
    const std::shared_ptr<UIViewController>& destination() const { return destination_; }
    UIStoryboardSegueKind kind() const { return kind_; }
    // Shows the destination: pushed on the source's navigation controller, else presented; an
    // embed segue's destination becomes a child of the source filling `container`.
    void perform(bool animated = true, UIView* container = nullptr);

private:
    std::string identifier_;
    UIViewController& source_;
    std::shared_ptr<UIViewController> destination_;
    UIStoryboardSegueKind kind_;
};

// A storyboard is a registry: each scene (bundle, storyboard name, identifier) maps to a factory
// that builds its controller in code, and segues by identifier lead from one scene to another.
class UIStoryboard : public std::enable_shared_from_this<UIStoryboard> {
public:
    using Factory = std::function<std::shared_ptr<UIViewController>()>;

    // `bundlePath` "" is the main bundle.
    static void registerScene(const std::string& bundlePath, const std::string& storyboardName,
                              const std::string& identifier, Factory factory, bool initial = false);
    static void registerSegue(const std::string& bundlePath, const std::string& storyboardName,
                              const std::string& sourceIdentifier, const std::string& segueIdentifier,
                              const std::string& destinationIdentifier, UIStoryboardSegueKind kind);
    // Forgets every registration (tests).
    static void reset();

    // The storyboard `name`, or nothing (and a log line) when no scene of it is registered.
    static std::shared_ptr<UIStoryboard> named(const std::string& name, const std::string& bundlePath = "");

    const std::string& name() const { return name_; }
    // The scene's controller, built afresh, or nothing when the identifier is unknown.
    std::shared_ptr<UIViewController> instantiateViewController(const std::string& identifier);
    std::shared_ptr<UIViewController> instantiateInitialViewController();
    // The segue `identifier` leaving the scene `sourceIdentifier`, with its destination built.
    std::optional<UIStoryboardSegue> makeSegue(UIViewController& source, const std::string& identifier);

    UIStoryboard(std::string bundlePath, std::string name)
        : bundlePath_(std::move(bundlePath)), name_(std::move(name)) {}

private:
    std::string bundlePath_;
    std::string name_;
};

} // namespace UIKit
