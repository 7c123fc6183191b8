/*
 * Declares a button whose look is stored in tables keyed by control state and shown through a
 * label and an image view it owns. The setters fill the normal entry unless told otherwise, the
 * queries by state fall back to it, and the current title and image are those queries asked with
 * the state of the moment.
 */
#pragma once

#include "UIKit/Controls/UIControl.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <map>

namespace UIKit {

// A system button takes its title colour from the tint and fades when pressed; a custom one has a
// white title until a colour is set.
enum class UIButtonType { custom, system };

// A push button: title, title colour, image and background image per control state; the image sits
// left of the title, the pair centred in the content area.
class UIButton : public UIControl {
public:
    explicit UIButton(UIButtonType type = UIButtonType::custom);
    static std::shared_ptr<UIButton> systemButton() {
        return std::make_shared<UIButton>(UIButtonType::system);
    }

    UIButtonType buttonType() const { return type_; }
    void setTitle(const std::string& title, std::uint32_t state = UIControlStateNormal);
    void setTitleColor(const UIColor& color, std::uint32_t state = UIControlStateNormal);
    void setImage(const UIImage& image, std::uint32_t state = UIControlStateNormal);
    void setBackgroundImage(const UIImage& image, std::uint32_t state = UIControlStateNormal);
    std::optional<std::string> titleForState(std::uint32_t state) const;
    std::optional<UIColor> titleColorForState(std::uint32_t state) const;
    UIImage imageForState(std::uint32_t state) const;
    UIImage backgroundImageForState(std::uint32_t state) const;
    std::string currentTitle() const { return titleForState(state()).value_or(""); }
    UIImage currentImage() const { return imageForState(state()); }

    // Suited to fonts and alignment. Text, colour and image are overwritten by the next refresh(),
    // so they must go through the setters.
    UILabel& titleLabel() const { return *titleLabel_; }
    UIImageView& imageView() const { return *imageView_; }
    // Part of the intrinsic size, unlike the two insets below, which only adjust the frames during
    // layout.
    UIEdgeInsets contentEdgeInsets;
    UIEdgeInsets titleEdgeInsets;
    UIEdgeInsets imageEdgeInsets;
    // Spacing between image and title when both are shown.
    CGFloat imageTitlePadding = 4;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    CGSize intrinsicContentSize() const override;
    void draw(const CGRect& rect) override;
    // A system button's title colour is resolved from the tint in refresh(), so it would go stale
    // without this.
    void tintColorDidChange() override { refresh(); }

private:
    template <typename T>
    static std::optional<T> lookup(const std::map<std::uint32_t, T>& table, std::uint32_t state);
    void refresh();
    UIButtonType type_;
    std::map<std::uint32_t, std::string> titles_;
    std::map<std::uint32_t, UIColor> titleColors_;
    std::map<std::uint32_t, UIImage> images_;
    std::map<std::uint32_t, UIImage> backgroundImages_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
};

} // namespace UIKit
