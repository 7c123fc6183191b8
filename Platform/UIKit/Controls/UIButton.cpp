/*
 * Turns tables of titles, colours and images per state into what one label and one image view
 * show. Setters and state changes end in refresh(), which resolves the entries for the current
 * state and hands them to the two subviews. layoutSubviews() then places them, and draw() paints
 * the background image behind. intrinsicContentSize() and layoutSubviews() add up image, padding
 * and title in the same way, so their arithmetic must stay in step.
 */
#include "UIKit/Controls/UIButton.h"

#include <algorithm>

namespace UIKit {

UIButton::UIButton(UIButtonType type)
    : type_(type), titleLabel_(std::make_shared<UILabel>()), imageView_(std::make_shared<UIImageView>()) {
    titleLabel_->setFont(
        UIFont::systemFont(type == UIButtonType::system ? 15 : 18,
                           type == UIButtonType::system ? UIFont::Weight::medium : UIFont::Weight::regular));
    titleLabel_->setTextAlignment(NSTextAlignment::center);
    imageView_->setContentMode(UIViewContentMode::center);
    addSubview(imageView_);
    addSubview(titleLabel_);
    // Last, because it writes to both subviews and reads type_.
    refresh();
}

// An exact match wins over the fallbacks. For highlighted plus selected, with entries only for
// selected and normal, the highlighted part finds nothing and the selected entry is returned. The
// result is empty when there is no normal entry either.
template <typename T>
std::optional<T> UIButton::lookup(const std::map<std::uint32_t, T>& table, std::uint32_t state) {
    if (auto it = table.find(state); it != table.end())
        return it->second;
    // Combined states fall back to their parts, then to normal.
    for (std::uint32_t part : {UIControlStateDisabled, UIControlStateHighlighted, UIControlStateSelected}) {
        if (state & part) {
            if (auto it = table.find(part); it != table.end())
                return it->second;
        }
    }
    if (auto it = table.find(UIControlStateNormal); it != table.end())
        return it->second;
    return std::nullopt;
}

void UIButton::setTitle(const std::string& title, std::uint32_t state) {
    titles_[state] = title;
    refresh();
}
void UIButton::setTitleColor(const UIColor& color, std::uint32_t state) {
    titleColors_[state] = color;
    refresh();
}
// An empty image is still an entry: it shows no image in that state instead of falling back to the
// normal one.
void UIButton::setImage(const UIImage& image, std::uint32_t state) {
    images_[state] = image;
    refresh();
}
void UIButton::setBackgroundImage(const UIImage& image, std::uint32_t state) {
    backgroundImages_[state] = image;
    refresh();
}

std::optional<std::string> UIButton::titleForState(std::uint32_t state) const {
    return lookup(titles_, state);
}
std::optional<UIColor> UIButton::titleColorForState(std::uint32_t state) const {
    return lookup(titleColors_, state);
}
UIImage UIButton::imageForState(std::uint32_t state) const {
    return lookup(images_, state).value_or(UIImage{});
}
UIImage UIButton::backgroundImageForState(std::uint32_t state) const {
    return lookup(backgroundImages_, state).value_or(UIImage{});
}

// The base class changes the flag first, since refresh() reads it through state().
void UIButton::setEnabled(bool enabled) {
    UIControl::setEnabled(enabled);
    refresh();
}
void UIButton::setSelected(bool selected) {
    UIControl::setSelected(selected);
    refresh();
}
void UIButton::setHighlighted(bool highlighted) {
    UIControl::setHighlighted(highlighted);
    refresh();
}

void UIButton::refresh() {
    const std::uint32_t s = state();
    titleLabel_->setText(currentTitle());
    UIColor color = type_ == UIButtonType::system ? tintColor() : UIColor::whiteColor();
    if (auto explicitColor = titleColorForState(s))
        color = *explicitColor;
    // Tests for an entry of exactly this state, not a fallback: a colour set only for normal still
    // fades when pressed, while one set for highlighted is shown as given. Disabled is checked
    // second, so grey wins when both bits are set.
    if (type_ == UIButtonType::system && !titleColors_.count(s)) {
        if (s & UIControlStateHighlighted)
            color = color.withAlphaComponent(0.2);
        if (s & UIControlStateDisabled)
            color = UIColor::systemGrayColor().withAlphaComponent(0.5);
    }
    titleLabel_->setTextColor(color);
    imageView_->setImage(currentImage());
    if (type_ == UIButtonType::system)
        imageView_->setAlpha(s & UIControlStateHighlighted ? 0.2 : 1.0);
    // The new state's title or image may have another size, so the cached measure cannot stand.
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

// A 60 by 18 title beside a 20 by 20 image gives 84 by 20 with the default padding; a system
// button raises that to 84 by 30, and the content insets are added last.
CGSize UIButton::intrinsicContentSize() const {
    const CGSize title = currentTitle().empty() ? CGSize{} : titleLabel_->intrinsicContentSize();
    const UIImage image = currentImage();
    const CGSize imageSize = image ? image.size() : CGSize{};
    const bool both = title.width > 0 && imageSize.width > 0;
    CGSize content{title.width + imageSize.width + (both ? imageTitlePadding : 0),
                   std::max(title.height, imageSize.height)};
    const UIImage background = backgroundImageForState(state());
    // A resizable background stretches to the bounds, so only a fixed one sets a minimum size.
    if (background && !background.isResizable()) {
        content.width = std::max(content.width, background.size().width);
        content.height = std::max(content.height, background.size().height);
    }
    if (type_ == UIButtonType::system)
        content.height = std::max(content.height, 30.0);
    return {content.width + contentEdgeInsets.left + contentEdgeInsets.right,
            content.height + contentEdgeInsets.top + contentEdgeInsets.bottom};
}

void UIButton::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect content = bounds().inset(contentEdgeInsets);
    const bool hasTitle = !currentTitle().empty();
    const UIImage image = currentImage();
    CGSize title = hasTitle ? titleLabel_->intrinsicContentSize() : CGSize{};
    CGSize imageSize = image ? image.size() : CGSize{};
    const bool both = hasTitle && image;
    // The image keeps its size and the title gives way. With 70 points of content, a 20 point
    // image and 4 of padding, a 60 point title is cut to 46; the outer max stops the width from
    // going negative.
    title.width = std::min(
        title.width, std::max(0.0, content.size.width - imageSize.width - (both ? imageTitlePadding : 0)));
    const CGFloat total = imageSize.width + title.width + (both ? imageTitlePadding : 0);
    CGFloat x = content.midX() - total / 2;
    imageView_->setHidden(!image);
    titleLabel_->setHidden(!hasTitle);
    if (image) {
        imageView_->setFrame(
            CGRect{x, content.midY() - imageSize.height / 2, imageSize.width, imageSize.height}.inset(
                imageEdgeInsets));
        // Advances by the full image width, not the inset one, so imageEdgeInsets never shifts the
        // title.
        x += imageSize.width + (both ? imageTitlePadding : 0);
    }
    if (hasTitle) {
        titleLabel_->setFrame(
            CGRect{x, content.midY() - title.height / 2, title.width, title.height}.inset(titleEdgeInsets));
    }
}

void UIButton::draw(const CGRect&) {
    const UIImage background = backgroundImageForState(state());
    auto* context = UIGraphicsGetCurrentContext();
    if (background && context)
        context->drawImage(background, bounds());
}

} // namespace UIKit
