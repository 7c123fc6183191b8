#pragma once

#include "UIKit/Lists/UITableViewCell.h"

#include <functional>
#include <memory>

namespace UIKit {
class UIButton;
class UIImageView;
class UILabel;
} // namespace UIKit

// The three kinds of rows of the side menu.
namespace OVBasePackage {

// A titled row with an optional separator line under it.
class OVActionMenuCell : public UIKit::UITableViewCell {
public:
    OVActionMenuCell();
    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UIView> lineView;
    bool showLine = true;

    void setShowLine(bool show);
    void setSelected(bool selected, bool animated) override;
    void prepareForReuse() override;
    void layoutSubviews() override;
};

// One of the maker's applications: its icon, name and pitch.
class OVAppMenuCell : public UIKit::UITableViewCell {
public:
    OVAppMenuCell();
    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UILabel> subtitleLabel;
    std::shared_ptr<UIKit::UIImageView> iconView;

    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;
};

// Six buttons, one per social network, each calling its handler.
class OVSocialMenuCell : public UIKit::UITableViewCell {
public:
    OVSocialMenuCell();
    std::shared_ptr<UIKit::UIButton> twitterButton;
    std::shared_ptr<UIKit::UIButton> facebookButton;
    std::shared_ptr<UIKit::UIButton> instagramButton;
    std::shared_ptr<UIKit::UIButton> tiktokButton;
    std::shared_ptr<UIKit::UIButton> youtubeButton;
    std::shared_ptr<UIKit::UIButton> blueSkyButton;

    std::function<void()> twitterHandler = [] {};
    std::function<void()> facebookHandler = [] {};
    std::function<void()> blueSkyHandler = [] {};
    std::function<void()> instagramHandler = [] {};
    std::function<void()> tiktokHandler = [] {};
    std::function<void()> youtubeHandler = [] {};

    void twitterClicked() { twitterHandler(); }
    void facebookClicked() { facebookHandler(); }
    void instagramClicked() { instagramHandler(); }
    void tiktokClicked() { tiktokHandler(); }
    void youtubeClicked() { youtubeHandler(); }
    void blueSkyClicked() { blueSkyHandler(); }

    // The pictures of the buttons, in the order above, in the package's resource bundle.
    static constexpr const char* imageNames[6] = {"menu.social.twitter",   "menu.social.facebook",
                                                  "menu.social.instagram", "menu.social.tiktok",
                                                  "menu.social.youtube",   "menu.social.bluesky"};

    void layoutSubviews() override;
};

} // namespace OVBasePackage
