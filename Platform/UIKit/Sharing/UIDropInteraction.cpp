/*
 * Routes files dragged from the desktop to the view that takes them. A table maps views to their
 * attached interactions; a drop looks up the nearest one above the hit view, wraps the file URLs
 * in a session and asks the delegate. The hover check and the drop itself put the same two
 * questions, canHandle and then sessionDidUpdate, and only a copy or move answer lets performDrop
 * run.
 */
#include "UIKit/Sharing/UIDropInteraction.h"

#include "UIKit/Events/WindowEvents.h"
#include "UIKit/Views/UIWindow.h"

#include <map>

namespace UIKit {

namespace {

// Holds plain pointers and owns neither side, so an interaction has to take its entry out before
// it dies.
std::map<const UIView*, UIDropInteraction*>& interactions() {
    static std::map<const UIView*, UIDropInteraction*> table;
    return table;
}

// Texts that do not parse or are not file URLs are dropped silently: one file URL and one web URL
// give a session of one item. With none left there is no session, so a delegate is not asked about
// an empty drag.
std::optional<UIDropSession> sessionFor(const std::vector<std::string>& urls, CGPoint point) {
    std::vector<UIDragItem> items;
    for (const auto& text : urls)
        if (auto url = Foundation::URL::fromString(text); url && url->isFileURL())
            items.push_back({std::make_shared<NSItemProvider>(*url)});
    if (items.empty())
        return std::nullopt;
    return UIDropSession(std::move(items), point);
}

} // namespace

bool UIDropSession::hasItemsConformingToTypeIdentifiers(const std::vector<std::string>& identifiers) const {
    for (const auto& item : items_)
        for (const auto& id : identifiers)
            if (item.itemProvider->hasItemConformingToTypeIdentifier(id))
                return true;
    return false;
}

UIDropInteraction::~UIDropInteraction() {
    if (view_)
        interactions().erase(view_);
}

void UIDropInteraction::attach(UIView& view) {
    if (view_)
        interactions().erase(view_);
    // The old entry is gone by now, so moving an interaction to another view leaves no stale key
    // behind.
    view_ = &view;
    interactions()[view_] = this;
}

UIDropInteraction* UIDropInteraction::target(UIView& window, CGPoint windowPoint) {
    // Starts at the deepest view hit and climbs, so an inner view's interaction wins over one on
    // its ancestors.
    for (UIView* v = window.hitTest(windowPoint, nullptr); v; v = v->superview())
        if (auto found = interactions().find(v); found != interactions().end())
            return found->second;
    return nullptr;
}

bool UIDropInteraction::deliverDrop(UIView& window, CGPoint windowPoint,
                                    const std::vector<std::string>& urls) {
    auto* interaction = target(window, windowPoint);
    auto session = sessionFor(urls, windowPoint);
    if (!interaction || !session || !interaction->delegate_.canHandle(*interaction, *session))
        return false;
    const auto operation = interaction->delegate_.sessionDidUpdate(*interaction, *session);
    if (operation != UIDropOperation::copy && operation != UIDropOperation::move)
        return false;
    interaction->delegate_.performDrop(*interaction, *session);
    return true;
}

bool WindowEvents::canAcceptDrop(UIWindow& window, CGPoint point, const std::vector<std::string>& urls) {
    auto* interaction = UIDropInteraction::target(window, point);
    // Each call builds its own session, so a delegate cannot count on seeing the same session
    // object while hovering and when dropping.
    auto session = sessionFor(urls, point);
    if (!interaction || !session || !interaction->delegate().canHandle(*interaction, *session))
        return false;
    const auto operation = interaction->delegate().sessionDidUpdate(*interaction, *session);
    return operation == UIDropOperation::copy || operation == UIDropOperation::move;
}

bool WindowEvents::performDrop(UIWindow& window, CGPoint point, const std::vector<std::string>& urls) {
    return UIDropInteraction::deliverDrop(window, point, urls);
}

} // namespace UIKit
