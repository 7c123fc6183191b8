#pragma once

#include "UIKit/Controls/UITextField.h"

namespace OVBasePackage {

// A text field whose text, placeholder and editing area keep 10 pt from its sides.
class UIPaddedTextField : public UIKit::UITextField {
public:
    using UITextField::UITextField;

    static constexpr UIKit::UIEdgeInsets padding{0, 10, 0, 10};

    UIKit::CGRect textRectForBounds(const UIKit::CGRect& bounds) const override;
    UIKit::CGRect placeholderRectForBounds(const UIKit::CGRect& bounds) const override;
    UIKit::CGRect editingRectForBounds(const UIKit::CGRect& bounds) const override;
};

} // namespace OVBasePackage
