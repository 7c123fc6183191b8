#include "OVBasePackage/Import/OVImportCell.h"

#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage {
namespace {
constexpr CGFloat iconBox = 30;
} // namespace

OVImportCell::OVImportCell(std::string reuseIdentifier)
    : UITableViewCell(std::move(reuseIdentifier)),
      titleLabel(OVPresetSceneStyle::makeLabel(16, UIFont::Weight::medium, OVPresetSceneStyle::textColor())),
      iconView(std::make_shared<UIImageView>()),
      chevron_(OVPresetSceneStyle::makeLabel(18, UIFont::Weight::semibold,
                                             OVPresetSceneStyle::secondaryTextColor())) {
    setBackgroundColor(OVPresetSceneStyle::cardColor());
    contentView().setBackgroundColor(OVPresetSceneStyle::cardColor());
    selectedBackgroundView().setBackgroundColor(OVPresetSceneStyle::rowColor());
    iconView->setContentMode(UIViewContentMode::scaleAspectFit);
    iconView->setTintColor(UIColor::whiteColor());
    chevron_->setText("›");
    contentView().addSubview(iconView);
    contentView().addSubview(titleLabel);
    contentView().addSubview(chevron_);
}

void OVImportCell::prepareForReuse() {
    UITableViewCell::prepareForReuse();
    titleLabel->setText("");
    iconView->setImage(UIImage());
}

void OVImportCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView().bounds();
    iconView->setFrame({20, (b.height() - iconBox) / 2, iconBox, iconBox});
    titleLabel->setFrame({66, 0, std::max<CGFloat>(0, b.width() - 66 - 36), b.height()});
    chevron_->setFrame({b.width() - 30, 0, 14, b.height()});
}

} // namespace OVBasePackage
