#pragma once

#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Text/UIFont.h"

#include <algorithm>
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
    bool empty() const {
        return std::all_of(runs_.begin(), runs_.end(), [](const Run& run) { return run.text.empty(); });
    }
    // The `length` bytes from byte `start` of string(), in the runs they come from.
    NSAttributedString substring(size_t start, size_t length) const {
        NSAttributedString part;
        size_t runStart = 0;
        for (const auto& run : runs_) {
            const size_t from = std::max(start, runStart),
                         to = std::min(start + length, runStart + run.text.size());
            if (from < to)
                part.append(
                    {run.text.substr(from - runStart, to - from), run.font, run.foregroundColor, run.kern});
            runStart += run.text.size();
        }
        return part;
    }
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

// A part of a text in as many lines as needed that, laid out alone, takes the same lines as it does
// within the whole: `length` bytes from byte `start` of the text's string, set in `frame` (its top and
// height, the width it was laid out in).
struct TextBlock {
    size_t start = 0;
    size_t length = 0;
    CGRect frame;
};
// The text set in `width` points (unbounded when <= 0) and as many lines as needed, cut into blocks
// of at most a few thousand characters each, top to bottom. Drawing a part of a long text then lays
// out only the blocks in that part, and no measure ever lays out more than a block at a time.
std::vector<TextBlock> textBlocks(const NSAttributedString& text, const TextStyle& style, CGFloat width);

} // namespace UIKit
