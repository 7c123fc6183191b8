/*
 * Adds a bordered, rounded panel and gradient colours to the plain video screen. Each override
 * runs the base version first, because the base creates and lays out the views that are styled
 * here. Gradients are applied when the screen appears and again at each layout while it is
 * visible.
 */
#include "OVBasePackage/Published/OVVideoPublishedV2ViewController.h"

#include "OVBasePackage/Published/OVPublishedTheme.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Views/UILabel.h"

namespace OVBasePackage {

using namespace UIKit;
namespace Theme = OVPublishedTheme;

void OVVideoPublishedV2ViewController::loadView() {
    OVVideoPublishedViewController::loadView();
    // The area the player is fitted into is the panel.
    containerView = playerArea;
}

void OVVideoPublishedV2ViewController::viewDidLoad() {
    OVVideoPublishedViewController::viewDidLoad();
    containerView->setBackgroundColor(UIColor::blackColor());
    containerView->layer().setBorderWidth(1.0);
    containerView->layer().setCornerRadius(10.0);
    containerView->setClipsToBounds(true);
    // The panel starts out transparent, and viewDidAppear fades it in.
    containerView->setAlpha(0);
}

void OVVideoPublishedV2ViewController::viewDidLayoutSubviews() {
    OVVideoPublishedViewController::viewDidLayoutSubviews();
    // Layout passes before the screen is visible are skipped, as viewDidAppear applies the
    // gradients for the first time.
    if (isVisible())
        applyGradients();
}

void OVVideoPublishedV2ViewController::viewDidAppear(bool animated) {
    OVVideoPublishedViewController::viewDidAppear(animated);
    applyGradients();
    UIView::animate(0.3, [this] { containerView->setAlpha(1); });
}

void OVVideoPublishedV2ViewController::applyGradients() {
    for (const auto& button : buttons)
        if (button)
            Theme::styleGradientButton(*button);
    if (titleLabel)
        if (const auto text = Theme::horizontalGradient(titleLabel->bounds(), Theme::violet(), Theme::cyan()))
            titleLabel->setTextColor(*text);
}

} // namespace OVBasePackage
