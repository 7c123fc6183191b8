#pragma once

#include "UIKit/Views/UIImageView.h"

#include <initializer_list>
#include <memory>

namespace OVBasePackage {

// Edges an aligned image view pins its picture to; none set means centred. Left wins over right,
// top over bottom.
struct UIImageViewAlignmentMask {
    int rawValue = 0;

    constexpr UIImageViewAlignmentMask() = default;
    constexpr explicit UIImageViewAlignmentMask(int raw) : rawValue(raw) {}
    constexpr UIImageViewAlignmentMask(std::initializer_list<UIImageViewAlignmentMask> members) {
        for (auto member : members)
            rawValue |= member.rawValue;
    }

    static const UIImageViewAlignmentMask center, left, right, top, bottom, topLeft, topRight, bottomLeft,
        bottomRight;

    constexpr bool contains(UIImageViewAlignmentMask other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr void insert(UIImageViewAlignmentMask other) { rawValue |= other.rawValue; }
    constexpr void remove(UIImageViewAlignmentMask other) { rawValue &= ~other.rawValue; }
    constexpr bool operator==(const UIImageViewAlignmentMask&) const = default;
};

inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::center{0};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::left{1};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::right{2};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::top{4};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::bottom{8};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::topLeft{5};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::topRight{6};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::bottomLeft{9};
inline constexpr UIImageViewAlignmentMask UIImageViewAlignmentMask::bottomRight{10};

// An image view that sizes its picture by its content mode and then pins it to the edges its
// alignment names. An inner image view really shows the picture; the outer view draws nothing itself.
class UIImageViewAligned : public UIKit::UIImageView {
public:
    UIImageViewAligned();
    explicit UIImageViewAligned(const UIKit::CGRect& frame);
    explicit UIImageViewAligned(const UIKit::UIImage& image);
    UIImageViewAligned(const UIKit::UIImage& image, const UIKit::UIImage& highlightedImage);

    UIImageViewAlignmentMask alignment() const { return alignment_; }
    void setAlignment(UIImageViewAlignmentMask alignment);
    bool alignTop() const { return alignment_.contains(UIImageViewAlignmentMask::top); }
    void setAlignTop(bool on) { setAlignmentBit(UIImageViewAlignmentMask::top, on); }
    bool alignLeft() const { return alignment_.contains(UIImageViewAlignmentMask::left); }
    void setAlignLeft(bool on) { setAlignmentBit(UIImageViewAlignmentMask::left, on); }
    bool alignRight() const { return alignment_.contains(UIImageViewAlignmentMask::right); }
    void setAlignRight(bool on) { setAlignmentBit(UIImageViewAlignmentMask::right, on); }
    bool alignBottom() const { return alignment_.contains(UIImageViewAlignmentMask::bottom); }
    void setAlignBottom(bool on) { setAlignmentBit(UIImageViewAlignmentMask::bottom, on); }

    const std::shared_ptr<UIKit::UIImageView>& realImageView() const { return realImageView_; }

    // The picture lives in the inner view; these hide the image view's own accessors, so reach them
    // through this class.
    const UIKit::UIImage& image() const { return realImageView_->image(); }
    void setImage(const UIKit::UIImage& image) override;
    const UIKit::UIImage& highlightedImage() const { return realImageView_->highlightedImage(); }
    void setHighlightedImage(const UIKit::UIImage& image);
    void setHighlighted(bool highlighted);

    UIKit::CGSize intrinsicContentSize() const override { return realImageView_->intrinsicContentSize(); }
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void didMoveToWindow() override;

private:
    UIKit::CGSize realContentSize() const;
    void setup(const UIKit::UIImage* image, const UIKit::UIImage* highlightedImage);
    void updateLayout();
    void setAlignmentBit(UIImageViewAlignmentMask bit, bool on);

    UIImageViewAlignmentMask alignment_;
    std::shared_ptr<UIKit::UIImageView> realImageView_;
};

} // namespace OVBasePackage
