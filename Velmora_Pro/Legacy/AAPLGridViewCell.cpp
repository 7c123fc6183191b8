/*
 * Fills a photo grid cell and blanks it before reuse, so a recycled cell does not show the
 * previous item's picture or texts.
 */
#include "Velmora_Pro/Legacy/AAPLGridViewCell.h"

using namespace UIKit;

namespace VelmoraPro {

void AAPLGridViewCell::setThumbnailImage(const UIImage& image) {
    thumbnailImage_ = image;
    // The view may already be gone; the cell keeps the image either way.
    if (auto view = imageView.lock())
        view->setImage(image);
}

void AAPLGridViewCell::prepareForReuse() {
    UICollectionViewCell::prepareForReuse();
    if (auto view = imageView.lock())
        view->setImage({});
    if (dateLabel)
        dateLabel->setText({});
    if (durationLabel)
        durationLabel->setText({});
}

} // namespace VelmoraPro
