/*
 * Keeps the pages, the intensity and the gain slider in step with the parameters, in both
 * directions. Values come in through the observer to parameterChanged, which builds the pages if
 * there are none and then moves the matching control; gestures go out through setValue on the
 * parameter object. A page's index is its place in both filterSets_ and the scroll view's
 * subviews, and is also the value written as the selected filter, so these orders must agree. The
 * scroll views and the slider exist once viewDidLoad has run, and pages get their frames in
 * viewDidLayoutSubviews.
 */
#include "Velmora_Pro_Extension/UI/ExtensionPagesViewController.h"

#include "Velmora_Pro_Extension/UI/ExtensionBundle.h"
#include "Velmora_Pro_Extension/UI/ExtensionEffectView.h"
#include "Velmora_Pro_Extension/UI/ThumbTextSlider.h"

#include "Foundation/Log.h"
#include "MasteringModel/Parameters/MasteringParameters.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "OVBasePackage/UI/CustomEffect/OVCustomEffectView.h"
#include "UIKit/BundleResources.h"
#include "UIKit/CGContext.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

#include <algorithm>
#include <cmath>

using namespace UIKit;
using AudioToolbox::AUParameterAddress;
using AudioToolbox::AUValue;

namespace VelmoraExtension {

namespace {

constexpr AUParameterAddress selectedFilterAddress = 0, selectedPresetAddress = 1, gainAddress = 2;
constexpr CGFloat sliderAreaHeight = 72, sliderSideMargin = 28, sliderHeight = 30;
// How much wider than the pages the backdrop is.
constexpr CGFloat backdropWidths = 1.8;

// The studio backdrop behind the pages: a deep blue-grey wash, lighter at the top, with soft
// lights that drift by as the background scrolls.
class StudioBackdrop : public UIView {
public:
    using UIView::UIView;
    void draw(const CGRect&) override {
        auto* c = UIGraphicsGetCurrentContext();
        const CGRect b = bounds();
        c->drawLinearGradient({{UIColor::hex(0x232936), 0}, {UIColor::hex(0x0c0e13), 1}}, {0, 0},
                              {0, b.size.height});
        // The centres run from 8% to 93% of the width in steps of 17%, alternating between 28% and
        // 72% of the height. Each light fades to the same colour at zero alpha.
        for (int i = 0; i < 6; ++i) {
            const CGPoint centre{b.size.width * (0.08 + 0.17 * i), b.size.height * (i % 2 ? 0.72 : 0.28)};
            c->drawRadialGradient({{UIColor::hex(0x3a6ea5, 0.2), 0}, {UIColor::hex(0x3a6ea5, 0), 1}}, centre,
                                  b.size.height * 0.6);
        }
    }
};

} // namespace

ExtensionPagesViewController::ExtensionPagesViewController() = default;

// The token in observer_ has meaning only while observed_ is set, so that is tested first.
ExtensionPagesViewController::~ExtensionPagesViewController() {
    if (observed_)
        observed_->removeObserver(observer_);
}

// The interface has to be built before the base runs, because the base dereferences
// mainScrollView. The gain is shown last, when the slider and its label exist, and reads 100%
// until a value arrives.
void ExtensionPagesViewController::viewDidLoad() {
    buildInterface();
    ExtensionParallaxViewController::viewDidLoad();
    showGain(1);
}

// The screen's interface: the backdrop's scroll view filling it, the pages above the slider area,
// and the gain slider in it.
void ExtensionPagesViewController::buildInterface() {
    UIView& root = view();
    root.setBackgroundColor(UIColor::hex(0x0c0e13));
    bgScrollView = std::make_shared<UIScrollView>();
    bgScrollView->setUserInteractionEnabled(false);
    bgScrollView->showsHorizontalScrollIndicator = false;
    bgScrollView->showsVerticalScrollIndicator = false;
    backdrop_ = std::make_shared<StudioBackdrop>();
    bgScrollView->addSubview(backdrop_);
    mainScrollView = std::make_shared<UIScrollView>();
    mainScrollView->delegate = this;
    gainSlider = std::make_shared<ThumbTextSlider>();
    gainSlider->setMinimumValue(0);
    gainSlider->setMaximumValue(2);
    gainSlider->setValue(1);
    gainSlider->setMinimumTrackTintColor(UIColor::hex(0x5aa0e6));
    gainSlider->setMaximumTrackTintColor(UIColor::white(1, 0.2));
    // The slider is built in code, so this is called by hand; it is what adds the label to the
    // slider.
    gainSlider->awakeFromNib();
    // The controller owns the slider and the slider owns this action, so a strong capture would
    // keep both alive for good. shared_from_this() needs the controller to be held by a shared_ptr
    // already.
    std::weak_ptr<ExtensionPagesViewController> weakSelf =
        std::static_pointer_cast<ExtensionPagesViewController>(shared_from_this());
    gainSlider->addAction(
        [weakSelf](UIControl&, const UIEvent*) {
            if (auto self = weakSelf.lock())
                self->gainSliderChanged();
        },
        UIControlEventValueChanged);
    // Added from back to front: the backdrop, the pages, then the slider.
    root.addSubview(bgScrollView);
    root.addSubview(mainScrollView);
    root.addSubview(gainSlider);
}

void ExtensionPagesViewController::viewWillLayoutSubviews() {
    // The base reads the current page here, so it must run before the frames below change the page
    // width.
    ExtensionParallaxViewController::viewWillLayoutSubviews();
    const CGSize size = view().bounds().size;
    bgScrollView->setFrame({0, 0, size.width, size.height});
    // In a 400 x 300 view the pages get 400 x 228 and the slider 344 x 30 at (28, 258). The clamps
    // to 0 keep a very small window from giving negative sizes.
    mainScrollView->setFrame({0, 0, size.width, std::max<CGFloat>(0, size.height - sliderAreaHeight)});
    gainSlider->setFrame({sliderSideMargin, size.height - sliderAreaHeight + 30,
                          std::max<CGFloat>(0, size.width - 2 * sliderSideMargin), sliderHeight});
}

// Moves the observer from the old parameter object to the new one. With no new object observed_
// stays null, so neither the next change nor the destructor removes a stale token. The callback
// holds the controller weakly, since the controller itself holds the observed object.
void ExtensionPagesViewController::parametersDidChange() {
    if (observed_)
        observed_->removeObserver(observer_);
    observed_ = parameters();
    if (!observed_)
        return;
    std::weak_ptr<ExtensionPagesViewController> weakSelf =
        std::static_pointer_cast<ExtensionPagesViewController>(shared_from_this());
    observer_ = observed_->addObserver([weakSelf](AUParameterAddress address, AUValue value) {
        if (auto self = weakSelf.lock())
            self->parameterChanged(address, value);
    });
}

void ExtensionPagesViewController::parameterChanged(AUParameterAddress address, AUValue value) {
    // A value may arrive before the view is loaded, when the scroll views and the slider are still
    // null.
    loadViewIfNeeded();
    // The first value at any address installs the pages, even one that none of the branches below
    // handles.
    if (filterSets_.empty())
        installPages();
    if (address == selectedFilterAddress)
        showPage(std::lround(value));
    else if (address == selectedPresetAddress)
        showIntensity(static_cast<int>(std::lround(value)));
    else if (address == gainAddress)
        showGain(value);
}

void ExtensionPagesViewController::installPages() {
    // Iterates over a copy, because removing a view changes the list of subviews.
    for (const auto& view : std::vector(mainScrollView->subviews()))
        view->removeFromSuperview();
    filterSets_ = VelmoraPro::FilterConstructor::buildFilters();
    const Foundation::Bundle& bundle = extensionBundle();
    for (const auto& filter : filterSets_) {
        std::shared_ptr<UIView> page;
        if (filter->identifier == "custom") {
            auto editor = OVBasePackage::PinnedBaseView::create<OVBasePackage::OVCustomEffectView>();
            if (editor->titleLabel)
                editor->titleLabel->setText(filter->title);
            // The band's index is passed along with its values, so the order of kCustomBands
            // decides which band of the editor each entry fills.
            for (size_t band = 0; band < VelmoraPro::kCustomBands.size(); ++band) {
                const auto& b = VelmoraPro::kCustomBands[band];
                editor->set(float(b.frequency), float(b.lowestFrequency), float(b.highestFrequency),
                            float(b.q), float(b.gain), b.enabled, int(band));
            }
            page = editor;
        } else {
            auto card = OVBasePackage::PinnedBaseView::create<ExtensionEffectView>();
            if (card->titleLabel)
                card->titleLabel->setText(filter->title);
            if (card->imageView)
                card->imageView->setImage(imageNamed(filter->image, bundle));
            // A new card starts at 2, the middle of the range 1 to 3 that showIntensity allows.
            card->preset = 2;
            card->updatePresetImages();
            std::weak_ptr<ExtensionPagesViewController> weakSelf =
                std::static_pointer_cast<ExtensionPagesViewController>(shared_from_this());
            // The parameter object is looked up at the time of the tap, so a card still writes to
            // the right one after it has been replaced.
            card->presetChangeHandler = [weakSelf](int intensity) {
                if (auto self = weakSelf.lock(); self && self->parameters())
                    self->parameters()->setValue(selectedPresetAddress, AUValue(intensity));
            };
            page = card;
        }
        page->translatesAutoresizingMaskIntoConstraints = true;
        mainScrollView->addSubview(page);
    }
    // Lays out at once: updateContentViews refits the cards to their frames, and the showPage that
    // may follow in parameterChanged needs the page width.
    view().setNeedsLayout();
    view().layoutIfNeeded();
    updateContentViews();
}

void ExtensionPagesViewController::viewDidLayoutSubviews() {
    const CGSize size = mainScrollView->bounds().size;
    // Until the pages are installed, the placeholder keeps its own frame and content size.
    // Afterwards, at width 400, the pages start at 0, 400, 800 and so on.
    if (!filterSets_.empty()) {
        const auto& pages = mainScrollView->subviews();
        for (size_t i = 0; i < pages.size(); ++i)
            pages[i]->setFrame({size.width * CGFloat(i), 0, size.width, size.height});
        mainScrollView->setContentSize({size.width * CGFloat(pages.size()), size.height});
    }
    const CGSize whole = view().bounds().size;
    // At width 400 the backdrop is 720 wide, which leaves the background 320 points to travel.
    backdrop_->setFrame({0, 0, whole.width * backdropWidths, whole.height});
    bgScrollView->setContentSize(backdrop_->frame().size);
    // Runs last because the base works on the offsets of both scroll views, which depend on the
    // content sizes set above.
    ExtensionParallaxViewController::viewDidLayoutSubviews();
}

long ExtensionPagesViewController::frontPage() const {
    const CGFloat width = mainScrollView->bounds().size.width;
    // Written as a negation so that a NaN width also returns 0. At width 400 an offset of 790
    // gives page 1, and an offset of -10 gives -1, so callers clamp or reject the result.
    if (!(width > 0))
        return 0;
    return static_cast<long>(std::floor(mainScrollView->contentOffset().x / width));
}

void ExtensionPagesViewController::scrollViewDidEndDecelerating(UIScrollView&) {
    if (!parameters() || filterSets_.empty())
        return;
    const long page = std::clamp<long>(frontPage(), 0, long(filterSets_.size()) - 1);
    parameters()->setValue(selectedFilterAddress, AUValue(page));
}

void ExtensionPagesViewController::showPage(long page) {
    if (filterSets_.empty())
        return;
    // An index outside the pages goes to the nearest end. The offset is set without animation, so
    // frontPage() already gives the new page when showIntensity asks for it below.
    page = std::clamp<long>(page, 0, long(filterSets_.size()) - 1);
    mainScrollView->setContentOffset({mainScrollView->bounds().size.width * CGFloat(page), 0}, false);
    // showIntensity changes only the page in front, so the card just brought there has to be given
    // the current intensity.
    if (parameters())
        if (const auto intensity = parameters()->value(selectedPresetAddress))
            showIntensity(static_cast<int>(std::lround(*intensity)));
}

void ExtensionPagesViewController::showIntensity(int intensity) {
    const auto& pages = mainScrollView->subviews();
    const long page = frontPage();
    if (page < 0 || page >= long(pages.size()))
        return;
    // A front page that is not an EffectView is left as it is. For a card, 0 becomes 1 and 5
    // becomes 3.
    if (auto* card = dynamic_cast<OVBasePackage::EffectView*>(pages[size_t(page)].get())) {
        card->preset = std::clamp(intensity, 1, 3);
        card->updatePresetImages();
    }
}

void ExtensionPagesViewController::showGain(float gain) {
    gainSlider->setValue(gain);
    // The text is taken from the slider rather than from the argument, so it matches what the
    // slider holds; 0.756 reads 76%. The layout request moves the label along with the thumb.
    gainSlider->thumbTextLabel->setText(Foundation::stringWithFormat("%.f%%", gainSlider->value() * 100));
    gainSlider->setNeedsLayout();
}

void ExtensionPagesViewController::gainSliderChanged() {
    // Without a parameter object nothing is written, but the label still follows the slider.
    if (parameters())
        parameters()->setValue(gainAddress, gainSlider->value());
    gainSlider->thumbTextLabel->setText(Foundation::stringWithFormat("%.f%%", gainSlider->value() * 100));
}

} // namespace VelmoraExtension
