/*
 * Builds the editor's view tree in code and ties it to its owner. registerIn() hands UINib two
 * functions: build() makes the views without knowing an owner, and connect() later copies the
 * outlets into the editor, attaches the actions and calls its setup(). In between, EditorContent
 * carries the outlets, the drawer constraints and the tap recognisers. The helpers add views at
 * once but only append their constraints to one shared list, which build() activates when the tree
 * is complete. Constraints left off that list start inactive, and the editor switches them on
 * later.
 */
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectViewNib.h"

#include "MasteringFrontEnd/CustomEffect/CustomEffectImages.h"
#include "MasteringFrontEnd/CustomEffect/CustomEffectStyle.h"
#include "MasteringFrontEnd/CustomEffect/NibSupport.h"
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"

#include "MasteringModel/Parameters/MasteringParameters.h"

#include "UIKit/Controllers/UINib.h"
#include "UIKit/Events/UITapGestureRecognizer.h"

using namespace UIKit;

namespace OVBasePackage {

namespace {

// Sizes of the card, in points.
constexpr CGFloat cardInset = 12;
// From the card's right edge the full button row takes 16 + 4 * 64 + 3 * 8 = 296 points.
constexpr CGFloat buttonWidth = 64, buttonHeight = 28, buttonSpacing = 8, topRow = 16;
constexpr CGFloat drawerRowHeight = 30, drawerPadding = 18;
// The drawer's two rows one above the other, or side by side (on a wide editor, where the strips
// keep the height they need to stay apart).
constexpr CGFloat stackedDrawerHeight = 96, sideBySideDrawerHeight = 50;
// The picture covers the top of the card; the panel rises over it when zoomed.
constexpr CGFloat imageShare = 0.30, defaultPanelShare = 0.70, zoomedPanelTop = 56;

// The nib's top-level view, carrying the objects the owner's outlets point to.
class EditorContent : public UIView {
public:
    // The view pointers in here own nothing; the views live as long as the tree under this content
    // holds them.
    OVCustomEffectViewOutlets outlets;
    ConstraintRef drawerOpenConstraint;
    OVCustomEffectView::DrawerArrangements drawerArrangements;
    // Kept here because build() has no owner to attach them to; connect() adds the targets.
    std::shared_ptr<UITapGestureRecognizer> backgroundTap, frequencyLabelTap;
};

// Sets the priority before the constraint is activated and returns the same constraint, so that
// the call can sit inside a push_back.
ConstraintRef withPriority(ConstraintRef constraint, float priority) {
    constraint->priority = priority;
    return constraint;
}

// A fixed dimension held by the parent rather than the view: a view whose own subviews are placed
// against its edges must get its whole frame from above before those are solved.
ConstraintRef fixed(NSLayoutAnchor dimension, UIView& parent, CGFloat points) {
    // The parent's size is multiplied by 0 and the points are added, so a box of 112 is 0 * parent
    // width + 112 and does not change with the parent.
    return dimension.constraintEqualTo(
        dimension.attribute() == NSLayoutAttribute::width ? parent.widthAnchor() : parent.heightAnchor(), 0,
        points);
}

std::shared_ptr<UILabel> label(const UIFont& font, const UIColor& color, NSTextAlignment alignment) {
    auto label = std::make_shared<UILabel>();
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

// The corner radius does not cut off subviews by itself; the card and the panel turn on clipping
// for that.
std::shared_ptr<UIView> roundedBox(const UIColor& fill, const UIColor& border, CGFloat radius) {
    auto box = std::make_shared<UIView>();
    box->setBackgroundColor(fill);
    box->layer().setBorderColor(border);
    box->layer().setBorderWidth(1);
    box->layer().setCornerRadius(radius);
    return box;
}

// One row of the drawer: a caption, a read-out box and a slider. Where the row sits in the drawer
// is up to the arrangement (see buildDrawer).
struct DrawerRow {
    // Borrowed pointers to views that the drawer's tree keeps alive.
    UILabel* caption;
    UIView* box;
    UILabel* value;
    OVScrollViewSlider* slider;
};

// Makes a row and appends the constraints that hold in both arrangements. Still open are the
// caption's leading edge, the box's top and the slider's trailing edge; an arrangement has to
// supply these three, or the row's place is undetermined.
DrawerRow drawerRow(UIView& drawer, const std::string& caption, const UIColor& boxBorder,
                    std::vector<ConstraintRef>& layout) {
    auto* captionLabel = place(drawer, label(UIFont::systemFont(10, UIFont::Weight::semibold),
                                             CustomEffectStyle::secondaryText(), NSTextAlignment::left));
    captionLabel->setText(caption);
    auto* box = place(drawer, roundedBox(CustomEffectStyle::panel(), boxBorder, 6));
    auto* value = place(*box, label(UIFont::monospacedDigitSystemFont(15, UIFont::Weight::semibold),
                                    CustomEffectStyle::text(), NSTextAlignment::center));
    auto* slider = place(drawer, std::make_shared<OVScrollViewSlider>());
    slider->setMinimumTrackTintColor(CustomEffectStyle::accent());
    slider->setMaximumTrackTintColor(CustomEffectStyle::track());

    layout.push_back(captionLabel->widthAnchor().constraintEqualToConstant(40));
    // The caption and the slider centre on the box, so an arrangement that places the box places
    // the whole row vertically.
    layout.push_back(captionLabel->centerYAnchor().constraintEqualTo(box->centerYAnchor()));
    layout.push_back(captionLabel->heightAnchor().constraintEqualToConstant(drawerRowHeight));
    layout.push_back(box->leadingAnchor().constraintEqualTo(captionLabel->trailingAnchor()));
    // The box is sized through the drawer because the value label is pinned to the box's edges;
    // see fixed().
    layout.push_back(fixed(box->widthAnchor(), drawer, 112));
    layout.push_back(fixed(box->heightAnchor(), drawer, drawerRowHeight));
    value->pinEdges(*box);
    layout.push_back(slider->leadingAnchor().constraintEqualTo(box->trailingAnchor(), 18));
    layout.push_back(slider->centerYAnchor().constraintEqualTo(box->centerYAnchor()));
    layout.push_back(slider->heightAnchor().constraintEqualToConstant(drawerRowHeight));
    return {captionLabel, box, value, slider};
}

void buildButtons(EditorContent& content, UIView& card, std::vector<ConstraintRef>& layout) {
    // Gives a button its top edge and its size. The horizontal places follow once all four buttons
    // exist, since they refer to one another.
    const auto button = [&] {
        auto* b = place(card, std::make_shared<UIButton>());
        b->titleLabel().setFont(UIFont::systemFont(13, UIFont::Weight::semibold));
        // A longer translated title shrinks to fit, down to the editor's minimum scale.
        b->titleLabel().adjustsFontSizeToFitWidth = true;
        layout.push_back(b->topAnchor().constraintEqualTo(card.topAnchor(), topRow));
        layout.push_back(b->widthAnchor().constraintEqualToConstant(buttonWidth));
        layout.push_back(b->heightAnchor().constraintEqualToConstant(buttonHeight));
        return b;
    };
    // The order matters for drawing: the load button is added after the zoom button and so covers
    // it when the two share a place.
    content.outlets.resetButton = button();
    content.outlets.zoomButton = button();
    content.outlets.loadButton = button();
    content.outlets.saveButton = button();
    // A row at the top right: zoom, load, save, then reset at the end, where it stays alone when
    // the others are hidden. Without the zoom button, it rests behind the load button.
    layout.push_back(
        content.outlets.resetButton->trailingAnchor().constraintEqualTo(card.trailingAnchor(), -topRow));
    layout.push_back(content.outlets.saveButton->trailingAnchor().constraintEqualTo(
        content.outlets.resetButton->leadingAnchor(), -buttonSpacing));
    layout.push_back(content.outlets.loadButton->trailingAnchor().constraintEqualTo(
        content.outlets.saveButton->leadingAnchor(), -buttonSpacing));
    // Kept as an outlet because applyZoomButtonVisibility() switches it on and off.
    content.outlets.zoomLeadingConstraint = content.outlets.zoomButton->trailingAnchor().constraintEqualTo(
        content.outlets.loadButton->leadingAnchor(), -buttonSpacing);
    layout.push_back(content.outlets.zoomLeadingConstraint);
    // While the constraint above is active, it is required and wins over this low-priority one.
    // Once it is released, this one alone places the zoom button, with its trailing edge on that
    // of the load button, so the title that ends at the zoom button still has a defined end.
    layout.push_back(withPriority(content.outlets.zoomButton->trailingAnchor().constraintEqualTo(
                                      content.outlets.loadButton->trailingAnchor()),
                                  NSLayoutConstraint::defaultLow));
}

// Lays the strips out as a chain: the first starts at the area's leading edge, each later one
// starts where its neighbour ends and has the same width, and the last ends at the trailing edge.
// An area 600 points wide gives six strips of 100.
void buildStrips(EditorContent& content, UIView& area, std::vector<ConstraintRef>& layout) {
    OVCustomEffectViewOutlets& o = content.outlets;
    UIView* previous = nullptr;
    size_t band = 0;
    for (OVSliderView** outlet : {&o.slider1, &o.slider2, &o.slider3, &o.slider4, &o.slider5, &o.slider6}) {
        // Stores the strip in its outlet and in the local pointer at once. The outlets are walked
        // in order, so slider1 gets the gain range of band 0 and slider6 that of band 5.
        OVSliderView* strip = *outlet = place(area, PinnedBaseView::create<OVSliderView>());
        // The gain slider spans the range of the band's gain parameter.
        const auto& gain = MasteringModel::kMasteringParameters[MasteringModel::customGainAddress(band++)];
        strip->slider->setMinimumValue(gain.minimum);
        strip->slider->setMaximumValue(gain.maximum);
        layout.push_back(strip->topAnchor().constraintEqualTo(area.topAnchor()));
        layout.push_back(strip->bottomAnchor().constraintEqualTo(area.bottomAnchor()));
        if (previous) {
            layout.push_back(strip->leadingAnchor().constraintEqualTo(previous->trailingAnchor()));
            layout.push_back(strip->widthAnchor().constraintEqualTo(previous->widthAnchor()));
            // A hairline between neighbouring bands.
            auto* line = place(area, std::make_shared<UIView>());
            line->setBackgroundColor(CustomEffectStyle::panelBorder());
            // The line lies on top of the edges of two strips, so it must let touches through to
            // them.
            line->setUserInteractionEnabled(false);
            layout.push_back(line->centerXAnchor().constraintEqualTo(strip->leadingAnchor()));
            layout.push_back(line->widthAnchor().constraintEqualToConstant(1));
            layout.push_back(line->topAnchor().constraintEqualTo(area.topAnchor(), 16));
            layout.push_back(line->bottomAnchor().constraintEqualTo(area.bottomAnchor(), -16));
        } else {
            layout.push_back(strip->leadingAnchor().constraintEqualTo(area.leadingAnchor()));
        }
        // The next strip is attached to this one.
        previous = strip;
    }
    // Closes the chain. Without it the equal widths would have no size to share.
    layout.push_back(previous->trailingAnchor().constraintEqualTo(area.trailingAnchor()));
}

// Builds the drawer with its two rows and prepares both its open and closed positions and both
// arrangements. Only the closed, stacked form goes on the list to be activated.
void buildDrawer(EditorContent& content, UIView& panel, std::vector<ConstraintRef>& layout) {
    auto* drawer = place(panel, std::make_shared<UIView>());
    drawer->setBackgroundColor(CustomEffectStyle::drawer());
    auto* hairline = place(*drawer, std::make_shared<UIView>());
    hairline->setBackgroundColor(CustomEffectStyle::cardBorder());
    layout.push_back(hairline->topAnchor().constraintEqualTo(drawer->topAnchor()));
    layout.push_back(hairline->leadingAnchor().constraintEqualTo(drawer->leadingAnchor()));
    layout.push_back(hairline->trailingAnchor().constraintEqualTo(drawer->trailingAnchor()));
    layout.push_back(hairline->heightAnchor().constraintEqualToConstant(1));

    layout.push_back(drawer->leadingAnchor().constraintEqualTo(panel.leadingAnchor()));
    layout.push_back(drawer->trailingAnchor().constraintEqualTo(panel.trailingAnchor()));
    // Closed: the drawer hangs just below the panel, which clips it. Open: it rests on the panel's bottom.
    content.outlets.drawerBottomConstraint = drawer->topAnchor().constraintEqualTo(panel.bottomAnchor());
    layout.push_back(content.outlets.drawerBottomConstraint);
    // Left off the list on purpose: it contradicts the closed position, and openDrawer() activates
    // it after releasing that one.
    content.drawerOpenConstraint = drawer->bottomAnchor().constraintEqualTo(panel.bottomAnchor());

    const DrawerRow frequency = drawerRow(*drawer, "FREQ", CustomEffectStyle::accent(), layout);
    const DrawerRow q = drawerRow(*drawer, "Q", CustomEffectStyle::track(), layout);
    // Centres the rows in the drawer. Stacked: (96 - 2 * 30 - 10) / 2 = 13 points above and below
    // the two rows.
    const CGFloat rowGap = 10, stackedTop = (stackedDrawerHeight - 2 * drawerRowHeight - rowGap) / 2;
    // One row high: (50 - 30) / 2 = 10 points above and below.
    const CGFloat sideBySideTop = (sideBySideDrawerHeight - drawerRowHeight) / 2;
    content.drawerArrangements.stacked = {
        fixed(drawer->heightAnchor(), panel, stackedDrawerHeight),
        frequency.caption->leadingAnchor().constraintEqualTo(drawer->leadingAnchor(), drawerPadding),
        frequency.box->topAnchor().constraintEqualTo(drawer->topAnchor(), stackedTop),
        frequency.slider->trailingAnchor().constraintEqualTo(drawer->trailingAnchor(), -drawerPadding),
        q.caption->leadingAnchor().constraintEqualTo(drawer->leadingAnchor(), drawerPadding),
        q.box->topAnchor().constraintEqualTo(frequency.box->bottomAnchor(), rowGap),
        q.slider->trailingAnchor().constraintEqualTo(drawer->trailingAnchor(), -drawerPadding)};
    // Each row takes one half of the drawer. In a drawer 616 points wide the frequency row runs
    // from 18 to 290: the caption takes 40, the box 112, the gap 18, and 102 remain for the
    // slider.
    content.drawerArrangements.sideBySide = {
        fixed(drawer->heightAnchor(), panel, sideBySideDrawerHeight),
        frequency.caption->leadingAnchor().constraintEqualTo(drawer->leadingAnchor(), drawerPadding),
        frequency.box->topAnchor().constraintEqualTo(drawer->topAnchor(), sideBySideTop),
        frequency.slider->trailingAnchor().constraintEqualTo(drawer->centerXAnchor(), -drawerPadding),
        q.caption->leadingAnchor().constraintEqualTo(drawer->centerXAnchor(), drawerPadding),
        q.box->topAnchor().constraintEqualTo(drawer->topAnchor(), sideBySideTop),
        q.slider->trailingAnchor().constraintEqualTo(drawer->trailingAnchor(), -drawerPadding)};
    // The stacked form is the starting state, so the drawer has a height from the first layout on;
    // layoutSubviews() swaps the arrangements when the editor is wide enough.
    for (const auto& constraint : content.drawerArrangements.stacked)
        layout.push_back(constraint);

    // A label ignores touches unless told otherwise. This one fills its box, so a tap anywhere on
    // the read-out counts.
    frequency.value->setUserInteractionEnabled(true);
    content.frequencyLabelTap = std::make_shared<UITapGestureRecognizer>();
    frequency.value->addGestureRecognizer(content.frequencyLabelTap);

    content.outlets.drawer = drawer;
    content.outlets.fqBox = frequency.box;
    content.outlets.frequencyLabel = frequency.value;
    content.outlets.frequencySlider = frequency.slider;
    content.outlets.qLabel = q.value;
    content.outlets.qSlider = q.slider;
}

// Makes the whole tree and returns it as a single top-level object, which connect() takes from the
// front of the list. Views added later lie over earlier ones, hence picture, buttons, title,
// panel.
std::vector<std::shared_ptr<UIView>> build() {
    auto content = std::make_shared<EditorContent>();
    std::vector<ConstraintRef> layout;

    auto* card = place(*content, roundedBox(CustomEffectStyle::card(), CustomEffectStyle::cardBorder(), 16));
    // Keeps the picture within the card's rounded corners.
    card->setClipsToBounds(true);
    card->pinEdges(*content);

    auto* image = place(*card, std::make_shared<UIImageView>(customEffectHeaderImage()));
    image->setContentMode(UIViewContentMode::scaleAspectFill);
    // Filling the frame while keeping its proportions can make the picture larger than the frame,
    // so the excess is cut off.
    image->setClipsToBounds(true);
    layout.push_back(image->topAnchor().constraintEqualTo(card->topAnchor()));
    layout.push_back(image->leadingAnchor().constraintEqualTo(card->leadingAnchor()));
    layout.push_back(image->trailingAnchor().constraintEqualTo(card->trailingAnchor()));
    content->outlets.imageHeight =
        image->heightAnchor().constraintEqualTo(card->heightAnchor(), imageShare, 0);
    layout.push_back(content->outlets.imageHeight);

    // Comes before the title, whose constraints refer to the save and zoom buttons.
    buildButtons(*content, *card, layout);
    auto* title = place(*card, label(UIFont::systemFont(20, UIFont::Weight::semibold),
                                     CustomEffectStyle::text(), NSTextAlignment::left));
    layout.push_back(title->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 20));
    layout.push_back(title->centerYAnchor().constraintEqualTo(content->outlets.saveButton->centerYAnchor()));
    layout.push_back(title->heightAnchor().constraintEqualToConstant(28));
    layout.push_back(
        title->trailingAnchor().constraintEqualTo(content->outlets.zoomButton->leadingAnchor(), -12));

    auto* panel = place(*card, roundedBox(CustomEffectStyle::panel(), CustomEffectStyle::panelBorder(), 12));
    // Needed to hide the closed drawer, which lies directly below the panel's bottom edge.
    panel->setClipsToBounds(true);
    layout.push_back(panel->leadingAnchor().constraintEqualTo(card->leadingAnchor(), cardInset));
    layout.push_back(panel->trailingAnchor().constraintEqualTo(card->trailingAnchor(), -cardInset));
    layout.push_back(panel->bottomAnchor().constraintEqualTo(card->bottomAnchor(), -cardInset));
    // In a card 500 points high the panel is 350 high and ends at 488, so it starts at 138 and
    // overlaps the picture, which ends at 150, by 12 points.
    content->outlets.defaultHeightConstraint =
        panel->heightAnchor().constraintEqualTo(card->heightAnchor(), defaultPanelShare, 0);
    // Subtracting the bottom inset as well puts the panel's top at 56 whatever the card's height:
    // 500 - 68 = 432 points high, ending at 488. That is 12 points below the buttons, which end at
    // 44. It stays inactive until updateZoomLabel() swaps the two heights.
    content->outlets.zoomedHeightConstraint =
        panel->heightAnchor().constraintEqualTo(card->heightAnchor(), 1, -(zoomedPanelTop + cardInset));
    layout.push_back(content->outlets.defaultHeightConstraint);

    auto* strips = place(*panel, std::make_shared<UIView>());
    buildStrips(*content, *strips, layout);
    // Has to run before the strips get their bottom constraint, which needs the drawer outlet.
    // Added after the strips, the drawer also lies over them.
    buildDrawer(*content, *panel, layout);
    layout.push_back(strips->topAnchor().constraintEqualTo(panel->topAnchor(), 4));
    layout.push_back(strips->leadingAnchor().constraintEqualTo(panel->leadingAnchor(), 4));
    layout.push_back(strips->trailingAnchor().constraintEqualTo(panel->trailingAnchor(), -4));
    // Tied to the drawer rather than the panel, so the strips give up height when the drawer
    // opens, 96 points stacked or 50 side by side, instead of being covered.
    layout.push_back(strips->bottomAnchor().constraintEqualTo(content->outlets.drawer->topAnchor()));

    // Done once all views are in the tree, because a constraint between two views can be activated
    // only when they share an ancestor.
    NSLayoutConstraint::activate(layout);
    content->outlets.customEQBackground = card;
    content->outlets.imageView = image;
    content->outlets.titleLabel = title;
    content->backgroundTap = std::make_shared<UITapGestureRecognizer>();
    // A recogniser on the card also gets touches that land on its subviews, so the editor filters
    // them as its delegate.
    card->addGestureRecognizer(content->backgroundTap);
    return {content};
}

} // namespace

// Ties a freshly built tree to its editor. The casts are to references, so an owner or a first
// object of another type throws std::bad_cast; the list must not be empty.
void OVCustomEffectViewNib::connect(UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
    auto& editor = dynamic_cast<OVCustomEffectView&>(owner);
    auto& content = dynamic_cast<EditorContent&>(*objects.front());
    // Assigns just the outlets part of the editor, which copies all outlets in one step and leaves
    // its other members alone.
    static_cast<OVCustomEffectViewOutlets&>(editor) = content.outlets;
    editor.drawerOpenConstraint_ = content.drawerOpenConstraint;
    editor.drawerArrangements_ = content.drawerArrangements;

    using E = OVCustomEffectView;
    // The actions reach the editor through a weak pointer, which needs shared_from_this(): the
    // editor must already be owned by a shared_ptr.
    editor.resetButton->addTarget(&editor, sendTo(editor, [](E& e) { e.resetTapped(); }),
                                  UIControlEventTouchUpInside);
    editor.zoomButton->addTarget(&editor, sendTo(editor, [](E& e) { e.zoomTapped(); }),
                                 UIControlEventTouchUpInside);
    editor.loadButton->addTarget(&editor, sendTo(editor, [](E& e) { e.loadTapped(); }),
                                 UIControlEventTouchUpInside);
    editor.saveButton->addTarget(&editor, sendTo(editor, [](E& e) { e.saveTapped(); }),
                                 UIControlEventTouchUpInside);
    editor.frequencySlider->addTarget(&editor, sendTo(editor, [](E& e) { e.frequencyChanged(); }),
                                      UIControlEventValueChanged);
    editor.qSlider->addTarget(&editor, sendTo(editor, [](E& e) { e.qChanged(); }),
                              UIControlEventValueChanged);
    content.frequencyLabelTap->addTarget(&editor, sendTo(editor, [](E& e) { e.frequencyLabelTapped(); }));
    content.backgroundTap->addTarget(&editor, sendTo(editor, [](E& e) { e.viewTapped(); }));
    content.backgroundTap->delegate = &editor;
    // The editor compares incoming recognisers with this pointer to know whose touches to filter.
    // It owns nothing; the card has the recogniser.
    editor.backgroundTap_ = content.backgroundTap.get();

    // Last, because setup() uses the buttons, strips, sliders and the zoom constraint copied
    // above.
    editor.setup();
}

// Only stores the two functions under the nib's name and the bundle's path; no view is made here.
// The editor's constructor calls it, so making another editor registers the same pair again.
void OVCustomEffectViewNib::registerIn(const Foundation::Bundle& bundle) {
    UINib::registerNib("OVCustomEffectView", bundle.resourcePath().string(), build, connect);
}

} // namespace OVBasePackage
