// The nib "OVProgressOverlayView" of the package bundle: a panel centred on a clear sheet, holding
// the title, the ring with its percentage, the message, the bottom line and, at the foot, the close
// button under a hairline. Its parts are named so that the owner's outlets can be connected.

#include "OVBasePackage/UI/Overlays/OVProgressOverlayViewNib.h"

#include "OVBasePackage/UI/Overlays/OVCircularProgressView.h"
#include "OVBasePackage/UI/Overlays/OVProgressOverlayView.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UINib.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Views/UILabel.h"

using namespace UIKit;

namespace OVBasePackage {

namespace {

// Text gets the panel's width less both margins: 280 - 2 * 16 = 248 points.
constexpr CGFloat panelWidth = 280, panelHeight = 330, ringSide = 120, margin = 16, closeHeight = 48;

// Makes a view that named() can find again by its layer name. Autoresizing constraints are
// switched off because they would conflict with the ones build() activates.
template <typename View> std::shared_ptr<View> part(const std::string& name) {
    auto view = std::make_shared<View>();
    view->layer().name = name;
    view->translatesAutoresizingMaskIntoConstraints = false;
    return view;
}

// White text of the given opacity. The preferred width of 248 lets a label that wraps measure its
// height at the width it gets between the margins.
std::shared_ptr<UILabel> label(const std::string& name, const UIFont& font, double whiteAlpha, int lines) {
    auto text = part<UILabel>(name);
    text->setFont(font);
    text->setTextColor(UIColor::white(1, whiteAlpha));
    text->setTextAlignment(NSTextAlignment::center);
    text->setNumberOfLines(lines);
    text->preferredMaxLayoutWidth = panelWidth - 2 * margin;
    return text;
}

// Builds a fresh tree and returns its root alone; the panel and its parts live on as subviews
// after the local pointers go. The root has no size of its own here, and the panel just stays at
// its centre.
std::vector<std::shared_ptr<UIView>> build() {
    auto content = std::make_shared<UIView>();
    auto container = part<UIView>("container");
    container->setBackgroundColor(UIColor::hex(0x061933));
    container->layer().setCornerRadius(16);
    // The close button and its hairline reach the panel's edges, so without clipping they would
    // stick out past the rounded corners.
    container->setClipsToBounds(true);

    auto title = label("titleLabel", UIFont::boldSystemFont(17), 1, 1);
    // The ring takes a frame in its constructor, which part() cannot pass on, so its name and
    // layout flag are set by hand.
    auto ring = std::make_shared<OVCircularProgressView>(CGRect{0, 0, ringSide, ringSide});
    ring->layer().name = "circularProgress";
    ring->translatesAutoresizingMaskIntoConstraints = false;
    auto percent = label("progressLabel", UIFont::monospacedDigitSystemFont(26, UIFont::Weight::bold), 1, 1);
    auto subtitle = label("subtitleLabel", UIFont::systemFont(14), 0.85, 2);
    auto bottom = label("bottomLabel", UIFont::systemFont(12), 0.6, 1);
    auto line = part<UIView>("closeButtonLine");
    line->setBackgroundColor(UIColor::white(1, 0.15));
    auto close = part<UIButton>("closeButton");
    close->setTitleColor(UIColor::whiteColor());
    close->titleLabel().setFont(UIFont::boldSystemFont(16));

    // Later subviews are drawn over earlier ones: the percentage comes after the ring because it
    // sits on the ring's centre.
    for (const auto& view :
         std::vector<std::shared_ptr<UIView>>{title, ring, percent, subtitle, bottom, line, close}) {
        container->addSubview(view);
    }
    content->addSubview(container);
    // Constraints need a common ancestor, so this follows the addSubview calls. Two chains fill
    // the height: title, ring, subtitle and bottom line hang from the top, while button and
    // hairline stand on the foot. The foot takes 48 + 1 of 330, leaving 281; gaps and ring use 24
    // + 20 + 120 + 18 + 6 = 188, so the three texts share 93 points before they reach the
    // hairline.
    NSLayoutConstraint::activate({
        container->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
        container->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        container->widthAnchor().constraintEqualToConstant(panelWidth),
        container->heightAnchor().constraintEqualToConstant(panelHeight),
        title->topAnchor().constraintEqualTo(container->topAnchor(), 24),
        title->leadingAnchor().constraintEqualTo(container->leadingAnchor(), margin),
        title->trailingAnchor().constraintEqualTo(container->trailingAnchor(), -margin),
        ring->topAnchor().constraintEqualTo(title->bottomAnchor(), 20),
        ring->centerXAnchor().constraintEqualTo(container->centerXAnchor()),
        ring->widthAnchor().constraintEqualToConstant(ringSide),
        ring->heightAnchor().constraintEqualToConstant(ringSide),
        percent->centerXAnchor().constraintEqualTo(ring->centerXAnchor()),
        percent->centerYAnchor().constraintEqualTo(ring->centerYAnchor()),
        subtitle->topAnchor().constraintEqualTo(ring->bottomAnchor(), 18),
        subtitle->leadingAnchor().constraintEqualTo(container->leadingAnchor(), margin),
        subtitle->trailingAnchor().constraintEqualTo(container->trailingAnchor(), -margin),
        bottom->topAnchor().constraintEqualTo(subtitle->bottomAnchor(), 6),
        bottom->leadingAnchor().constraintEqualTo(container->leadingAnchor(), margin),
        bottom->trailingAnchor().constraintEqualTo(container->trailingAnchor(), -margin),
        line->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
        line->trailingAnchor().constraintEqualTo(container->trailingAnchor()),
        line->heightAnchor().constraintEqualToConstant(1),
        line->bottomAnchor().constraintEqualTo(close->topAnchor()),
        close->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
        close->trailingAnchor().constraintEqualTo(container->trailingAnchor()),
        close->bottomAnchor().constraintEqualTo(container->bottomAnchor()),
        close->heightAnchor().constraintEqualToConstant(closeHeight),
    });
    return {content};
}

// Searches depth first, the root included. A view with the right name but another type yields
// null, and the search then goes on among its siblings.
template <typename View> View* named(UIView& root, const std::string& name) {
    if (root.layer().name == name)
        return dynamic_cast<View*>(&root);
    for (const auto& sub : root.subviews()) {
        if (auto* found = named<View>(*sub, name))
            return found;
    }
    return nullptr;
}

} // namespace

struct OVProgressOverlayViewNib {
    static void connect(UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
        // Casting to a reference throws std::bad_cast when the owner is of another class, so
        // nothing is connected to a wrong owner.
        auto& card = dynamic_cast<OVProgressOverlayView&>(owner);
        UIView& content = *objects.front();
        // These names must match the ones given in build(). A misspelt name or a changed type
        // gives a null outlet, and closeButton_ is dereferenced just below.
        card.container_ = named<UIView>(content, "container");
        card.circularProgress_ = named<OVCircularProgressView>(content, "circularProgress");
        card.titleLabel_ = named<UILabel>(content, "titleLabel");
        card.subtitleLabel_ = named<UILabel>(content, "subtitleLabel");
        card.bottomLabel_ = named<UILabel>(content, "bottomLabel");
        card.progressLabel_ = named<UILabel>(content, "progressLabel");
        card.closeButtonLine_ = named<UIView>(content, "closeButtonLine");
        card.closeButton_ = named<UIButton>(content, "closeButton");
        // The handler holds the card weakly, so the button does not keep its card alive, and a tap
        // that arrives after the card is gone does nothing.
        std::weak_ptr<UIView> weakCard = card.pointer();
        card.closeButton_->addTarget(
            &card,
            [weakCard](UIControl&, const UIEvent*) {
                if (auto alive = std::static_pointer_cast<OVProgressOverlayView>(weakCard.lock()))
                    alive->closeTapped();
            },
            UIControlEventTouchUpInside);
        // Runs last, when the outlets and the button's action are in place.
        card.setup();
    }
};

// Hands over the two functions, not a finished view: build makes the tree and connect ties it to
// an owner.
void registerOVProgressOverlayViewNib() {
    UINib::registerNib("OVProgressOverlayView", sharedPackageBundle().resourcePath().string(), build,
                       OVProgressOverlayViewNib::connect);
}

} // namespace OVBasePackage
