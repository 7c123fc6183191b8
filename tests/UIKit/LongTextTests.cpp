#include "UIKitTesting.h"

#include "UIKit/Lists/UIScrollView.h"
#include "UIKit/Views/UILabel.h"

#include <string>
#include <vector>

using namespace UIKit;

using LongText = UIKitTest;

namespace {

std::string words(size_t count, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += (i % 7 == 0 ? "mastering" : i % 3 ? "the" : "loudness") + std::to_string(i % 97) + separator;
    return text;
}

} // namespace

// A text set in blocks takes the lines it takes set whole: the blocks follow each other, each is a few
// thousand bytes at most, and together they are as tall as the whole text (each block rounds its height
// up).
TEST_F(LongText, BlocksOfATextTakeTheLinesOfTheWhole) {
    TextStyle style;
    style.font = UIFont::systemFont(15);
    style.numberOfLines = 0;
    style.lineBreakMode = NSLineBreakMode::byWordWrapping;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"one long paragraph", words(6000, " ")},
        {"short lines", words(6000, "\n")},
        {"paragraphs and empty lines",
         words(300, " ") + "\n\n" + words(2000, " ") + "\n" + words(40, "\n\n")},
        {"a word longer than a line", std::string(9000, 'x') + " and after it " + words(900, " ")},
        {"a last line break", words(1200, " ") + "\n"},
        {"accents", words(500, " é ") + "\u00e9\u00e8\u4e2d\u6587 \U0001F3B5"},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        const NSAttributedString attributed(text);
        const auto blocks = textBlocks(attributed, style, 300);
        ASSERT_GT(blocks.size(), 1u);
        CGFloat top = 0;
        size_t end = 0;
        for (const auto& block : blocks) {
            EXPECT_EQ(block.frame.minY(), top);
            EXPECT_GE(block.start, end);
            EXPECT_LE(block.start, end + 1) << "only a line break lies between two blocks";
            EXPECT_LE(block.length, 4096u);
            top = block.frame.maxY();
            end = block.start + block.length;
        }
        EXPECT_EQ(end, text.size());
        const CGFloat whole = measureText(attributed, style, 300).height;
        EXPECT_GE(top, whole);
        EXPECT_LE(top, whole + blocks.size());
    }
}

// A label inside a scroll view that clips it counts, for what it covers, no more than the scroll view:
// a fade of the screen around a long text draws the part shown, not the whole text.
TEST_F(LongText, AClippingViewCoversNoMoreThanItsBounds) {
    auto scroll = make<UIScrollView>(CGRect{10, 10, 300, 200});
    auto label = make<UILabel>(CGRect{0, 0, 280, 2e6});
    scroll->addSubview(label);
    root->addSubview(scroll);
    EXPECT_EQ(scroll->layer().subtreeBounds(), scroll->layer().bounds());
    EXPECT_EQ(root->layer().subtreeBounds(), root->layer().bounds());
}
