#include "UIKit/Qt/QtBridge.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace UIKit {

namespace {

constexpr qreal kUnbounded = 1e6;

struct SetText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QFont baseFont;
};

SetText prepare(const NSAttributedString& text, const TextStyle& style, const UITraitCollection& traits) {
    SetText out;
    out.baseFont = QtBridge::font(style.font);
    for (const auto& run : text.runs()) {
        const QString part = QtBridge::string(run.text);
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(out.text.size());
        range.length = static_cast<int>(part.size());
        range.format.setFont(QtBridge::font(run.font.value_or(style.font)));
        range.format.setForeground(QtBridge::brush(run.foregroundColor.value_or(style.color), traits));
        if (run.kern != 0) {
            range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            range.format.setFontLetterSpacing(run.kern);
        }
        out.formats.push_back(range);
        out.text += part;
    }
    out.text.replace(QChar('\n'), QChar::LineSeparator);
    return out;
}

Qt::Alignment alignment(NSTextAlignment a) {
    switch (a) {
    case NSTextAlignment::center:
        return Qt::AlignHCenter;
    case NSTextAlignment::right:
        return Qt::AlignRight;
    case NSTextAlignment::justified:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

struct Laid {
    int lineCount = 0;
    CGSize size;
    // A last line that did not fit: the elided text, where it starts and its font and colour.
    bool truncated = false;
    QString elided;
    qreal elidedY = 0;
    int elidedStart = 0;
};

QTextOption textOption(const TextStyle& style) {
    QTextOption option(alignment(style.alignment));
    const bool wraps = style.numberOfLines != 1 || style.lineBreakMode == NSLineBreakMode::byWordWrapping ||
                       style.lineBreakMode == NSLineBreakMode::byCharWrapping;
    option.setWrapMode(!wraps || style.numberOfLines == 1 ? QTextOption::NoWrap
                       : style.lineBreakMode == NSLineBreakMode::byCharWrapping
                           ? QTextOption::WrapAnywhere
                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

Laid lay(QTextLayout& layout, const SetText& set, const TextStyle& style, qreal width) {
    layout.setTextOption(textOption(style));
    layout.setFormats(set.formats);
    Laid laid;
    qreal y = 0, widest = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        const bool lastAllowed = style.numberOfLines > 0 && laid.lineCount + 1 == style.numberOfLines;
        const bool overflows =
            line.textStart() + line.textLength() < set.text.size() || line.naturalTextWidth() > width + 0.01;
        const bool truncating = style.lineBreakMode == NSLineBreakMode::byTruncatingTail ||
                                style.lineBreakMode == NSLineBreakMode::byTruncatingHead ||
                                style.lineBreakMode == NSLineBreakMode::byTruncatingMiddle;
        if (lastAllowed && overflows && truncating && width < kUnbounded) {
            // The rest of the text goes on this line, elided; Qt's line is dropped from the layout.
            const QFont lineFont = set.formats.empty() ? set.baseFont : set.formats.front().format.font();
            const Qt::TextElideMode mode =
                style.lineBreakMode == NSLineBreakMode::byTruncatingHead     ? Qt::ElideLeft
                : style.lineBreakMode == NSLineBreakMode::byTruncatingMiddle ? Qt::ElideMiddle
                                                                             : Qt::ElideRight;
            QFontMetricsF metrics(lineFont, &QtBridge::measuringDevice());
            const QString rest = set.text.mid(line.textStart()).replace(QChar::LineSeparator, QChar(' '));
            laid.truncated = true;
            laid.elided = metrics.elidedText(rest, mode, width);
            laid.elidedY = y;
            laid.elidedStart = line.textStart();
            widest = std::max(widest, metrics.horizontalAdvance(laid.elided));
            y += line.height();
            line.setNumColumns(0);
            ++laid.lineCount;
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        ++laid.lineCount;
        if (lastAllowed) {
            break;
        }
    }
    layout.endLayout();
    if (laid.lineCount == 0) {
        y = QFontMetricsF(set.baseFont, &QtBridge::measuringDevice()).height();
    }
    laid.size = {std::ceil(widest), std::ceil(y)};
    return laid;
}

// How much of a text is laid out at a time when it is cut into blocks, in bytes, and how much of it
// past a line's end may still decide where that line breaks.
constexpr size_t blockBytes = 4096;
constexpr qsizetype breakLookAhead = 256;

// The size `text` takes in `width`, an empty text taking one line as it does between two line breaks.
CGSize measureBlock(const NSAttributedString& text, const TextStyle& style, qreal width) {
    const SetText set = prepare(text, style, UITraitCollection{});
    QTextLayout layout(set.text, set.baseFont, &QtBridge::measuringDevice());
    return lay(layout, set, style, width).size;
}

// The first `units` UTF-16 units of `utf8` as the toolkit reads it end at the byte answered.
size_t byteAtUnit(std::string_view utf8, qsizetype units) {
    size_t low = 0, high = utf8.size();
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (QString::fromUtf8(utf8.data(), static_cast<qsizetype>(middle)).size() <= units)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// Where in `window` (a part of a paragraph from a line's start) the lines it takes end, in bytes,
// leaving out the lines that its end may have cut; 0 when there are none.
size_t bytesOfWholeLines(const NSAttributedString& window, const TextStyle& style, qreal width,
                         CGSize& size) {
    const SetText set = prepare(window, style, UITraitCollection{});
    QTextLayout layout(set.text, set.baseFont, &QtBridge::measuringDevice());
    layout.setTextOption(textOption(style));
    layout.setFormats(set.formats);
    qsizetype end = 0;
    qreal height = 0, widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (line.textStart() + line.textLength() > set.text.size() - breakLookAhead)
            break;
        end = line.textStart() + line.textLength();
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    size = {std::ceil(widest), std::ceil(height)};
    return end == 0 ? 0 : byteAtUnit(window.string(), end);
}

} // namespace

std::vector<TextBlock> textBlocks(const NSAttributedString& text, const TextStyle& style, CGFloat width) {
    TextStyle lines = style;
    lines.numberOfLines = 0;
    const qreal setWidth = width > 0 ? width : kUnbounded;
    const std::string whole = text.string();
    std::vector<TextBlock> blocks;
    CGFloat top = 0;
    const auto add = [&](size_t start, size_t length, CGSize size) {
        blocks.push_back({start, length, {0, top, size.width, size.height}});
        top += size.height;
    };
    size_t at = 0;
    do {
        size_t end = std::min(whole.size(), at + blockBytes);
        while (end < whole.size() && end > at && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80)
            --end;
        // Whole paragraphs where the part holds a line break; the text's last line break stays in
        // its block, where it makes the empty line after it.
        const size_t lineBreak = end == whole.size() ? std::string::npos : whole.rfind('\n', end - 1);
        if (end == whole.size() || (lineBreak != std::string::npos && lineBreak >= at)) {
            const size_t length = (end == whole.size() ? end : lineBreak) - at;
            add(at, length, measureBlock(text.substring(at, length), lines, setWidth));
            at += length + (end == whole.size() ? 0 : 1);
            continue;
        }
        // A long paragraph: the lines a part of it takes from here, or, should there be none, the
        // rest of the paragraph as one block (a line as long as the part, in no width).
        CGSize size;
        if (const size_t length = bytesOfWholeLines(text.substring(at, end - at), lines, setWidth, size)) {
            add(at, length, size);
            at += length;
            continue;
        }
        const size_t paragraphEnd = std::min(whole.find('\n', at), whole.size());
        add(at, paragraphEnd - at, measureBlock(text.substring(at, paragraphEnd - at), lines, setWidth));
        at = paragraphEnd + (paragraphEnd < whole.size() ? 1 : 0);
    } while (at < whole.size());
    return blocks;
}

CGSize measureText(const NSAttributedString& text, const TextStyle& style, CGFloat maxWidth) {
    if (text.empty()) {
        return {0, 0};
    }
    return measureBlock(text, style, maxWidth > 0 ? maxWidth : kUnbounded);
}

// The same test as drawing's: a line whose natural width passes `width` is cut (its measured size
// is rounded up, so comparing that would let a cut text pass).
bool textFitsWidth(const NSAttributedString& text, const TextStyle& style, CGFloat width) {
    if (text.empty()) {
        return true;
    }
    TextStyle oneLine = style;
    oneLine.numberOfLines = 1;
    oneLine.lineBreakMode = NSLineBreakMode::byTruncatingTail;
    const SetText set = prepare(text, oneLine, UITraitCollection{});
    QTextLayout layout(set.text, set.baseFont, &QtBridge::measuringDevice());
    return !lay(layout, set, oneLine, width > 0 ? width : 0).truncated;
}

void CGContext::drawText(const NSAttributedString& text, const TextStyle& style, const CGRect& rect) {
    if (text.empty()) {
        return;
    }
    const SetText set = prepare(text, style, backend_->traits);
    QTextLayout layout(set.text, set.baseFont, &QtBridge::measuringDevice());
    const qreal width = rect.size.width > 0 ? rect.size.width : kUnbounded;
    const Laid laid = lay(layout, set, style, width);
    auto& painter = backend_->painter;
    painter.save();
    painter.setPen(QPen(QtBridge::brush(style.color, backend_->traits), 1));
    // The line that did not fit is drawn elided below, never as Qt laid it out.
    const int drawnLines = laid.truncated ? laid.lineCount - 1 : layout.lineCount();
    for (int i = 0; i < drawnLines; ++i)
        layout.lineAt(i).draw(&painter, QtBridge::point(rect.origin));
    if (laid.truncated) {
        QFont font = set.baseFont;
        QBrush color = QtBridge::brush(style.color, backend_->traits);
        for (const auto& range : set.formats) {
            if (laid.elidedStart >= range.start && laid.elidedStart < range.start + range.length) {
                font = range.format.font();
                color = range.format.foreground();
            }
        }
        QFontMetricsF metrics(font, &QtBridge::measuringDevice());
        const qreal lineWidth = metrics.horizontalAdvance(laid.elided);
        qreal x = rect.origin.x;
        if (style.alignment == NSTextAlignment::center)
            x += (width - lineWidth) / 2;
        if (style.alignment == NSTextAlignment::right)
            x += width - lineWidth;
        painter.setFont(font);
        painter.setPen(QPen(color, 1));
        painter.drawText(QPointF(x, rect.origin.y + laid.elidedY + metrics.ascent()), laid.elided);
    }
    painter.restore();
}

} // namespace UIKit
