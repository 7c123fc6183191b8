/*
 * Covers the whole screen with a dimmed layer that carries a spinner and a caption, and takes it
 * away again. Showing starts by removing a layer that is still up, so loadingOverlay_ holds one at
 * most. Hiding empties that member before the fade begins, so a new layer can go up while the old
 * one is still fading out.
 */
#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "UIKit/UIActivityIndicatorView.h"

using namespace UIKit;

namespace {
constexpr double overlayFadeDuration = 0.3;
} // namespace

void MainViewController::showLoadingOverlay(const std::string& text) {
    hideLoadingOverlay(false);
    auto& root = view();
    auto dimming = std::make_shared<UIView>(root.bounds());
    dimming->setBackgroundColor(UIColor::blackColor().withAlphaComponent(0.35));
    auto box = std::make_shared<UIView>(CGRect{{0, 0}, {220, 120}});
    box->setBackgroundColor(UIColor::white(0.08, 0.92));
    box->layer().setCornerRadius(16);
    box->setCenter({root.bounds().size.width / 2, root.bounds().size.height / 2});
    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::large);
    spinner->color = UIColor::whiteColor();
    // Centred across the box: 90 + 40 / 2 = 110, half of its width of 220.
    spinner->setFrame({{90, 22}, {40, 40}});
    spinner->startAnimating();
    box->addSubview(spinner);
    auto label = std::make_shared<UILabel>(CGRect{{10, 74}, {200, 28}});
    label->setText(text);
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    label->setTextAlignment(NSTextAlignment::center);
    box->addSubview(label);
    dimming->addSubview(box);
    dimming->setAlpha(0);
    root.addSubview(dimming);
    loadingOverlay_ = dimming;
    UIView::animate(overlayFadeDuration, [dimming] { dimming->setAlpha(1); });
}

void MainViewController::hideLoadingOverlay(bool animated) {
    auto overlay = std::move(loadingOverlay_);
    loadingOverlay_.reset();
    if (!overlay) return;
    if (!animated) return overlay->removeFromSuperview();
    // Both blocks hold the overlay, which keeps it alive until it is removed, though the member is
    // already empty.
    UIView::animate(overlayFadeDuration, [overlay] { overlay->setAlpha(0); }, [overlay](bool) { overlay->removeFromSuperview(); });
}
