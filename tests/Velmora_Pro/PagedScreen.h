#pragma once

#include "Velmora_Pro/Paging/ParallaxViewController.h"

#include "UIKit/Lists/UIScrollView.h"

#include <memory>

// A paged screen like the main screen: the background and the pages fill the view, every page is
// as wide as the paging scroll view, and the background is `backgroundWidths` views wide.
class PagedScreen : public VelmoraPro::ParallaxViewController {
public:
    PagedScreen(int pageCount, UIKit::CGFloat backgroundWidths)
        : pageCount(pageCount), backgroundWidths(backgroundWidths) {}

    void loadView() override {
        UIViewController::loadView();
        bgScrollView = std::make_shared<UIKit::UIScrollView>();
        mainScrollView = std::make_shared<UIKit::UIScrollView>();
        view().addSubview(bgScrollView);
        view().addSubview(mainScrollView);
        bgScrollView->pinEdges(view());
        mainScrollView->pinEdges(view());
    }
    void viewDidLayoutSubviews() override {
        const UIKit::CGSize size = mainScrollView->bounds().size;
        mainScrollView->setContentSize({size.width * pageCount, size.height});
        bgScrollView->setContentSize({size.width * backgroundWidths, size.height});
        VelmoraPro::ParallaxViewController::viewDidLayoutSubviews();
    }

    const int pageCount;
    const UIKit::CGFloat backgroundWidths;
};
