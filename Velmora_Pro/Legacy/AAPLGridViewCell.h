#pragma once

#include "UIKit/Drawing/UIImage.h"
#include "UIKit/Lists/UICollectionView.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <memory>
#include <string>

namespace VelmoraPro {

// A cell of a grid of photo-library items: a thumbnail with its date and duration. The image view
// belongs to the cell's view tree; the cell only points at it.
class AAPLGridViewCell : public UIKit::UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;

    const UIKit::UIImage& thumbnailImage() const { return thumbnailImage_; }
    // Also shows the image in the image view.
    void setThumbnailImage(const UIKit::UIImage& image);

    std::string representedAssetIdentifier;
    std::shared_ptr<UIKit::UILabel> dateLabel;
    std::shared_ptr<UIKit::UILabel> durationLabel;
    std::weak_ptr<UIKit::UIImageView> imageView;

    // Clears the picture and both texts.
    void prepareForReuse() override;

private:
    UIKit::UIImage thumbnailImage_;
};

} // namespace VelmoraPro
