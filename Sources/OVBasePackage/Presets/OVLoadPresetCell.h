#pragma once

#include "UIKit/Lists/UITableViewCell.h"

#include <functional>
#include <memory>

namespace UIKit {
class UIButton;
class UILabel;
} // namespace UIKit

namespace OVBasePackage {

// A row of the preset list: the preset's name, and at its end the buttons that rename and delete
// that preset. A click elsewhere on the row chooses the preset.
class OVLoadPresetCell : public UIKit::UITableViewCell {
public:
    static constexpr const char* reuseIdentifier = "loadPresetCell";

    explicit OVLoadPresetCell(std::string reuseIdentifier = OVLoadPresetCell::reuseIdentifier);

    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UIButton> renameButton;
    std::shared_ptr<UIKit::UIButton> deleteButton;
    // What the buttons do for the preset the row shows; the list sets them with the row.
    std::function<void()> renameTapped = [] {};
    std::function<void()> deleteTapped = [] {};

    void prepareForReuse() override;
    void layoutSubviews() override;
};

} // namespace OVBasePackage
