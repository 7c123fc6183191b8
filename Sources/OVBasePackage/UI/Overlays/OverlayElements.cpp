/*
 * Puts a loading overlay into a host view, finds its parts again by tag and numbers the requests
 * made on each host. findOrBuild() calls build() when the box is missing, then find() collects
 * plain pointers, which the other members use and skip when null. The host's view tree is thus the
 * overlay's own state; the request numbers sit in one table shared by all hosts. New views start
 * at alpha 0, so a caller has to raise it with setAlpha(). A delayed step keeps the number from
 * beginOverlayRequest() and asks isCurrentOverlayRequest() before it acts.
 */
#include "OVBasePackage/UI/Overlays/OverlayElements.h"

#include "OVBasePackage/UI/Overlays/OVCheckmarkImage.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UINavigationController.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace UIKit;

namespace OVBasePackage {

namespace {

// The cast turns both a missing view and one of another kind into null.
template <typename View> View* element(UIView& host, int tag) {
    return dynamic_cast<View*>(host.viewWithTag(tag));
}

std::shared_ptr<UILabel> makeLabel(int tag, CGFloat fontSize, const std::string& text) {
    auto label = std::make_shared<UILabel>();
    label->tag = tag;
    label->translatesAutoresizingMaskIntoConstraints = false;
    label->setFont(UIFont::systemFont(fontSize));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::center);
    label->setBackgroundColor(UIColor::clearColor());
    label->setText(text);
    return label;
}

// boxHeight is the least height; fitBoxToItsLines() may raise it.
constexpr CGFloat boxWidth = 220, boxHeight = 140, textInset = 10;
constexpr CGFloat cancelGap = 10, cancelHeight = 36;

// A label across the box (10 pt from each side) that starts `gap` below `above`.
std::vector<ConstraintRef> placeBelow(UILabel& label, UIView& above, UIView& box, CGFloat gap) {
    // Width is the box's times 1 less both insets: 220 - 2 * 10 = 200 points.
    return {label.centerXAnchor().constraintEqualTo(box.centerXAnchor()),
            label.widthAnchor().constraintEqualTo(box.widthAnchor(), 1, -2 * textInset),
            label.topAnchor().constraintEqualTo(above.bottomAnchor(), gap)};
}

// Adds a new set of views on each call without looking for an old one, so findOrBuild() checks
// first; a second set would carry the same tags.
void build(UIView& host) {
    auto dim = std::make_shared<UIView>();
    dim->tag = OVOverlayTag::dim;
    dim->isScreenOverlay = true;
    dim->translatesAutoresizingMaskIntoConstraints = false;
    dim->setBackgroundColor(UIColor::white(0, 0.2));
    dim->setAlpha(0);

    auto box = std::make_shared<UIView>();
    box->tag = OVOverlayTag::box;
    box->translatesAutoresizingMaskIntoConstraints = false;
    // Opaque: what lies under it never shows through its lines.
    box->setBackgroundColor(UIColor::white(0.1, 1));
    box->setAlpha(0);
    box->layer().setCornerRadius(3);
    box->setClipsToBounds(true);

    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::large);
    spinner->tag = OVOverlayTag::spinner;
    spinner->translatesAutoresizingMaskIntoConstraints = false;
    spinner->color = UIColor::whiteColor();
    spinner->setBackgroundColor(UIColor::clearColor());

    auto message = makeLabel(OVOverlayTag::message, 15, "");
    auto percentage = makeLabel(OVOverlayTag::percentage, 15, "(0%)");

    // Kept in a local because its size also fixes the checkmark's width and height below.
    const UIImage picture = ovCheckmarkWhiteImage();
    auto checkmark = std::make_shared<UIImageView>(picture);
    checkmark->tag = OVOverlayTag::checkmark;
    checkmark->translatesAutoresizingMaskIntoConstraints = false;
    checkmark->setContentMode(UIViewContentMode::scaleAspectFit);
    checkmark->setBackgroundColor(UIColor::clearColor());

    // Both completion lines wrap inside the box, so they are measured at the width they get there.
    auto completionText = makeLabel(OVOverlayTag::completionText, 15, "");
    auto completionSubText = makeLabel(OVOverlayTag::completionSubText, 13, "");
    // Zero lines means no limit, so these two grow downwards; fitBoxToItsLines() later makes room
    // for them.
    for (auto* wrapping : {completionText.get(), completionSubText.get()}) {
        wrapping->setNumberOfLines(0);
        wrapping->preferredMaxLayoutWidth = boxWidth - 2 * textInset;
    }

    for (const auto& view : std::vector<std::shared_ptr<UIView>>{spinner, message, percentage, checkmark,
                                                                 completionText, completionSubText}) {
        box->addSubview(view);
    }
    // The button is a sibling of the box, not a child: it lies below the box's edge, where the box
    // would clip it. That is why setAlpha() and removeFromHost() treat it separately.
    auto cancel = std::make_shared<OVOverlayCancelButton>();
    cancel->setAlpha(0);

    // The order sets the depth: the dim view comes first, so box and button lie above it.
    host.addSubview(dim);
    host.addSubview(box);
    host.addSubview(cancel);

    // The box sits 30 points above the middle. In a host 800 tall its centre is at 370, so it runs
    // from 300 to 440 and the button from 450 to 486. The checkmark is centred on the spinner and
    // takes the same place.
    std::vector<ConstraintRef> constraints{
        dim->widthAnchor().constraintEqualTo(host.widthAnchor()),
        dim->heightAnchor().constraintEqualTo(host.heightAnchor()),
        dim->centerXAnchor().constraintEqualTo(host.centerXAnchor()),
        dim->centerYAnchor().constraintEqualTo(host.centerYAnchor()),
        box->widthAnchor().constraintEqualToConstant(boxWidth),
        box->heightAnchor().constraintEqualToConstant(boxHeight),
        box->centerXAnchor().constraintEqualTo(host.centerXAnchor()),
        box->centerYAnchor().constraintEqualTo(host.centerYAnchor(), -30),
        spinner->centerXAnchor().constraintEqualTo(box->centerXAnchor()),
        spinner->topAnchor().constraintEqualTo(box->topAnchor(), 30),
        checkmark->centerXAnchor().constraintEqualTo(box->centerXAnchor()),
        checkmark->centerYAnchor().constraintEqualTo(spinner->centerYAnchor()),
        checkmark->widthAnchor().constraintEqualToConstant(picture.size().width),
        checkmark->heightAnchor().constraintEqualToConstant(picture.size().height),
        cancel->widthAnchor().constraintEqualTo(box->widthAnchor()),
        cancel->heightAnchor().constraintEqualToConstant(cancelHeight),
        cancel->centerXAnchor().constraintEqualTo(box->centerXAnchor()),
        cancel->topAnchor().constraintEqualTo(box->bottomAnchor(), cancelGap),
    };
    // Two separate chains of lines: message and percentage follow the spinner, the completion
    // lines follow the checkmark. Each label is placed against the one before it, so a taller line
    // pushes the next one down.
    for (auto part : {placeBelow(*message, *spinner, *box, 10), placeBelow(*percentage, *message, *box, 5),
                      placeBelow(*completionText, *checkmark, *box, 10),
                      placeBelow(*completionSubText, *completionText, *box, 10)}) {
        constraints.insert(constraints.end(), part.begin(), part.end());
    }
    NSLayoutConstraint::activate(constraints);
}

// The last request number of one host. The address identifies the host, and the weak pointer tells
// whether it still exists.
struct HostRequests {
    std::weak_ptr<UIView> host;
    const UIView* key = nullptr;
    unsigned request = 0;
};

std::vector<HostRequests>& requestsByHost() {
    static std::vector<HostRequests> table;
    return table;
}

// Finds or adds the host's entry. The reference holds until the next call, which may erase entries
// or grow the table and so move them.
HostRequests& requestsOf(UIView& host) {
    auto& table = requestsByHost();
    // Dead hosts go before the search: a new view may be created at an old one's address and would
    // otherwise inherit its number.
    std::erase_if(table, [](const HostRequests& entry) { return entry.host.expired(); });
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const HostRequests& entry) { return entry.key == &host; });
    if (it != table.end())
        return *it;
    // Starts at 0, so the first beginOverlayRequest() returns 1.
    return table.emplace_back(HostRequests{host.pointer(), &host, 0});
}

} // namespace

OVOverlayCancelButton::OVOverlayCancelButton() {
    tag = OVOverlayTag::cancel;
    translatesAutoresizingMaskIntoConstraints = false;
    setBackgroundColor(UIColor::white(0, 0.7));
    layer().setCornerRadius(3);
    setTitle(sharedPackageBundle().localizedString("Cancel", ""));
    setTitleColor(UIColor::whiteColor());
    titleLabel().setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    setHidden(true);
    // A touch takes the same path as Escape, so both run the action at most once per offer.
    addAction([this](auto&&...) { trigger(); }, UIControlEventTouchUpInside);
}

// Replaces an action still waiting; the old one is dropped without being run.
void OVOverlayCancelButton::offer(std::function<void()> action) {
    action_ = std::move(action);
    setHidden(!action_);
}

bool OVOverlayCancelButton::trigger() {
    if (!action_)
        return false;
    // The action is taken out and the button hidden before the call. A second trigger() from
    // inside the action then finds nothing, and an action that calls offer() again keeps its new
    // offer. Nothing touches the button after the call.
    const auto action = std::exchange(action_, nullptr);
    setHidden(true);
    action();
    return true;
}

// The pointers own nothing: they hold as long as the views do, so look them up again after a
// removal.
OverlayElements OverlayElements::find(UIView& host) {
    OverlayElements e;
    e.dim = element<UIView>(host, OVOverlayTag::dim);
    e.box = element<UIView>(host, OVOverlayTag::box);
    e.spinner = element<UIActivityIndicatorView>(host, OVOverlayTag::spinner);
    e.message = element<UILabel>(host, OVOverlayTag::message);
    e.percentage = element<UILabel>(host, OVOverlayTag::percentage);
    e.checkmark = element<UIImageView>(host, OVOverlayTag::checkmark);
    e.completionText = element<UILabel>(host, OVOverlayTag::completionText);
    e.completionSubText = element<UILabel>(host, OVOverlayTag::completionSubText);
    e.cancel = element<OVOverlayCancelButton>(host, OVOverlayTag::cancel);
    return e;
}

OverlayElements OverlayElements::findOrBuild(UIView& host) {
    // The box alone decides whether an overlay exists.
    if (!host.viewWithTag(OVOverlayTag::box))
        build(host);
    return find(host);
}

void OverlayElements::setAlpha(double alpha) const {
    if (box)
        box->setAlpha(alpha);
    if (dim)
        dim->setAlpha(alpha);
    if (cancel)
        cancel->setAlpha(alpha);
}

void OverlayElements::fitBoxToItsLines() const {
    if (!box || !box->superview())
        return;
    // Picks out the constant height constraint from build(): it starts at the box, concerns height
    // and has no second item. Without it the box is left as it is.
    const auto& held = box->constraints();
    const auto height = std::find_if(held.begin(), held.end(), [&](const ConstraintRef& c) {
        return c->firstItem() == box && c->firstAttribute() == NSLayoutAttribute::height && !c->secondItem();
    });
    if (height == held.end())
        return;
    // The lines hang from the box's top, so their place in it does not depend on its height.
    box->superview()->layoutIfNeeded();
    // Grows to the lowest visible line plus the inset: a line ending at 165 needs 175, while one
    // ending at 120 leaves the box at 140. Hidden lines do not count.
    CGFloat needed = boxHeight;
    for (const UILabel* line : {message, percentage, completionText, completionSubText})
        if (line && !line->isHidden())
            needed = std::max(needed, line->frame().origin.y + line->frame().size.height + textInset);
    (*height)->setConstant(needed);
    // Applies the new height at once, which also moves the cancel button that hangs from the box's
    // foot.
    box->superview()->layoutIfNeeded();
}

void OverlayElements::removeFromHost() const {
    if (box)
        box->removeFromSuperview();
    if (dim)
        dim->removeFromSuperview();
    if (cancel)
        cancel->removeFromSuperview();
}

// The navigation controller's view also takes in its bar. It is used only if already loaded, since
// asking for it would load it.
UIView& overlayHost(UIViewController& controller) {
    if (auto* navigation = controller.navigationController(); navigation && navigation->isViewLoaded()) {
        return navigation->view();
    }
    return controller.view();
}

unsigned beginOverlayRequest(UIView& host) {
    return ++requestsOf(host).request;
}

// Any later beginOverlayRequest() on the same host raises the number, so an older one no longer
// matches.
bool isCurrentOverlayRequest(UIView& host, unsigned request) {
    return requestsOf(host).request == request;
}

} // namespace OVBasePackage
