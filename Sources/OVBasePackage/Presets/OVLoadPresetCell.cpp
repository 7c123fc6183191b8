#include "OVBasePackage/Presets/OVLoadPresetCell.h"

#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"

using namespace UIKit;

namespace OVBasePackage {

OVLoadPresetCell::OVLoadPresetCell(std::string reuseIdentifier)
    : UITableViewCell(std::move(reuseIdentifier)),
      titleLabel(OVPresetSceneStyle::makeLabel(16, UIFont::Weight::medium, OVPresetSceneStyle::textColor())),
      chevron_(OVPresetSceneStyle::makeLabel(18, UIFont::Weight::semibold,
                                             OVPresetSceneStyle::secondaryTextColor())) {
    setBackgroundColor(OVPresetSceneStyle::cardColor());
    contentView().setBackgroundColor(OVPresetSceneStyle::cardColor());
    selectedBackgroundView().setBackgroundColor(OVPresetSceneStyle::rowColor());
    chevron_->setText("›");
    contentView().addSubview(titleLabel);
    contentView().addSubview(chevron_);
}

void OVLoadPresetCell::prepareForReuse() {
    UITableViewCell::prepareForReuse();
    titleLabel->setText("");
}

void OVLoadPresetCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView().bounds();
    titleLabel->setFrame({20, 0, std::max<CGFloat>(0, b.width() - 56), b.height()});
    chevron_->setFrame({b.width() - 30, 0, 14, b.height()});
}

} // namespace OVBasePackage
