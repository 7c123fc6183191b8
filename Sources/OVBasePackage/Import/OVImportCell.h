#pragma once

#include "UIKit/Lists/UITableViewCell.h"

#include <memory>
#include <string>

namespace UIKit {
class UIImageView;
class UILabel;
} // namespace UIKit

namespace OVBasePackage {

// A row of the import screen: the source's icon and its title.
class OVImportCell : public UIKit::UITableViewCell {
public:
    static constexpr const char* reuseIdentifier = "importCell";

    explicit OVImportCell(std::string reuseIdentifier = OVImportCell::reuseIdentifier);

    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UIImageView> iconView;

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<UIKit::UILabel> chevron_;
};

} // namespace OVBasePackage
