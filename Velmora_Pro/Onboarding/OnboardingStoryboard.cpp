#include "Velmora_Pro/Onboarding/OnboardingStoryboard.h"

#include "Velmora_Pro/Onboarding/IntroPageView.h"
#include "Velmora_Pro/Onboarding/IntroPageViewController.h"
#include "Velmora_Pro/Onboarding/IntroStartViewController.h"
#include "Velmora_Pro/Onboarding/IntroViewController.h"

#include "UIKit/Controllers/UINib.h"
#include "UIKit/Controllers/UIStoryboard.h"

#include <string>

using namespace UIKit;

namespace VelmoraPro::OnboardingStoryboard {

namespace {

const IntroPageView::Content stepContents[stepPages.size()] = {
    {"onboarding-step1", "Welcome to Velmora Pro",
     "Master your recordings in seconds: open a song or a spoken-word take, pick a sound and export a "
     "polished, clear and loud master."},
    {"onboarding-step2", "Open Any Recording",
     "Open a file from your music folder or drop it onto the main screen. The level is set for you "
     "automatically."},
    {"onboarding-step3", "Scroll Through the Presets",
     "Seventeen studio presets, from warm tube to crisp broadcast, each light, moderate or strong. Scroll "
     "or use the arrow keys to hear them on your recording right away."},
    {"onboarding-step4", "Shape Your Own Sound",
     "The custom equaliser gives you six bands to draw your own curve. Save it as a preset and use it "
     "again."},
    {"onboarding-step5", "Add Space and Depth",
     "Three reverbs and a delay place your recording in a room. Their settings are remembered for next "
     "time."},
    {"onboarding-step6", "Compare at a Click",
     "Hold the bypass button to hear the original, let go to hear the master. The meters show every peak."},
    {"onboarding-step7", "Export and Share",
     "Export WAV, MP3 or M4A at studio rates, save it to your folders or hand it to another app."},
};

const IntroPageView::Content startContent = {
    "onboarding-start", "Ready When You Are",
    "Open a recording, master it, and export WAV, MP3, M4A or a short video to share."};

std::vector<std::shared_ptr<UIView>> pageView(const IntroPageView::Content& content) {
    return {std::make_shared<IntroPageView>(content)};
}

std::vector<std::shared_ptr<UIView>> startPageView() {
    auto view = std::make_shared<IntroPageView>(startContent);
    view->addButton("Open an Audio File", true);
    view->addButton("Choose from Music Folder", false);
    return {view};
}

// Wires the last page's buttons to its controller.
void connectStartPage(UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
    auto* start = dynamic_cast<IntroStartViewController*>(&owner);
    if (!start || objects.empty())
        return;
    std::shared_ptr<UIButton> disk, photos;
    for (const auto& subview : objects.front()->subviews()) {
        if (auto button = std::dynamic_pointer_cast<UIButton>(subview))
            (disk ? photos : disk) = button;
    }
    if (!disk || !photos)
        return;
    start->startPhotosButton = photos;
    std::weak_ptr<UIViewController> weakStart = start->weak_from_this();
    photos->addAction(
        [weakStart](UIControl& sender, const UIEvent*) {
            if (auto page = std::static_pointer_cast<IntroStartViewController>(weakStart.lock()))
                page->buttonPhotosTapped(sender);
        },
        UIControlEventTouchUpInside);
    disk->addAction(
        [weakStart](UIControl& sender, const UIEvent*) {
            if (auto page = std::static_pointer_cast<IntroStartViewController>(weakStart.lock()))
                page->buttonDiskTapped(sender);
        },
        UIControlEventTouchUpInside);
}

std::function<void(UIViewController&, FirstFile)>& registeredOpenFirst() {
    static std::function<void(UIViewController&, FirstFile)> open;
    return open;
}

} // namespace

void openFirst(UIViewController& mainScreen, FirstFile choice) {
    if (registeredOpenFirst())
        registeredOpenFirst()(mainScreen, choice);
}

void registerStoryboard(std::function<std::shared_ptr<UIViewController>()> mainScreen,
                        std::function<void(UIViewController&, FirstFile)> openFirst) {
    registeredOpenFirst() = std::move(openFirst);
    UIStoryboard::registerScene(
        "", name, container, [] { return std::make_shared<IntroViewController>(); }, true);
    UIStoryboard::registerScene("", name, pages, [] { return std::make_shared<IntroPageViewController>(); });
    for (std::size_t i = 0; i < stepPages.size(); ++i) {
        const std::string identifier = stepPages[i];
        const auto content = stepContents[i];
        UINib::registerNib(identifier, "", [content] { return pageView(content); });
        UIStoryboard::registerScene("", name, identifier,
                                    [identifier, first = i == 0]() -> std::shared_ptr<UIViewController> {
                                        if (first)
                                            return std::make_shared<IntroWelcomeViewController>(identifier);
                                        return std::make_shared<IntroStepViewController>(identifier);
                                    });
    }
    UINib::registerNib(startPage, "", startPageView, connectStartPage);
    UIStoryboard::registerScene("", name, startPage,
                                [] { return std::make_shared<IntroStartViewController>(startPage); });
    UIStoryboard::registerScene("", name, mainScreenReference, [mainScreen = std::move(mainScreen)] {
        auto screen = mainScreen ? mainScreen() : nullptr;
        if (screen)
            screen->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
        return screen;
    });
    UIStoryboard::registerSegue("", name, container, embed, pages, UIStoryboardSegueKind::presentModally);
    UIStoryboard::registerSegue("", name, pages, toMainStoryboard, mainScreenReference,
                                UIStoryboardSegueKind::presentModally);
}

} // namespace VelmoraPro::OnboardingStoryboard
