/*
 * Builds the screen's views and constraints once, then fits them to the window on every layout
 * pass. loadView creates the controls, ties their events to the controller's handlers and stores
 * the constraints that change later. viewDidLayoutSubviews works out the column's size from the
 * row heights held in those constraints, has placePicture set the arrangement, and then lets
 * applySelectionConstants and fitImageView size the span's box and the picture. The order matters:
 * those two read bounds that are right only after the column has been laid out.
 */
#include "Velmora_Pro/ReelExport/ReelExportViewController.h"

#include "MasteringFrontEnd/Sliders/ExtendedUISlider.h"
#include "Velmora_Pro/MainScreen/MainScreenStyle.h"
#include "Velmora_Pro/Palette/UIColorPL.h"
#include "WaveformKit/WaveformPlotView.h"

#include <algorithm>

// The screen's views and constraints, as its storyboard scene lays them out: a column (at most
// `columnWidth` wide, centred in the window) of the header, the picture, the transport row, the
// waveform with the span's box over it, the span's sliders and fade switches, the picture and
// hand-off buttons, and the export button. A window too short to leave the picture
// `smallestPictureHeight` there, but wide enough, puts the picture beside the rows under the
// header instead, in a wider column.

namespace VelmoraPro {

using namespace OVBasePackage;

using namespace UIKit;

namespace {

// The column keeps columnMargin free on both sides, so a window 390 wide gives a column of 390 -
// 32 = 358.
constexpr CGFloat columnWidth = 560, columnMargin = 16, headerHeight = 56, gap = 12;
// rowHeight is the height of one of the three rows in the fade view, whose own height of 150 is 3
// × 50. A change here has to be carried over to that constraint and to viewDidLoad, which sets it
// again.
constexpr CGFloat buttonRowHeight = 48, exportButtonHeight = 52, rowHeight = 50;
constexpr CGFloat smallButtonSide = 36, labelWidth = 64;
// With the gap and rowsWidthBeside these decide when the picture can stand beside the rows: 460 +
// 12 + 240 = 712 points of column, hence a window at least 744 wide.
constexpr CGFloat smallestPictureHeight = 200, smallestPictureWidthBeside = 240;
constexpr CGFloat rowsWidthBeside = 460, widestColumnBeside = 980;

// Hands the view's placing over to constraints and adds it to its parent, returning the same
// pointer so that making, adding and storing a view fit in one expression. The order of calls is
// also the stacking order: a view added later is drawn over its earlier siblings.
template <typename View> std::shared_ptr<View> constrained(std::shared_ptr<View> view, UIView& into) {
    view->translatesAutoresizingMaskIntoConstraints = false;
    into.addSubview(view);
    return view;
}

// Monospaced digits keep a running time from shifting sideways as its figures change. The header
// and the picture's hint replace this font afterwards.
std::shared_ptr<UILabel> textLabel(const std::string& text, CGFloat size, const UIColor& color,
                                   NSTextAlignment alignment = NSTextAlignment::left) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setFont(UIFont::monospacedDigitSystemFont(size, UIFont::Weight::medium));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

// The rounded corners show only on buttons that are later given a background or a border; Cancel
// has neither and looks like plain text.
std::shared_ptr<UIButton> titledButton(const std::string& title, const UIColor& titleColor) {
    auto button = std::make_shared<UIButton>();
    button->setTitle(title);
    button->setTitleColor(titleColor);
    button->titleLabel().setFont(UIFont::systemFont(16, UIFont::Weight::semibold));
    button->layer().setCornerRadius(10);
    return button;
}

// Takes and returns the base type, so a caller that needs its subclass back has to cast the
// result.
std::shared_ptr<UISlider> spanSlider(std::shared_ptr<UISlider> slider) {
    slider->setMinimumTrackTintColor(UIColorPL::navigationBackgroundColor());
    slider->setMaximumTrackTintColor(UIColor::white(1, 0.15));
    slider->setThumbTintColor(UIColor::whiteColor());
    return slider;
}

// A row of the fade view: a label at the leading edge and a control after it.
void addRow(UIView& row, const std::string& title, const std::shared_ptr<UIView>& control, bool fillsRow) {
    // The control starts 8 points after the label: at 16 + 64 + 8 = 88 for the sliders, and at 16
    // + 88 + 8 = 112 for the switches, which get the wider label.
    auto label = constrained(textLabel(title, 15, UIColor::whiteColor()), row);
    control->translatesAutoresizingMaskIntoConstraints = false;
    row.addSubview(control);
    NSLayoutConstraint::activate({
        label->leadingAnchor().constraintEqualTo(row.leadingAnchor(), 16),
        label->centerYAnchor().constraintEqualTo(row.centerYAnchor()),
        label->widthAnchor().constraintEqualToConstant(fillsRow ? labelWidth : 88),
        label->heightAnchor().constraintEqualToConstant(24),
        control->leadingAnchor().constraintEqualTo(label->trailingAnchor(), 8),
        control->centerYAnchor().constraintEqualTo(row.centerYAnchor()),
    });
    // A slider stretches to the row's far edge and is given a height. A switch gets neither
    // constraint and keeps its own size.
    if (fillsRow)
        NSLayoutConstraint::activate({control->trailingAnchor().constraintEqualTo(row.trailingAnchor(), -16),
                                      control->heightAnchor().constraintEqualToConstant(34)});
}

} // namespace

void ReelExportViewController::loadView() {
    // The base class makes the view that the next line fetches, so it has to run first.
    UIViewController::loadView();
    auto root = viewPointer();
    // Only a starting size; viewDidLayoutSubviews goes by the bounds the view has at that time.
    root->setFrame({{0, 0}, {390, 844}});
    root->setBackgroundColor(MainScreenStyle::backgroundColor());
    // The column's frame follows the window (viewDidLayoutSubviews); inside it, constraints.
    auto column = std::make_shared<UIView>();
    // viewDidLayoutSubviews finds the column again by this tag. Its frame is set by hand there,
    // which is why the column is added directly and not through constrained.
    column->tag = 1;
    root->addSubview(column);
    // The handler holds a plain pointer to the controller. A shared one would make a cycle, since
    // the controller owns the controls and the controls own their handlers.
    const auto action = [this](UIControl& control, std::uint32_t events,
                               void (ReelExportViewController::*member)()) {
        control.addAction([this, member](UIControl&, const UIEvent*) { (this->*member)(); }, events);
    };
    // A handler is passed a UIControl while these members want a UISlider, so the slider itself is
    // captured by reference. Callers pass the object and not the shared pointer, so the reference
    // does not depend on the pointer variable.
    const auto sliderAction = [this](UISlider& control, std::uint32_t events,
                                     void (ReelExportViewController::*member)(UISlider&)) {
        control.addAction([this, member, &control](UIControl&, const UIEvent*) { (this->*member)(control); },
                          events);
    };

    // Header.
    cancelButton = constrained(titledButton("Cancel", UIColorPL::navigationBackgroundColor()), *column);
    action(*cancelButton, UIControlEventTouchUpInside, &ReelExportViewController::cancelTapped);
    // The text stays empty until viewDidLoad picks the title for a video or a reel.
    headerLabel = constrained(textLabel("", 19, UIColor::whiteColor(), NSTextAlignment::center), *column);
    headerLabel->setFont(UIFont::systemFont(19, UIFont::Weight::bold));

    // The picture.
    imageContainer = constrained(std::make_shared<UIView>(), *column);
    imageContainer->setBackgroundColor(MainScreenStyle::surfaceColor());
    imageContainer->layer().setCornerRadius(14);
    imageContainer->setClipsToBounds(true);
    // The hint lies lowest in the container, so it needs no hiding of its own: the black
    // imageBackground, added next over the same area, covers it whenever a picture is shown.
    auto hint = constrained(textLabel("Choose a picture for your video", 15,
                                      MainScreenStyle::secondaryTextColor(), NSTextAlignment::center),
                            *imageContainer);
    hint->setFont(UIFont::systemFont(15, UIFont::Weight::medium));
    imageBackground = constrained(std::make_shared<UIView>(), *imageContainer);
    imageBackground->setBackgroundColor(UIColor::blackColor());
    imageView = constrained(std::make_shared<UIImageView>(), *imageContainer);
    imageView->setContentMode(UIViewContentMode::scaleAspectFit);
    imageView->setClipsToBounds(true);
    imageView->layer().setCornerRadius(8);
    // Both start at 0 and are kept as members, because fitImageView rewrites them when the picture
    // or the container's size changes.
    imageViewWidthConstraint = imageView->widthAnchor().constraintEqualToConstant(0);
    imageViewHeightConstraint = imageView->heightAnchor().constraintEqualToConstant(0);
    clearImageButton = constrained(titledButton("✕", UIColor::whiteColor()), *imageContainer);
    clearImageButton->setBackgroundColor(UIColor::blackColor().withAlphaComponent(0.6));
    // A radius of half the side turns the square button into a circle: 36 / 2 = 18.
    clearImageButton->layer().setCornerRadius(smallButtonSide / 2);
    action(*clearImageButton, UIControlEventTouchUpInside, &ReelExportViewController::clearImage);

    // The transport row.
    plotButtonView = constrained(std::make_shared<UIView>(), *column);
    progressLabel =
        constrained(textLabel("00:00", 13, MainScreenStyle::secondaryTextColor()), *plotButtonView);
    durationLabel =
        constrained(textLabel("00:00", 13, MainScreenStyle::secondaryTextColor(), NSTextAlignment::right),
                    *plotButtonView);
    rewindButton = constrained(std::make_shared<UIButton>(), *plotButtonView);
    playButton = constrained(std::make_shared<UIButton>(), *plotButtonView);
    action(*rewindButton, UIControlEventTouchUpInside, &ReelExportViewController::rewindTapped);
    action(*playButton, UIControlEventTouchUpInside, &ReelExportViewController::playPauseTapped);

    // The waveform and the span's box over it.
    plot = constrained(std::make_shared<WaveformKit::WaveformPlotView>(), *column);
    plot->setColor(UIColorPL::navigationBackgroundColor());
    plot->setShouldCenterYAxis(true);
    plot->setBackgroundColor(MainScreenStyle::surfaceColor());
    selectionView = constrained(std::make_shared<UIView>(), *column);
    // The box lies over the plot and would otherwise take the touches that fall on it.
    selectionView->setUserInteractionEnabled(false);
    selectionView->setBackgroundColor(UIColor::white(1, 0.08));

    // The span's place and length, and the fades.
    fadeView = constrained(std::make_shared<UIView>(), *column);
    // The rows inside have fixed heights, so they would reach outside the view when viewDidLoad
    // sets its height to 0 for a video.
    fadeView->setClipsToBounds(true);
    auto startRow = constrained(std::make_shared<UIView>(), *fadeView);
    auto lengthRow = constrained(std::make_shared<UIView>(), *fadeView);
    auto fadeRow = constrained(std::make_shared<UIView>(), *fadeView);
    // The cast holds because the object handed to spanSlider is made as an ExtendedUISlider right
    // here.
    slider = std::static_pointer_cast<ExtendedUISlider>(spanSlider(std::make_shared<ExtendedUISlider>()));
    reelDurationSlider = spanSlider(std::make_shared<UISlider>());
    addRow(*startRow, "Start", slider, true);
    addRow(*lengthRow, "Length", reelDurationSlider, true);
    // Touching the start slider pauses the preview, and each change of its value moves the span
    // and the playhead. The end of a drag takes three events, because a touch can be lifted on the
    // control, lifted off it or cancelled.
    sliderAction(*slider, UIControlEventTouchDown, &ReelExportViewController::sliderStartDrag);
    sliderAction(*slider,
                 UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel,
                 &ReelExportViewController::sliderStopDrag);
    sliderAction(*slider, UIControlEventValueChanged, &ReelExportViewController::sliderChanged);
    sliderAction(*reelDurationSlider, UIControlEventValueChanged,
                 &ReelExportViewController::durationSliderChanged);
    auto fadeInHalf = constrained(std::make_shared<UIView>(), *fadeRow);
    auto fadeOutHalf = constrained(std::make_shared<UIView>(), *fadeRow);
    fadeInSwitch = std::make_shared<UISwitch>();
    fadeOutSwitch = std::make_shared<UISwitch>();
    // Reels fade in and out unless the user says otherwise.
    fadeInSwitch->setOn(true);
    fadeOutSwitch->setOn(true);
    addRow(*fadeInHalf, "Fade In", fadeInSwitch, false);
    addRow(*fadeOutHalf, "Fade Out", fadeOutSwitch, false);

    // The buttons.
    openPhotosButton = constrained(titledButton("Choose Picture", UIColor::whiteColor()), *column);
    openOskelButton = constrained(titledButton("Send to OSKEL", UIColor::whiteColor()), *column);
    exportButton = constrained(titledButton("Export", MainScreenStyle::backgroundColor()), *column);
    exportButton->titleLabel().setFont(UIFont::systemFont(17, UIFont::Weight::bold));
    exportButton->setBackgroundColor(UIColor::whiteColor());
    action(*openPhotosButton, UIControlEventTouchUpInside, &ReelExportViewController::openPhotoPicker);
    action(*openOskelButton, UIControlEventTouchUpInside, &ReelExportViewController::openOskelTapped);
    action(*exportButton, UIControlEventTouchUpInside, &ReelExportViewController::exportTapped);

    // These heights do two jobs: they size the views, and viewDidLayoutSubviews adds up their
    // constants to learn how much room the rows take. viewDidLoad sets all three to 0 for a video
    // and to these same values otherwise, so the numbers have to agree in both places.
    plotButtonHeight = plotButtonView->heightAnchor().constraintEqualToConstant(50);
    plotHeight = plot->heightAnchor().constraintEqualToConstant(100);
    fadeViewHeight = fadeView->heightAnchor().constraintEqualToConstant(150);
    // The span's box starts with no width at the plot's leading edge; applySelectionConstants
    // works out both constants from the plot's laid-out width.
    selectionViewWidth = selectionView->widthAnchor().constraintEqualToConstant(0);
    selectionViewPosition = selectionView->leadingAnchor().constraintEqualTo(plot->leadingAnchor(), 0);
    UIView& c = *column;
    imageContainerTrailing_ = imageContainer->trailingAnchor().constraintEqualTo(c.trailingAnchor());
    imageContainerAboveRows_ =
        imageContainer->bottomAnchor().constraintEqualTo(plotButtonView->topAnchor(), -gap);
    // Not in the list activated below, since it and imageContainerAboveRows_ would pin the same
    // edge to two places. Whether it is active also tells placePicture which arrangement is in
    // force.
    imageContainerToBottom_ = imageContainer->bottomAnchor().constraintEqualTo(c.bottomAnchor());
    // These leading edges move together when the picture goes beside the rows. The span's box
    // follows through the plot, and openOskelButton hangs from the column's trailing edge, so
    // neither is listed. The casts give the list's elements one common type.
    for (UIView* row :
         {plotButtonView.get(), static_cast<UIView*>(plot.get()), fadeView.get(),
          static_cast<UIView*>(openPhotosButton.get()), static_cast<UIView*>(exportButton.get())})
        rowsLeading_.push_back(row->leadingAnchor().constraintEqualTo(c.leadingAnchor()));
    // Each button takes half the column less half the gap: in a column of 358 that is 179 - 6 =
    // 173, and 173 + 12 + 173 fills the row.
    for (UIView* half : {openPhotosButton.get(), openOskelButton.get()})
        halfButtonWidths_.push_back(half->widthAnchor().constraintEqualTo(c.widthAnchor(), 0.5, -gap / 2));
    NSLayoutConstraint::activate(rowsLeading_);
    NSLayoutConstraint::activate(halfButtonWidths_);
    // The rows are chained upwards from the column's bottom: export button, picture buttons, fade
    // view, waveform, transport row. The picture is held between the header and the top of that
    // chain and has no height of its own, so it takes what is left: 316 when the column is 816
    // high and the rest needs 500. The views must already be in the column's tree by now, because
    // a constraint between views without a common ancestor cannot be activated.
    NSLayoutConstraint::activate({
        // Header.
        cancelButton->leadingAnchor().constraintEqualTo(c.leadingAnchor()),
        cancelButton->topAnchor().constraintEqualTo(c.topAnchor()),
        cancelButton->widthAnchor().constraintEqualToConstant(72),
        cancelButton->heightAnchor().constraintEqualToConstant(headerHeight),
        headerLabel->centerXAnchor().constraintEqualTo(c.centerXAnchor()),
        headerLabel->centerYAnchor().constraintEqualTo(cancelButton->centerYAnchor()),
        headerLabel->widthAnchor().constraintEqualTo(c.widthAnchor(), 1, -2 * 80),
        headerLabel->heightAnchor().constraintEqualToConstant(28),
        // Picture: the room the other rows leave.
        imageContainer->topAnchor().constraintEqualTo(cancelButton->bottomAnchor(), 4),
        imageContainer->leadingAnchor().constraintEqualTo(c.leadingAnchor()),
        imageContainerTrailing_,
        imageContainerAboveRows_,
        hint->centerXAnchor().constraintEqualTo(imageContainer->centerXAnchor()),
        hint->centerYAnchor().constraintEqualTo(imageContainer->centerYAnchor()),
        hint->widthAnchor().constraintEqualTo(imageContainer->widthAnchor(), 1, -32),
        hint->heightAnchor().constraintEqualToConstant(24),
        imageBackground->topAnchor().constraintEqualTo(imageContainer->topAnchor()),
        imageBackground->bottomAnchor().constraintEqualTo(imageContainer->bottomAnchor()),
        imageBackground->leadingAnchor().constraintEqualTo(imageContainer->leadingAnchor()),
        imageBackground->trailingAnchor().constraintEqualTo(imageContainer->trailingAnchor()),
        imageView->centerXAnchor().constraintEqualTo(imageContainer->centerXAnchor()),
        imageView->centerYAnchor().constraintEqualTo(imageContainer->centerYAnchor()),
        imageViewWidthConstraint,
        imageViewHeightConstraint,
        clearImageButton->topAnchor().constraintEqualTo(imageContainer->topAnchor(), 10),
        clearImageButton->trailingAnchor().constraintEqualTo(imageContainer->trailingAnchor(), -10),
        clearImageButton->widthAnchor().constraintEqualToConstant(smallButtonSide),
        clearImageButton->heightAnchor().constraintEqualToConstant(smallButtonSide),
        // Transport row.
        plotButtonView->trailingAnchor().constraintEqualTo(c.trailingAnchor()),
        plotButtonView->bottomAnchor().constraintEqualTo(plot->topAnchor()),
        plotButtonHeight,
        progressLabel->leadingAnchor().constraintEqualTo(plotButtonView->leadingAnchor(), 4),
        progressLabel->centerYAnchor().constraintEqualTo(plotButtonView->centerYAnchor()),
        progressLabel->widthAnchor().constraintEqualToConstant(labelWidth + 16),
        progressLabel->heightAnchor().constraintEqualToConstant(20),
        durationLabel->trailingAnchor().constraintEqualTo(plotButtonView->trailingAnchor(), -4),
        durationLabel->centerYAnchor().constraintEqualTo(plotButtonView->centerYAnchor()),
        durationLabel->widthAnchor().constraintEqualToConstant(labelWidth + 16),
        durationLabel->heightAnchor().constraintEqualToConstant(20),
        playButton->centerXAnchor().constraintEqualTo(plotButtonView->centerXAnchor(),
                                                      playButtonSide / 2 + 6),
        playButton->centerYAnchor().constraintEqualTo(plotButtonView->centerYAnchor()),
        playButton->widthAnchor().constraintEqualToConstant(playButtonSide),
        playButton->heightAnchor().constraintEqualToConstant(playButtonSide),
        rewindButton->centerXAnchor().constraintEqualTo(plotButtonView->centerXAnchor(),
                                                        -playButtonSide / 2 - 6),
        rewindButton->centerYAnchor().constraintEqualTo(plotButtonView->centerYAnchor()),
        rewindButton->widthAnchor().constraintEqualToConstant(playButtonSide),
        rewindButton->heightAnchor().constraintEqualToConstant(playButtonSide),
        // Waveform and span.
        plot->trailingAnchor().constraintEqualTo(c.trailingAnchor()),
        plot->bottomAnchor().constraintEqualTo(fadeView->topAnchor(), -4),
        plotHeight,
        selectionViewPosition,
        selectionViewWidth,
        selectionView->topAnchor().constraintEqualTo(plot->topAnchor()),
        selectionView->bottomAnchor().constraintEqualTo(plot->bottomAnchor()),
        // Sliders and fades.
        fadeView->trailingAnchor().constraintEqualTo(c.trailingAnchor()),
        fadeView->bottomAnchor().constraintEqualTo(openPhotosButton->topAnchor(), -gap),
        fadeViewHeight,
        startRow->topAnchor().constraintEqualTo(fadeView->topAnchor()),
        lengthRow->topAnchor().constraintEqualTo(startRow->bottomAnchor()),
        fadeRow->topAnchor().constraintEqualTo(lengthRow->bottomAnchor()),
        fadeInHalf->leadingAnchor().constraintEqualTo(fadeRow->leadingAnchor()),
        fadeInHalf->widthAnchor().constraintEqualTo(fadeRow->widthAnchor(), 0.5, 0),
        fadeOutHalf->leadingAnchor().constraintEqualTo(fadeInHalf->trailingAnchor()),
        fadeOutHalf->widthAnchor().constraintEqualTo(fadeRow->widthAnchor(), 0.5, 0),
        // Buttons.
        openPhotosButton->heightAnchor().constraintEqualToConstant(buttonRowHeight),
        openPhotosButton->bottomAnchor().constraintEqualTo(exportButton->topAnchor(), -gap),
        openOskelButton->trailingAnchor().constraintEqualTo(c.trailingAnchor()),
        openOskelButton->heightAnchor().constraintEqualToConstant(buttonRowHeight),
        openOskelButton->centerYAnchor().constraintEqualTo(openPhotosButton->centerYAnchor()),
        exportButton->trailingAnchor().constraintEqualTo(c.trailingAnchor()),
        exportButton->heightAnchor().constraintEqualToConstant(exportButtonHeight),
        exportButton->bottomAnchor().constraintEqualTo(c.bottomAnchor()),
    });
    for (const auto& row : {startRow, lengthRow, fadeRow})
        NSLayoutConstraint::activate({row->leadingAnchor().constraintEqualTo(fadeView->leadingAnchor()),
                                      row->trailingAnchor().constraintEqualTo(fadeView->trailingAnchor()),
                                      row->heightAnchor().constraintEqualToConstant(rowHeight)});
    // The halves take their height from fadeRow, so a new rowHeight reaches the switches without a
    // change here.
    for (const auto& half : {fadeInHalf, fadeOutHalf})
        NSLayoutConstraint::activate({half->topAnchor().constraintEqualTo(fadeRow->topAnchor()),
                                      half->bottomAnchor().constraintEqualTo(fadeRow->bottomAnchor())});
}

// Switches the arrangement by changing constants and swapping one constraint. A width of 0 means
// the picture stands above the rows, and a width above 0 puts it beside them. For a column of 968
// the caller passes 968 - 460 - 12 = 496, so the rows start at 508 and keep the remaining 460.
void ReelExportViewController::placePicture(CGFloat pictureWidth) {
    const bool beside = pictureWidth > 0;
    const CGFloat rowsOffset = beside ? pictureWidth + gap : 0;
    for (const auto& leading : rowsLeading_)
        leading->setConstant(rowsOffset);
    // The buttons are measured against the whole column, so each gives up half the offset: in a
    // column of 968 with an offset of 508 that is 484 - 6 - 254 = 224, and 224 + 12 + 224 = 460,
    // the rows' width.
    for (const auto& half : halfButtonWidths_)
        half->setConstant(-gap / 2 - rowsOffset / 2);
    // The picture's right edge, counted from the column's.
    imageContainerTrailing_->setConstant(beside ? -(rowsWidthBeside + gap) : 0);
    // The constants above are written on every call, because the column can change width within
    // one arrangement. Only the swap below is skipped when the arrangement stays the same.
    if (beside == imageContainerToBottom_->isActive())
        return;
    // The old constraint goes off before the new one comes on; with both active the picture's
    // bottom edge would have two conflicting positions.
    NSLayoutConstraint::deactivate({beside ? imageContainerAboveRows_ : imageContainerToBottom_});
    NSLayoutConstraint::activate({beside ? imageContainerToBottom_ : imageContainerAboveRows_});
}

void ReelExportViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    const CGSize size = view().bounds().size;
    const CGFloat top = size.width >= 700 ? 20 : 12, bottom = size.width >= 700 ? 24 : 16;
    // A window shorter than its two margins gives 0 here and not a negative height.
    const CGFloat height = std::max<CGFloat>(0, size.height - top - bottom);
    // What the rows under the picture take of the column's height.
    const CGFloat rows = headerHeight + 4 + gap + plotButtonHeight->constant() + plotHeight->constant() + 4 +
                         fadeViewHeight->constant() + gap + buttonRowHeight + gap + exportButtonHeight;
    const CGFloat widthBeside = std::min(widestColumnBeside, size.width - 2 * columnMargin);
    // For a reel the rows take 500. A window of 1000 × 600 leaves a height of 556, so the picture
    // would get only 56, and widthBeside is 968: the picture goes beside. A window of 390 × 844
    // leaves 816 - 500 = 316 and keeps the column. A window that is short but too narrow keeps the
    // column as well, with a picture lower than smallestPictureHeight. For a video the rows take
    // only 200.
    const bool beside = height - rows < smallestPictureHeight &&
                        widthBeside >= rowsWidthBeside + gap + smallestPictureWidthBeside;
    const CGFloat width = beside ? widthBeside : std::min(columnWidth, size.width - 2 * columnMargin);
    // At the narrowest column allowed, 712, this still passes 240, so the beside case never hands
    // over the 0 that stands for the other arrangement.
    placePicture(beside ? width - rowsWidthBeside - gap : 0);
    UIView* column = view().viewWithTag(1);
    const CGRect frame{{(size.width - width) / 2, top}, {width, height}};
    // A repeated pass over an unchanged window leaves the column's frame untouched.
    if (column->frame() != frame)
        column->setFrame(frame);
    // Resolves the constraints now, because the calls below read the bounds of the plot and of the
    // picture's container, which hold the old sizes until then.
    column->layoutIfNeeded();
    // The span's box and the picture follow the plot's and the container's new sizes.
    if (applySelectionConstants())
        column->layoutIfNeeded();
    // Comes last, when the container has its final size. It lays the container out itself if the
    // picture's size changes, so no further pass is needed here.
    fitImageView();
}

} // namespace VelmoraPro
