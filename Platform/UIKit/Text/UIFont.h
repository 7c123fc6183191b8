#pragma once

#include "UIKit/Views/Geometry.h"

#include <optional>
#include <string>

namespace UIKit {

// A font as screens ask for it: the system font at a size and weight, or a named face such as
// "AvenirNext-DemiBold", mapped to an installed family (falling back to the system family).
class UIFont {
public:
    // Weights on the toolkit's scale, -1 (thinnest) to 1 (heaviest).
    struct Weight {
        static constexpr double ultraLight = -0.8, thin = -0.6, light = -0.4, regular = 0, medium = 0.23,
                                semibold = 0.3, bold = 0.4, heavy = 0.56, black = 0.62;
    };

    static UIFont systemFont(CGFloat size, double weight = Weight::regular);
    static UIFont boldSystemFont(CGFloat size) { return systemFont(size, Weight::bold); }
    static UIFont italicSystemFont(CGFloat size);
    static UIFont monospacedDigitSystemFont(CGFloat size, double weight = Weight::regular);
    // Unknown names still give a font: the system family, its weight read from the name's suffix.
    static std::optional<UIFont> named(const std::string& name, CGFloat size);
    static UIFont namedOrSystem(const std::string& name, CGFloat size);
    static CGFloat systemFontSize() { return 17; }
    static CGFloat labelFontSize() { return 17; }

    UIFont withSize(CGFloat size) const;

    const std::string& fontName() const { return name_; }
    const std::string& familyName() const { return family_; }
    CGFloat pointSize() const { return size_; }
    // CSS-style numeric weight of the installed face used (100 … 900).
    int cssWeight() const { return cssWeight_; }
    bool isItalic() const { return italic_; }
    bool isMonospacedDigits() const { return monospacedDigits_; }

    // Metrics of the installed face, in points.
    CGFloat ascender() const;
    CGFloat descender() const; // negative, below the baseline
    CGFloat lineHeight() const;
    CGFloat capHeight() const;

    bool operator==(const UIFont&) const = default;

private:
    UIFont() = default;
    std::string name_;
    std::string family_;
    CGFloat size_ = 17;
    int cssWeight_ = 400;
    bool italic_ = false;
    bool monospacedDigits_ = false;
};

} // namespace UIKit
