#include "UIKit/Text/UIFont.h"

#include <array>
#include <string_view>

namespace UIKit {

namespace {
// Both the system font and the named faces screens use are drawn with one installed humanist family;
// the drawing code falls back to a general sans family when it is missing.
constexpr const char* kSystemFamily = "Cantarell";
using Weight = UIFont::Weight;

int cssWeightFor(double weight) {
    if (weight <= Weight::ultraLight + 0.05)
        return 200;
    if (weight < Weight::regular)
        return 300;
    if (weight < Weight::semibold)
        return 400;
    if (weight < Weight::heavy)
        return 700;
    return 800;
}

struct NamedFace {
    std::string_view suffix;
    int cssWeight;
    bool italic;
};

// Suffixes of face names and the weight of the installed face that stands in for them.
constexpr std::array<NamedFace, 12> kFaces{{{"UltraLightItalic", 300, true},
                                            {"UltraLight", 300, false},
                                            {"Italic", 400, true},
                                            {"Regular", 400, false},
                                            {"MediumItalic", 400, true},
                                            {"Medium", 400, false},
                                            {"DemiBoldItalic", 700, true},
                                            {"DemiBold", 700, false},
                                            {"BoldItalic", 700, true},
                                            {"Bold", 700, false},
                                            {"HeavyItalic", 800, true},
                                            {"Heavy", 800, false}}};

// Families whose faces map to the installed family.
constexpr std::array<std::string_view, 4> kKnownFamilies{"AvenirNext", "Avenir", "HelveticaNeue",
                                                         "Helvetica"};
} // namespace

UIFont UIFont::systemFont(CGFloat size, double weight) {
    UIFont font;
    font.name_ = ".SFUI";
    font.family_ = kSystemFamily;
    font.size_ = size;
    font.cssWeight_ = cssWeightFor(weight);
    return font;
}

UIFont UIFont::italicSystemFont(CGFloat size) {
    UIFont font = systemFont(size);
    font.italic_ = true;
    return font;
}

UIFont UIFont::monospacedDigitSystemFont(CGFloat size, double weight) {
    UIFont font = systemFont(size, weight);
    font.monospacedDigits_ = true;
    return font;
}

std::optional<UIFont> UIFont::named(const std::string& name, CGFloat size) {
    const auto dash = name.find('-');
    const std::string_view family = std::string_view(name).substr(0, dash);
    const std::string_view suffix =
        dash == std::string::npos ? "Regular" : std::string_view(name).substr(dash + 1);
    bool known = false;
    for (auto f : kKnownFamilies) {
        known = known || f == family;
    }
    if (!known) {
        return std::nullopt;
    }
    for (const auto& face : kFaces) {
        if (face.suffix == suffix) {
            UIFont font = systemFont(size);
            font.name_ = name;
            font.cssWeight_ = face.cssWeight;
            font.italic_ = face.italic;
            return font;
        }
    }
    return std::nullopt;
}

UIFont UIFont::namedOrSystem(const std::string& name, CGFloat size) {
    if (auto font = named(name, size)) {
        return *font;
    }
    UIFont font = systemFont(size);
    for (const auto& face : kFaces) {
        if (name.size() > face.suffix.size() && name.ends_with(face.suffix)) {
            font.cssWeight_ = face.cssWeight;
            font.italic_ = face.italic;
            break;
        }
    }
    return font;
}

UIFont UIFont::withSize(CGFloat size) const {
    UIFont font = *this;
    font.size_ = size;
    return font;
}

} // namespace UIKit
