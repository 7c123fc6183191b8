#pragma once

#include "UIKit/Lists/UICollectionView.h"

#include <memory>

namespace UIKit {
class UILabel;
}

namespace VelmoraPro {

// One card of the reverb preset carousel: the preset's name on a rounded plate, a little apart from
// its neighbours.
class ReverbCell : public UIKit::UICollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "cell";

    ReverbCell();

    // Outlet.
    std::shared_ptr<UIKit::UILabel> nameLabel;

    void layoutSubviews() override;

private:
    std::shared_ptr<UIKit::UIView> plate_;
};

} // namespace VelmoraPro
