#pragma once

#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Text/UIFont.h"

#include <optional>
#include <string>
#include <vector>

namespace UIKit {

enum class NSTextAlignment { left, center, right, justified, natural };
enum class NSLineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle
};

// Text (UTF-8) in runs that may override the font and colour of the paragraph they sit in.
class NSAttributedString {
public:
    struct Run {
        std::string text;
        std::optional<UIFont> font;
        std::optional<UIColor> foregroundColor;
        double kern = 0;
        bool operator==(const Run&) const = default;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(std::string text) { runs_.push_back({std::move(text), {}, {}, 0}); }
    NSAttributedString(std::string text, std::optional<UIFont> font, std::optional<UIColor> color) {
        runs_.push_back({std::move(text), std::move(font), std::move(color), 0});
    }

    void append(Run run) { runs_.push_back(std::move(run)); }
    void append(const NSAttributedString& other) {
        runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
    }
    const std::vector<Run>& runs() const { return runs_; }
    std::string string() const {
        std::string s;
        for (const auto& r : runs_)
            s += r.text;
        return s;
    }
    bool empty() const { return string().empty(); }
    bool operator==(const NSAttributedString&) const = default;

private:
    std::vector<Run> runs_;
};

// How a block of text is set: defaults for the runs, and the paragraph's shape.
struct TextStyle {
    UIFont font = UIFont::systemFont(17);
    UIColor color = UIColor::labelColor();
    NSTextAlignment alignment = NSTextAlignment::natural;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byTruncatingTail;
    int numberOfLines = 1; // 0: as many as needed
};

// Size the text takes when set in at most `maxWidth` points (unbounded when <= 0).
CGSize measureText(const NSAttributedString& text, const TextStyle& style, CGFloat maxWidth = 0);
// Whether the text, set on one line, fits in `width` points.
bool textFitsWidth(const NSAttributedString& text, const TextStyle& style, CGFloat width);

} // namespace UIKit
