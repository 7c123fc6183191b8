#pragma once

#include "UIKit/Sharing/NSItemProvider.h"
#include "UIKit/Views/UIView.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class UIDropInteraction;

enum class UIDropOperation { cancel, forbidden, copy, move };

struct UIDragItem {
    std::shared_ptr<NSItemProvider> itemProvider;
};

// The files being dragged over a view and where the pointer is.
class UIDropSession {
public:
    UIDropSession(std::vector<UIDragItem> items, CGPoint windowPoint)
        : items_(std::move(items)), windowPoint_(windowPoint) {}
    const std::vector<UIDragItem>& items() const { return items_; }
    CGPoint locationInView(const UIView& view) const {
        return view.convertPointFromView(windowPoint_, nullptr);
    }
    bool hasItemsConformingToTypeIdentifiers(const std::vector<std::string>& identifiers) const;

private:
    std::vector<UIDragItem> items_;
    CGPoint windowPoint_;
};

class UIDropInteractionDelegate {
public:
    virtual ~UIDropInteractionDelegate() = default;
    virtual bool canHandle(UIDropInteraction&, const UIDropSession&) { return true; }
    virtual UIDropOperation sessionDidUpdate(UIDropInteraction&, const UIDropSession&) {
        return UIDropOperation::copy;
    }
    virtual void performDrop(UIDropInteraction&, const UIDropSession&) = 0;
};

// Lets a view take files dropped on it from the desktop's file manager.
class UIDropInteraction {
public:
    explicit UIDropInteraction(UIDropInteractionDelegate& delegate) : delegate_(delegate) {}
    ~UIDropInteraction();
    UIDropInteraction(const UIDropInteraction&) = delete;
    UIDropInteraction& operator=(const UIDropInteraction&) = delete;

    // Attaches to `view` (one interaction per view; detached when the interaction goes away).
    void attach(UIView& view);
    UIView* view() const { return view_; }
    UIDropInteractionDelegate& delegate() const { return delegate_; }

    // The drop target under `windowPoint` of `window`'s tree, if any view there takes drops.
    static UIDropInteraction* target(UIView& window, CGPoint windowPoint);
    // Offers `urls` (URL texts; non-file URLs are left out) at the point; returns whether a delegate
    // took them. This is what the window does for a Qt drop, and what tests call.
    static bool deliverDrop(UIView& window, CGPoint windowPoint, const std::vector<std::string>& urls);

private:
    UIDropInteractionDelegate& delegate_;
    UIView* view_ = nullptr;
};

} // namespace UIKit
