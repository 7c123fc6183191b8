/*
 * Builds the preset card's views in code and registers them as a nib. buildCard makes the views
 * with their tags and constraint identifiers, and connectCard uses those same tags and identifiers
 * to fill the card's outlets and attach the taps. From then on CardContent refits the picture at
 * each layout by changing two constraint constants. A tag or identifier changed on one side only
 * leaves an outlet null or the picture unfitted.
 */
#include "MasteringFrontEnd/Cards/EffectViewNib.h"

#include "MasteringFrontEnd/Cards/EffectView.h"

#include "UIKit/Controllers/UINib.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage {

namespace {

// Tags of the nib's outlets inside its content view.
enum Tag { titleTag = 1, pictureTag, stripTag, thumbnail1Tag, thumbnail2Tag, thumbnail3Tag };
constexpr const char* imageHeightIdentifier = "imageHeight";
constexpr const char* imageAspectIdentifier = "imageAspect";

// Fixed heights around the picture: the title above it, the intensity strip below it.
constexpr CGFloat titleTop = 10, titleHeight = 26, pictureTop = 8, pictureCornerRadius = 14;
constexpr CGFloat stripGap = 12, stripHeight = 40, stripWidth = 168, stripBottom = 12;
// The thumbnails' centres lie at -52, 0 and 52 from the strip's middle. The outer ones reach 67
// points out, which leaves 17 to the strip's end at 84.
constexpr CGFloat thumbnailSize = 30, thumbnailSpacing = 52;
constexpr CGFloat sideMargin = 16;
// What the card's height holds besides the picture.
constexpr CGFloat aroundPicture = titleTop + titleHeight + pictureTop + stripGap + stripHeight + stripBottom;

// Gives null when the tag is missing or its view is of another type. The search goes down through
// subviews, so the thumbnails inside the strip are found from the content view.
template <typename View> std::shared_ptr<View> outlet(UIView& content, int tag) {
    UIView* found = content.viewWithTag(tag);
    return found ? std::dynamic_pointer_cast<View>(found->pointer()) : nullptr;
}

// Looks only at constraints held by this one view. The picture's aspect ties two of its own
// anchors and is held by the picture, while its height refers to the content view and is held
// there.
ConstraintRef constraintNamed(UIView& holder, const std::string& identifier) {
    for (const auto& constraint : holder.constraints()) {
        if (constraint->identifier == identifier)
            return constraint;
    }
    return nullptr;
}

// The nib's content. The picture takes the height the title and the strip leave, unless its
// proportions would make it wider than the card; then it is as wide as the card allows, and the
// title, picture and strip stand together in the middle of the card.
class CardContent : public UIView {
public:
    // Not an owner: the content view keeps the picture alive as its subview.
    UIImageView* picture = nullptr;
    ConstraintRef titleTopConstraint;
    ConstraintRef pictureHeightConstraint;

    void layoutSubviews() override {
        const CGSize size = bounds().size;
        const ConstraintRef aspect = picture ? constraintNamed(*picture, imageAspectIdentifier) : nullptr;
        // The multiplier is width over height and divides below, so it has to be positive.
        if (aspect && aspect->multiplier() > 0 && titleTopConstraint && pictureHeightConstraint) {
            // The surroundings take 108 points. A card of 300 by 400 leaves 292 for the height and
            // 268 for the width; at 1.6 the width allows only 167.5, so that becomes the height,
            // and the title moves down to 10 + 62.25 = 72.25. A card of 600 by 300 keeps the full
            // 192 and the title stays at 10.
            const CGFloat tallest = std::max<CGFloat>(0, size.height - aroundPicture);
            const CGFloat widest = std::max<CGFloat>(0, size.width - 2 * sideMargin);
            const CGFloat height = std::min(tallest, widest / aspect->multiplier());
            // The constraint reads content height plus constant, so taking the card's height off
            // leaves exactly the fitted height.
            setConstantIfChanged(*pictureHeightConstraint, height - size.height);
            setConstantIfChanged(*titleTopConstraint, titleTop + (tallest - height) / 2);
        }
        UIView::layoutSubviews();
    }

private:
    // Setting a constant asks for another layout, so an unchanged one is left alone; otherwise
    // each layout pass could call for the next.
    static void setConstantIfChanged(NSLayoutConstraint& constraint, CGFloat constant) {
        if (constraint.constant() != constant)
            constraint.setConstant(constant);
    }
};

std::vector<std::shared_ptr<UIView>> buildCard() {
    // The content view is the only object returned, and connectCard expects it at the front of the
    // list; everything else hangs below it.
    auto content = std::make_shared<CardContent>();

    auto title = std::make_shared<UILabel>();
    title->tag = titleTag;
    title->translatesAutoresizingMaskIntoConstraints = false;
    title->setFont(UIFont::systemFont(20, UIFont::Weight::semibold));
    title->setTextColor(UIColor::whiteColor());
    title->setTextAlignment(NSTextAlignment::center);
    title->adjustsFontSizeToFitWidth = true;
    // A long title shrinks to 12 points at the smallest, 0.6 of 20.
    title->minimumScaleFactor = 0.6;
    content->addSubview(title);

    auto picture = std::make_shared<UIImageView>();
    picture->tag = pictureTag;
    picture->translatesAutoresizingMaskIntoConstraints = false;
    picture->setContentMode(UIViewContentMode::scaleAspectFit);
    picture->setClipsToBounds(true);
    picture->layer().setCornerRadius(pictureCornerRadius);
    picture->layer().setBorderWidth(1);
    picture->layer().setBorderColor(UIColor::white(1, 0.12));
    content->addSubview(picture);

    auto strip = std::make_shared<UIView>();
    strip->tag = stripTag;
    strip->translatesAutoresizingMaskIntoConstraints = false;
    strip->setBackgroundColor(UIColor::white(1, 0.07));
    // Half the height as radius gives the strip fully round ends.
    strip->layer().setCornerRadius(stripHeight / 2);
    strip->layer().setBorderWidth(1);
    strip->layer().setBorderColor(UIColor::white(1, 0.1));
    content->addSubview(strip);

    // The picture's width follows its aspect; its height is fitted by the content's layout.
    auto imageHeight = picture->heightAnchor().constraintEqualTo(content->heightAnchor(), 1, -aroundPicture);
    imageHeight->identifier = imageHeightIdentifier;
    // The ratio 1.6 is a starting value, which updateImageAspect() replaces once the card has a
    // picture.
    auto imageAspect = picture->widthAnchor().constraintEqualTo(picture->heightAnchor(), 1.6, 0);
    imageAspect->identifier = imageAspectIdentifier;
    auto titleTopConstraint = title->topAnchor().constraintEqualTo(content->topAnchor(), titleTop);
    // The layout skips its fitting until these three are set.
    content->picture = picture.get();
    content->titleTopConstraint = titleTopConstraint;
    content->pictureHeightConstraint = imageHeight;
    // The views must already be in the content view here, since a constraint between two views
    // needs a common ancestor when it is activated.
    NSLayoutConstraint::activate({
        titleTopConstraint,
        title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), sideMargin),
        title->trailingAnchor().constraintEqualTo(content->trailingAnchor(), -sideMargin),
        title->heightAnchor().constraintEqualToConstant(titleHeight),
        picture->topAnchor().constraintEqualTo(title->bottomAnchor(), pictureTop),
        picture->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
        imageHeight,
        imageAspect,
        strip->topAnchor().constraintEqualTo(picture->bottomAnchor(), stripGap),
        strip->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
        strip->widthAnchor().constraintEqualToConstant(stripWidth),
        strip->heightAnchor().constraintEqualToConstant(stripHeight),
    });

    // The thumbnails come after the strip's own size, which their places depend on.
    const int thumbnailTags[] = {thumbnail1Tag, thumbnail2Tag, thumbnail3Tag};
    for (int i = 0; i < 3; ++i) {
        auto thumbnail = std::make_shared<UIImageView>();
        thumbnail->tag = thumbnailTags[i];
        thumbnail->translatesAutoresizingMaskIntoConstraints = false;
        thumbnail->setContentMode(UIViewContentMode::scaleAspectFit);
        // Image views ignore touches by default, so the tap recognizers added later would not fire
        // without this.
        thumbnail->setUserInteractionEnabled(true);
        strip->addSubview(thumbnail);
        NSLayoutConstraint::activate({
            thumbnail->widthAnchor().constraintEqualToConstant(thumbnailSize),
            thumbnail->heightAnchor().constraintEqualToConstant(thumbnailSize),
            thumbnail->centerYAnchor().constraintEqualTo(strip->centerYAnchor()),
            thumbnail->centerXAnchor().constraintEqualTo(strip->centerXAnchor(), (i - 1) * thumbnailSpacing),
        });
    }
    return {content};
}

void connectCard(UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
    // An owner of another class is left untouched, while subclasses of EffectView pass the cast
    // and are connected in the same way.
    auto* card = dynamic_cast<EffectView*>(&owner);
    if (!card || objects.empty())
        return;
    UIView& content = *objects.front();
    card->titleLabel = outlet<UILabel>(content, titleTag);
    card->imageView = outlet<UIImageView>(content, pictureTag);
    card->presetContainer = outlet<UIView>(content, stripTag);
    card->preset1Image = outlet<UIImageView>(content, thumbnail1Tag);
    card->preset2Image = outlet<UIImageView>(content, thumbnail2Tag);
    card->preset3Image = outlet<UIImageView>(content, thumbnail3Tag);
    if (card->imageView) {
        // This must be the same constraint the layout looks up, because updateImageAspect() swaps
        // it through this outlet.
        card->imageAspect = constraintNamed(*card->imageView, imageAspectIdentifier);
        card->imageHeight = constraintNamed(content, imageHeightIdentifier);
    }
    // The thumbnails' tap actions; the recognizers live inside the card, so the card outlives them.
    using Action = void (EffectView::*)(UIGestureRecognizer&);
    // The table points at the card's own outlets, filled just above, so a thumbnail that was not
    // found is null here and is skipped.
    const std::pair<const std::shared_ptr<UIImageView>*, Action> actions[] = {
        {&card->preset1Image, &EffectView::preset1Tapped},
        {&card->preset2Image, &EffectView::preset2Tapped},
        {&card->preset3Image, &EffectView::preset3Tapped},
    };
    for (const auto& [thumbnail, action] : actions) {
        if (!*thumbnail)
            continue;
        (*thumbnail)
            ->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
                [card, action = action](UIGestureRecognizer& sender) { (card->*action)(sender); }));
    }
}

} // namespace

void registerEffectCardNib(const std::string& name, const std::string& bundlePath) {
    // Passes the two functions, not finished views. They belong together: connectCard can read
    // only what buildCard has tagged.
    UINib::registerNib(name, bundlePath, buildCard, connectCard);
}

} // namespace OVBasePackage
