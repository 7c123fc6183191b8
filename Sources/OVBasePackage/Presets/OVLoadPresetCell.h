#pragma once

#include "UIKit/UITableViewCell.h"

#include <memory>

namespace UIKit {
class UILabel;
}

namespace OVBasePackage {

// A row of the preset list: the preset's name.
class OVLoadPresetCell : public UIKit::UITableViewCell {
public:
    static constexpr const char* reuseIdentifier = "loadPresetCell";

    explicit OVLoadPresetCell(std::string reuseIdentifier = OVLoadPresetCell::reuseIdentifier);

    std::shared_ptr<UIKit::UILabel> titleLabel;

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<UIKit::UILabel> chevron_;
};

} // namespace OVBasePackage
