#pragma once

#include "UIKit/Views/UIView.h"

#include "Foundation/Bundle.h"

#include <memory>
#include <string>

namespace OVBasePackage {

// The base of every view whose content comes from a nib named after its class. Make one with
// PinnedBaseView::create<T>(...): once the object exists as its own class, the nib is loaded
// with the view as owner (so outlets are connected through it) and its first top-level view
// fills the view edge to edge. The view itself is placed by its owner with constraints.
class PinnedBaseView : public UIKit::UIView {
public:
    template <typename T, typename... Args> static std::shared_ptr<T> create(Args&&... args) {
        auto view = std::make_shared<T>(std::forward<Args>(args)...);
        view->commonInit();
        return view;
    }

    // The content view from the nib; absent when the nib could not give one.
    const std::shared_ptr<UIKit::UIView>& view() const { return view_; }

    // The bundle that holds the nib; the main bundle unless a subclass says otherwise.
    virtual const Foundation::Bundle& xibBundle() const { return Foundation::Bundle::main(); }

    // The class's own name without namespaces, which is the name of its nib.
    std::string className() const;

protected:
    using UIView::UIView;

private:
    std::shared_ptr<UIKit::UIView> loadViewFromNib();
    void commonInit();

    std::shared_ptr<UIKit::UIView> view_;
};

} // namespace OVBasePackage
