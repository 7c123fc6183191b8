/*
 * Builds the video screen in code and lays it out by hand: title and close button on top, then the
 * movie with the action buttons beside or below it. loadView creates the views and embeds the
 * player, viewDidLoad lets the base bind the buttons and asks for the movie's proportions, and
 * each layout pass computes all frames afresh from the window size and the current ratio. Closing
 * and saving pause the movie before the base class acts.
 */
#include "OVBasePackage/Published/OVVideoPublishedViewController.h"

#include "OVBasePackage/UI/OVScreenPalette.h"
#include "UIKit/Controllers/AVPlayerViewController.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>

namespace OVBasePackage {

using namespace UIKit;
using namespace OVScreenPalette;

namespace {

constexpr CGFloat margin = 20;
constexpr CGFloat contentTop = 70;
constexpr CGFloat buttonHeight = 48, buttonGap = 12;
constexpr CGFloat columnWidth = 300;
// Wide windows put the buttons in a column beside the video, narrow ones under it.
constexpr CGFloat sideBySideFrom = 720;
// The widest the video and its buttons spread together.
constexpr CGFloat widestContent = 1240;

} // namespace

void OVVideoPublishedViewController::loadView() {
    UIViewController::loadView();
    auto& root = view();
    root.setBackgroundColor(background);

    titleLabel = makeLabel(22, UIFont::Weight::bold, primaryText);
    titleLabel->adjustsFontSizeToFitWidth = true;
    titleLabel->minimumScaleFactor = 0.7;
    closeButton = std::make_shared<UIButton>();
    closeButton->titleLabel().setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    closeButton->setTitleColor(accent);
    root.addSubview(titleLabel);
    root.addSubview(closeButton);

    playerArea = std::make_shared<UIView>();
    root.addSubview(playerArea);
    // 16:9 until the video's own proportions are known.
    addMovieContainer(*playerArea, 16.0 / 9.0);

    for (auto& button : buttons) {
        button = std::make_shared<UIButton>();
        button->titleLabel().setFont(UIFont::systemFont(16, UIFont::Weight::semibold));
        root.addSubview(button);
    }
    // The container is dereferenced here, so it has to exist by now. The segue reaches prepare,
    // which reads outputUrlString, so that input must be set before the view loads.
    performEmbedSegue(embedSegue, *embedContainerView);
}

void OVVideoPublishedViewController::viewDidLoad() {
    OVPublishedBaseViewController::viewDidLoad();
    takeMovieProportions(Foundation::URL::fromString(outputUrlString));
}

void OVVideoPublishedViewController::viewDidLayoutSubviews() {
    const CGSize size = view().bounds().size;
    // A large window keeps the video and its buttons together in the middle.
    const CGFloat width = std::max<CGFloat>(0, std::min(size.width - 2 * margin, widestContent));
    // A window 1600 wide gives a content width of 1240 and a left edge of 180; one 1000 wide gives
    // 960 and 20.
    const CGFloat left = (size.width - width) / 2;
    titleLabel->setFrame({left, 18, width - 84, 32});
    closeButton->setFrame({left + width - 70, 18, 70, 32});

    // Hidden buttons take up no room, so only the visible ones count. loadView has filled every
    // slot, so none is null here.
    int shown = 0;
    for (const auto& button : buttons)
        shown += button->isHidden() ? 0 : 1;
    // The last button has no gap after it: three buttons need 3 * 60 - 12 = 168.
    const CGFloat buttonsHeight = shown > 0 ? shown * (buttonHeight + buttonGap) - buttonGap : 0;
    const CGFloat ratio = movieRatio();
    const bool sideBySide = size.width >= sideBySideFrom;
    CGRect area;
    CGFloat buttonX = left, buttonWidth = width, buttonY = 0;
    if (sideBySide) {
        buttonWidth = columnWidth;
        buttonX = left + width - columnWidth;
        buttonY = contentTop;
        // In a window 1000 wide the column starts at 680, which leaves 680 - 24 - 20 = 636 for the
        // video. The height then follows from the ratio unless the window is too low for it.
        const CGFloat areaWidth = buttonX - 24 - left;
        area = {left, contentTop, areaWidth, std::min(size.height - contentTop - margin, areaWidth / ratio)};
    } else {
        // The buttons follow the video, which takes the width unless that makes it too tall.
        const CGFloat below = shown > 0 ? buttonsHeight + 24 : 0;
        // In a 400 by 800 window with six buttons, 372 goes to the buttons and their gap, leaving
        // at most 338 for the video. At 16:9 a width of 360 needs only 202.5, so the buttons start
        // at 296.5. The floor of 120 keeps the video visible in a low window, even if the buttons
        // then run past the bottom edge.
        const CGFloat tallest = std::max<CGFloat>(120, size.height - contentTop - margin - below);
        area = {left, contentTop, width, std::min(tallest, width / ratio)};
        buttonY = area.maxY() + 24;
    }
    playerArea->setFrame(area);
    fitMovieContainer(*playerArea, area.size);

    for (const auto& button : buttons) {
        if (button->isHidden())
            continue;
        button->setFrame({buttonX, buttonY, buttonWidth, buttonHeight});
        buttonY += buttonHeight + buttonGap;
    }
}

void OVVideoPublishedViewController::prepare(UIStoryboardSegue& segue, const std::any& sender) {
    OVPublishedBaseViewController::prepare(segue, sender);
    // Both the embed segue and the one to the transcription screen come through here, so
    // embedMoviePlayer is handed every segue after the base class has seen it.
    embedMoviePlayer(segue, Foundation::URL::fromString(outputUrlString));
}

void OVVideoPublishedViewController::closeTapped() {
    pauseMovie();
    OVPublishedBaseViewController::closeTapped();
}

void OVVideoPublishedViewController::saveToDisk() {
    pauseMovie();
    OVPublishedBaseViewController::saveToDisk();
}

void OVVideoPublishedViewController::saveInPhotos() {
    pauseMovie();
    OVPublishedBaseViewController::saveInPhotos();
}

std::vector<UIKeyCommand> OVVideoPublishedViewController::keyCommands() const {
    // Before a player is embedded there are no keys to offer.
    return embeddedViewController ? embeddedViewController->keyCommands() : std::vector<UIKeyCommand>{};
}

} // namespace OVBasePackage
