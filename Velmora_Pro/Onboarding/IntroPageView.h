#pragma once

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <memory>
#include <string>

namespace VelmoraPro {

// The content of an onboarding page: a picture, a headline and a short text in light type for the
// onboarding's dark background, centred in a column that widens on larger windows, optionally
// followed by the last page's two buttons. A missing picture gives its room to the text.
class IntroPageView : public UIKit::UIView {
public:
    struct Content {
        std::string imageName;
        std::string title;
        std::string text;
    };
    explicit IntroPageView(const Content& content);

    UIKit::UIImageView& pictureView() const { return *picture_; }
    UIKit::UILabel& titleLabel() const { return *title_; }
    UIKit::UILabel& textLabel() const { return *text_; }

    // Adds a button under the text: filled in the application's button colour, or plain.
    std::shared_ptr<UIKit::UIButton> addButton(const std::string& title, bool filled);

    void layoutSubviews() override;

private:
    std::shared_ptr<UIKit::UIImageView> picture_;
    std::shared_ptr<UIKit::UILabel> title_;
    std::shared_ptr<UIKit::UILabel> text_;
    std::vector<std::shared_ptr<UIKit::UIButton>> buttons_;
};

} // namespace VelmoraPro
