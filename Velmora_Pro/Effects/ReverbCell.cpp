#include "Velmora_Pro/Effects/ReverbCell.h"

#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {
// Half the gap between two cards.
constexpr CGFloat cardGap = 6;
} // namespace

ReverbCell::ReverbCell() : UICollectionViewCell(reuseIdentifier), plate_(std::make_shared<UIView>()) {
    plate_->setBackgroundColor(OVPresetSceneStyle::rowColor());
    plate_->layer().setCornerRadius(10);
    plate_->layer().setBorderWidth(1);
    plate_->layer().setBorderColor(OVPresetSceneStyle::accentColor().withAlphaComponent(0.6));
    addSubview(plate_);
    nameLabel = OVPresetSceneStyle::makeLabel(18, UIFont::Weight::bold, OVPresetSceneStyle::textColor());
    nameLabel->setTextAlignment(NSTextAlignment::center);
    nameLabel->setNumberOfLines(2);
    nameLabel->adjustsFontSizeToFitWidth = true;
    plate_->addSubview(nameLabel);
}

void ReverbCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    const CGSize size = bounds().size;
    plate_->setFrame({cardGap, 0, std::max<CGFloat>(0, size.width - 2 * cardGap), size.height});
    nameLabel->setFrame({8, 0, std::max<CGFloat>(0, size.width - 2 * cardGap - 16), size.height});
}

} // namespace VelmoraPro
