/*
 * Renders views off screen and judges them by single pixels, finding each one by multiplying a
 * position in points by the render scale. buildGallery lays out one 420 × 560 pt page of controls,
 * labels, layers and a hand-drawn card; the first test renders it at two scales, probes known
 * spots and writes PNGs. The other tests use small images, fonts or labels of their own to pin
 * down resizing, font lookup, truncation, appearance, pattern colours and size classes. Views are
 * hung under the fixture's root before they are rendered, so that they can inherit the window's
 * traits.
 */
#include "UIKitTesting.h"
#include "support/ScreenshotFolder.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISegmentedControl.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Text/NSAttributedString.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/CAShapeLayer.h"
#include "UIKit/Views/UIActivityIndicatorView.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIScreen.h"

#include <numbers>

using namespace UIKit;

namespace {

// A view drawing with paths, a gradient, text and an image in draw(rect).
class DrawnCard : public UIView {
public:
    // Paints the whole card from bounds() and ignores the rectangle passed in. It draws into
    // whichever context is current, so it can only run during a render.
    void draw(const CGRect&) override {
        auto* c = UIGraphicsGetCurrentContext();
        const CGRect b = bounds();
        // The clip to 12 pt corners has to end with restoreGState: a clip can be narrowed but not
        // widened, so without this pair the stroke and the text would be clipped too.
        c->saveGState();
        c->clip(UIBezierPath::roundedRect(b, 12).cgPath());
        c->drawLinearGradient({{UIColor::hex(0x1f3b73), 0}, {UIColor::hex(0x6a2c91), 1}},
                              {b.minX(), b.minY()}, {b.maxX(), b.maxY()});
        c->restoreGState();
        c->setStrokeColor(UIColor::whiteColor());
        c->setLineWidth(2);
        c->setLineCap(CGLineCap::round);
        CGPath curve;
        // On the gallery's 124 × 120 card the curve runs from (10, 105) to (114, 105) with control
        // points (42, 5) and (82, 140), one above the ends and one below, which gives an S shape.
        curve.moveTo({10, b.maxY() - 15});
        curve.addCurveTo({b.maxX() - 10, b.maxY() - 15}, {b.midX() - 20, 5}, {b.midX() + 20, b.maxY() + 20});
        c->addPath(curve);
        c->strokePath();
        TextStyle style;
        style.font = UIFont::namedOrSystem("AvenirNext-DemiBold", 16);
        style.color = UIColor::whiteColor();
        c->drawText(NSAttributedString("Drawn card"), style, {12, 8, b.size.width - 24, 22});
    }
};

// A 20 pt disc with a 2 pt clear margin, 48 × 48 pixels in all. Both callers make it a template,
// so the black counts as coverage and the tint supplies the colour.
UIImage makeIcon() {
    return UIGraphicsImageRenderer({24, 24}, 2).image([](CGContext& c) {
        c.setFillColor(UIColor::blackColor());
        c.addPath(UIBezierPath::ovalIn({2, 2, 20, 20}).cgPath());
        c.fillPath();
        c.setFillColor(UIColor::clearColor());
    });
}

// Returns the page as a tree without a parent. The local pointers to the children end here, so
// from then on the tree keeps them alive. The first test's probes are computed from these frames:
// moving the ring, the gradient, the icon, the card or the faded view means working out its points
// again.
std::shared_ptr<UIView> buildGallery() {
    auto screen = make<UIView>(CGRect{0, 0, 420, 560});
    screen->setBackgroundColor(UIColor::hex(0xf2f2f7));

    auto title = make<UILabel>(CGRect{16, 12, 388, 30});
    title->setText("Gallery — Velmora");
    title->setFont(UIFont::namedOrSystem("AvenirNext-Bold", 24));
    screen->addSubview(title);

    auto body = make<UILabel>(CGRect{16, 44, 250, 40});
    body->setText("A label that runs over two lines and is then cut short with an ellipsis at its end");
    body->setNumberOfLines(2);
    body->setFont(UIFont::namedOrSystem("AvenirNext-Regular", 13));
    body->setTextColor(UIColor::secondaryLabelColor());
    screen->addSubview(body);

    auto rich = make<UILabel>(CGRect{280, 44, 124, 40});
    NSAttributedString text("Gain ", UIFont::namedOrSystem("AvenirNext-Medium", 15), UIColor::labelColor());
    text.append({"+3.5 dB", UIFont::boldSystemFont(15), UIColor::systemRedColor(), 0});
    rich->setAttributedText(text);
    rich->setTextAlignment(NSTextAlignment::right);
    screen->addSubview(rich);

    auto button = UIButton::systemButton();
    button->setTitle("System");
    button->setFrame({16, 96, 120, 36});
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(UIColor::systemBlueColor());
    button->layer().setCornerRadius(8);
    screen->addSubview(button);

    auto filled = make<UIButton>();
    filled->setTitle("Save");
    filled->setImage(makeIcon().withRenderingMode(UIImageRenderingMode::alwaysTemplate));
    filled->imageView().setTintColor(UIColor::whiteColor());
    // Radius 10 in a 21 pt square leaves one point in the middle (21 − 10 − 10). The insets keep
    // the corners fixed and stretch that point, so on the 140 × 36 button the middle becomes 120 ×
    // 16 and the corners stay round.
    const UIImage pill = UIGraphicsImageRenderer({21, 21}, 2).image([](CGContext& c) {
        c.setFillColor(UIColor::systemGreenColor());
        c.addPath(UIBezierPath::roundedRect({0, 0, 21, 21}, 10).cgPath());
        c.fillPath();
    });
    filled->setBackgroundImage(pill.resizableImage({10, 10, 10, 10}, UIImageResizingMode::stretch));
    filled->setFrame({148, 96, 140, 36});
    screen->addSubview(filled);

    auto toggle = make<UISwitch>();
    toggle->setFrame({304, 99, 51, 31});
    toggle->setOn(true);
    screen->addSubview(toggle);

    auto slider = make<UISlider>(CGRect{16, 144, 388, 31});
    slider->setValue(0.35f);
    screen->addSubview(slider);

    auto tinted = make<UISlider>(CGRect{16, 180, 388, 31});
    tinted->setValue(0.8f);
    tinted->setMinimumTrackTintColor(UIColor::systemOrangeColor());
    tinted->setThumbTintColor(UIColor::hex(0xffe0b0));
    screen->addSubview(tinted);

    auto segments = make<UISegmentedControl>(std::vector<std::string>{"Warm", "Open", "Punch"});
    segments->setFrame({16, 222, 260, 32});
    segments->setSelectedSegmentIndex(1);
    screen->addSubview(segments);

    auto spinner = make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::large);
    // Placed by its centre, as its size comes from the style; y = 238 is the middle of the
    // segmented control beside it (222 + 32 / 2).
    spinner->setCenter({340, 238});
    spinner->startAnimating();
    screen->addSubview(spinner);

    auto field = make<UITextField>(CGRect{16, 266, 250, 34});
    field->borderStyle = UITextBorderStyle::roundedRect;
    field->placeholder = "Preset name";
    screen->addSubview(field);
    auto filledField = make<UITextField>(CGRect{276, 266, 128, 34});
    filledField->borderStyle = UITextBorderStyle::roundedRect;
    filledField->setText("Vocal");
    screen->addSubview(filledField);

    auto shapeHost = make<UIView>(CGRect{16, 312, 120, 120});
    auto ring = std::make_shared<CAShapeLayer>();
    CGPath circle;
    // Starts at the top (−π/2) because strokeEnd measures from the start of the path. Growing
    // angles run clockwise where y points down, so 0.7 covers 252° and stops short of nine
    // o'clock, which is at 75%.
    circle.addArc({60, 60}, 48, -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true);
    ring->setPath(circle);
    ring->setFillColor(UIColor::clearColor());
    ring->setStrokeColor(UIColor::systemBlueColor());
    ring->setLineWidth(10);
    ring->lineCap = CGLineCap::round;
    ring->setStrokeEnd(0.7);
    auto track = std::make_shared<CAShapeLayer>();
    track->setPath(circle);
    track->setFillColor(UIColor::clearColor());
    track->setStrokeColor(UIColor::hex(0xd1d1d6));
    track->setLineWidth(10);
    // Sublayers are drawn in the order they are added: the grey track goes first or it would cover
    // the ring, and the text goes last.
    shapeHost->layer().addSublayer(track);
    shapeHost->layer().addSublayer(ring);
    auto percent = std::make_shared<CATextLayer>();
    percent->string = NSAttributedString("70%");
    percent->font = UIFont::boldSystemFont(22);
    percent->setForegroundColor(UIColor::labelColor());
    percent->alignmentMode = CATextLayerAlignment::center;
    percent->setFrame({20, 46, 80, 30});
    shapeHost->layer().addSublayer(percent);
    screen->addSubview(shapeHost);

    auto gradientHost = make<UIView>(CGRect{148, 312, 120, 120});
    auto gradient = std::make_shared<CAGradientLayer>();
    gradient->colors = {UIColor::systemRedColor(), UIColor::systemYellowColor(), UIColor::systemGreenColor()};
    // Unit coordinates, from the middle of the left edge to the middle of the right. Without
    // locations the three colours are spread evenly, so yellow falls at 60 of the 120 pt.
    gradient->startPoint = {0, 0.5};
    gradient->endPoint = {1, 0.5};
    gradient->setFrame({0, 0, 120, 120});
    gradient->setCornerRadius(16);
    gradient->setMasksToBounds(true);
    gradientHost->layer().addSublayer(gradient);
    screen->addSubview(gradientHost);

    auto card = make<DrawnCard>();
    card->setFrame({280, 312, 124, 120});
    screen->addSubview(card);

    auto image = make<UIImageView>(CGRect{16, 444, 100, 100});
    image->setImage(makeIcon().withRenderingMode(UIImageRenderingMode::alwaysTemplate));
    image->setTintColor(UIColor::hex(0xaf52de));
    image->setContentMode(UIViewContentMode::scaleAspectFit);
    image->setBackgroundColor(UIColor::whiteColor());
    image->layer().setCornerRadius(20);
    image->setClipsToBounds(true);
    screen->addSubview(image);

    auto rotated = make<UILabel>(CGRect{130, 480, 120, 24});
    rotated->setText("Turned label");
    rotated->setTransform(CGAffineTransform::rotation(-0.3));
    rotated->setBackgroundColor(UIColor::systemYellowColor().withAlphaComponent(0.6));
    rotated->setTextAlignment(NSTextAlignment::center);
    screen->addSubview(rotated);

    auto faded = make<UIView>(CGRect{280, 444, 124, 100});
    faded->setBackgroundColor(UIColor::systemBlueColor());
    faded->setAlpha(0.5);
    faded->layer().setCornerRadius(50);
    screen->addSubview(faded);
    return screen;
}

} // namespace

using Gallery = UIKitTest;

// Renders the same tree twice, so a render must leave the views fit for another one. The size
// checks are ASSERTs because the pixel reads after them rely on the size.
TEST_F(Gallery, EveryKindOfViewRendersAtBothScales) {
    auto screen = buildGallery();
    root->addSubview(screen);
    for (const CGFloat scale : {1.0, 2.0}) {
        const UIImage image = renderViewToImage(*screen, scale);
        ASSERT_EQ(image.pixelWidth(), static_cast<int>(420 * scale));
        ASSERT_EQ(image.pixelHeight(), static_cast<int>(560 * scale));
        const auto at = [&](double x, double y) {
            return image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
        };
        EXPECT_TRUE(near(at(2, 2), 0xf2 / 255.0, 0xf2 / 255.0, 0xf7 / 255.0)) << "background";
        // The gradient spans x 148 to 268. This point is 2 pt in, and x = 265 is 117 / 120 of the
        // way with about 5% of yellow left, hence the wider tolerances.
        EXPECT_TRUE(near(at(150, 372), 1, 0x3b / 255.0, 0x30 / 255.0, 0.06)) << "gradient starts red";
        EXPECT_TRUE(near(at(265, 372), 0x34 / 255.0, 0xc7 / 255.0, 0x59 / 255.0, 0.08)) << "and ends green";
        // The ring's centre is (16 + 60, 312 + 60) = (76, 372) and its radius 48, so its top is at
        // y = 324 and its left at x = 28. The left lies at 75% of the turn; the stroke ends at 70%
        // and its round cap adds less than 2%.
        EXPECT_TRUE(near(at(76, 324), 0, 0x7a / 255.0, 1, 0.05)) << "the ring's drawn part is blue";
        EXPECT_TRUE(near(at(28, 372), 0xd1 / 255.0, 0xd1 / 255.0, 0xd6 / 255.0, 0.05))
            << "its undrawn part shows the track";
        // Alpha 0.5 mixes equal parts of view and page: red is 0.5 × 0 + 0.5 × 0xf2, blue is 0.5 ×
        // 1 + 0.5 × 0xf7.
        EXPECT_TRUE(near(at(342, 470), 0.5 * 0xf2 / 255.0, 0.5 * 0x7a / 255.0 + 0.5 * 0xf2 / 255.0,
                         0.5 + 0.5 * 0xf7 / 255.0, 0.05))
            << "half-transparent blue";
        // Accepts a loose match or a clear purple cast: the tint has blue 0.87 and green 0.32. An
        // untinted black icon or the white background fails both.
        EXPECT_TRUE(near(at(66, 494), 0xaf / 255.0, 0x52 / 255.0, 0xde / 255.0, 0.25) ||
                    at(66, 494).blue() > at(66, 494).green() + 0.3)
            << "the template image takes its tint";
        // Antialiased: a rounded corner has pixels between the two colours.
        const UIColor edge = at(282.5, 314);
        EXPECT_GT(edge.red() + edge.green() + edge.blue(), 0.3);
        const auto path = TestSupport::screenshotFolder() /
                          ("uikit-gallery@" + std::to_string(static_cast<int>(scale)) + "x.png");
        EXPECT_TRUE(renderToPNG(*screen, path, scale));
        EXPECT_TRUE(std::filesystem::file_size(path) > 1000);
    }
}

TEST_F(Gallery, ImagesResizeTintAndRoundTripThroughPNG) {
    // A 9 × 9 pt image: a 3 pt red frame round a white middle, stretched to 60 × 30 pt.
    const UIImage framed = UIGraphicsImageRenderer({9, 9}, 2).image([](CGContext& c) {
        c.setFillColor(UIColor::redColor());
        c.fill({0, 0, 9, 9});
        c.setFillColor(UIColor::whiteColor());
        c.fill({3, 3, 3, 3});
    });
    // At scale 1 points and pixels are the same, so the coordinates below can be read as points.
    const UIImage stretched = UIGraphicsImageRenderer({60, 30}, 1).image([&](CGContext& c) {
        c.drawImage(framed.resizableImage({3, 3, 3, 3}, UIImageResizingMode::stretch), {0, 0, 60, 30});
    });
    EXPECT_TRUE(near(stretched.pixelColor(1, 15), 1, 0, 0)) << "left cap";
    EXPECT_TRUE(near(stretched.pixelColor(30, 15), 1, 1, 1)) << "stretched middle";
    EXPECT_TRUE(near(stretched.pixelColor(58, 28), 1, 0, 0)) << "corner keeps its size";
    // Tells caps from plain scaling: the whole image scaled by 60 / 9 would have a frame 20 pt
    // wide, and x = 4 would be red.
    EXPECT_TRUE(near(stretched.pixelColor(4, 15), 1, 1, 1)) << "the cap is 3 pt, not scaled";

    const UIImage blue = framed.withTintColor(UIColor::blueColor());
    EXPECT_TRUE(near(blue.pixelColor(1, 1), 0, 0, 1));
    EXPECT_EQ(blue.scale(), 2);

    // The scale has to be given again when decoding: 18 pixels at scale 2 make 9 pt. Pixel (9, 9)
    // lies in the white middle, which covers pixels 6 to 11.
    const UIImage decoded = UIImage::fromData(framed.pngData(), 2);
    EXPECT_EQ(decoded.size(), framed.size());
    EXPECT_TRUE(near(decoded.pixelColor(9, 9), 1, 1, 1));
    // Null and empty differ: bytes that are no image decode to a null image, while the empty image
    // is not null and has size zero.
    EXPECT_TRUE(UIImage::fromData({1, 2, 3}).isNull());
    EXPECT_FALSE(UIImage::empty().isNull());
    EXPECT_EQ(UIImage::empty().size(), (CGSize{0, 0}));

    UIImage::registerNamed("sliderButton_horizontal", framed);
    EXPECT_EQ(UIImage::named("sliderButton_horizontal"), framed);
    EXPECT_TRUE(UIImage::named("no-such-picture").isNull());
}

TEST_F(Gallery, NamedFontsMapToInstalledWeightsAndLabelsShrinkToFit) {
    // Four names share two weights: medium comes down to 400 and demi-bold goes up to 700.
    const std::vector<std::tuple<std::string, int>> names{{"AvenirNext-Regular", 400},
                                                          {"AvenirNext-Medium", 400},
                                                          {"AvenirNext-DemiBold", 700},
                                                          {"AvenirNext-Bold", 700}};
    for (const auto& [name, weight] : names) {
        const auto font = UIFont::named(name, 14);
        ASSERT_TRUE(font) << name;
        EXPECT_EQ(font->cssWeight(), weight) << name;
        EXPECT_EQ(font->fontName(), name);
        EXPECT_GT(font->lineHeight(), 14);
    }
    // named() gives an empty result for an unknown family, while namedOrSystem() falls back to a
    // font that still takes its weight from the name, here bold.
    EXPECT_FALSE(UIFont::named("Papyrus", 14));
    EXPECT_EQ(UIFont::namedOrSystem("Papyrus-Bold", 14).cssWeight(), 700);

    UILabel label(CGRect{0, 0, 60, 20});
    label.setText("A long title for a small label");
    label.adjustsFontSizeToFitWidth = true;
    label.minimumScaleFactor = 0.25;
    EXPECT_LT(label.fittedFont().pointSize(), 17);
    EXPECT_GE(label.fittedFont().pointSize(), 17 * 0.25);
    label.setText("Hi");
    // Fitting starts again from the label's own 17 pt font for each text, so the earlier shrinking
    // does not stick.
    EXPECT_EQ(label.fittedFont().pointSize(), 17);
}

// Columns of `image` (in points) that hold any dark ink.
std::vector<int> inkedColumns(const UIImage& image) {
    // Columns come out in ascending order and once at most, so back() is the rightmost. They are
    // pixel columns, equal to points at scale 1, and ink is judged by alpha, so the background
    // must be clear.
    std::vector<int> columns;
    for (int x = 0; x < image.pixelWidth(); ++x)
        for (int y = 0; y < image.pixelHeight(); ++y)
            if (image.pixelColor(x, y).alpha() > 0.2) {
                columns.push_back(x);
                break;
            }
    return columns;
}

TEST_F(Gallery, TextTooLongForItsLinesIsElidedOnceWithinItsWidth) {
    const NSAttributedString text(
        "A Very Long Title Of A Song That Goes On And On Beyond The Width Of Any Row In The List");
    for (const int lines : {1, 2}) {
        TextStyle style;
        style.numberOfLines = lines;
        style.lineBreakMode = NSLineBreakMode::byTruncatingTail;
        style.color = UIColor::blackColor();
        const CGFloat width = 180;
        // The canvas is 400 pt wide although the text may use 180, so text running too far shows
        // up as ink instead of being cut off by the image's edge.
        const UIImage drawn = UIGraphicsImageRenderer({400, 60}, 1).image([&](CGContext& c) {
            c.drawText(text, style, {0, 0, width, 60});
        });
        const auto columns = inkedColumns(drawn);
        // Stops the test when nothing was drawn, since back() on an empty vector is undefined.
        ASSERT_FALSE(columns.empty()) << lines;
        EXPECT_LE(columns.back(), width) << lines << " line(s): nothing is drawn past the text's width";
        // The first line alone, drawn where it is: the elided line below adds nothing over it.
        if (lines == 2) {
            // The reference holds just the words of the first line, clipped so that it gets no
            // ellipsis of its own. A second drawing over that line would change the alphas. The
            // words depend on the style's default font and the 180 pt width.
            const UIImage firstLine = UIGraphicsImageRenderer({400, 60}, 1).image([&](CGContext& c) {
                TextStyle one = style;
                one.numberOfLines = 1;
                one.lineBreakMode = NSLineBreakMode::byClipping;
                c.drawText(NSAttributedString("A Very Long Title Of A"), one, {0, 0, width, 60});
            });
            const CGFloat lineHeight = style.font.lineHeight();
            // Leaves out two rows at the top and bottom, where a neighbouring line may reach in: a
            // line height of 20.4 compares rows 2 to 17.
            for (int y = 2; y < int(lineHeight) - 2; ++y)
                for (int x = 0; x < 400; ++x)
                    ASSERT_NEAR(drawn.pixelColor(x, y).alpha(), firstLine.pixelColor(x, y).alpha(), 0.05)
                        << "the first line at " << x << "," << y;
        }
    }
}

TEST_F(Gallery, DynamicLabelColourFollowsTheWindowsAppearance) {
    auto label = make<UILabel>(CGRect{0, 0, 40, 20});
    label->setText("■■■");
    label->setBackgroundColor(UIColor::systemBackgroundColor());
    root->addSubview(label);
    const UIColor light = renderViewToImage(*label, 1).pixelColor(0, 0);
    // Set on the window and not on the label, which has to inherit it. The background colour is
    // not set again, so it must be resolved at render time.
    window->setUserInterfaceStyle(UIUserInterfaceStyle::dark);
    const UIColor dark = renderViewToImage(*label, 1).pixelColor(0, 0);
    EXPECT_TRUE(near(light, 1, 1, 1));
    EXPECT_TRUE(near(dark, 0, 0, 0));
    EXPECT_TRUE(near(UIColor::labelColor().resolved(window->traitCollection()), 1, 1, 1));
}

TEST_F(Gallery, APatternColourPaintsItsImageFromTheOriginOfWhatItIsDrawnIn) {
    // Left half red, right half blue, as big as the views that use it.
    const UIImage halves = UIGraphicsImageRenderer({100, 40}, 2).image([](CGContext& c) {
        c.setFillColor(UIColor::redColor());
        c.fill({0, 0, 50, 40});
        c.setFillColor(UIColor::blueColor());
        c.fill({50, 0, 50, 40});
    });
    const UIColor pattern = UIColor::patternImage(halves);
    // Two patterns of one image compare equal, and a default-constructed image gives the clear
    // colour.
    EXPECT_EQ(pattern, UIColor::patternImage(halves));
    EXPECT_FALSE(pattern == UIColor::clearColor());
    EXPECT_EQ(UIColor::patternImage(UIImage()), UIColor::clearColor());

    // The offset matters: measured from the parent, the sampled x = 98 would be 128, which repeats
    // to 28 and is red. Blue there shows that the pattern starts at the view's own corner.
    auto bordered = make<UIView>(CGRect{30, 10, 100, 40});
    bordered->layer().setBorderColor(pattern);
    bordered->layer().setBorderWidth(4);
    auto label = make<UILabel>(CGRect{0, 0, 100, 40});
    label->setFont(UIFont::systemFont(40, UIFont::Weight::black));
    label->setText("■■■■■■");
    label->setLineBreakMode(NSLineBreakMode::byClipping); // the squares run across both halves
    label->setTextColor(pattern);
    root->addSubview(bordered);
    root->addSubview(label);
    for (const CGFloat scale : {1.0, 2.0}) {
        const UIImage border = renderViewToImage(*bordered, scale);
        // x = 2 and x = 98 are the middles of the 4 pt borders at the left and right.
        EXPECT_TRUE(near(border.pixelColor(int(2 * scale), int(20 * scale)), 1, 0, 0)) << scale;
        EXPECT_TRUE(near(border.pixelColor(int(98 * scale), int(20 * scale)), 0, 0, 1)) << scale;
        const UIImage text = renderViewToImage(*label, scale);
        EXPECT_TRUE(near(text.pixelColor(int(20 * scale), int(20 * scale)), 1, 0, 0)) << scale;
        EXPECT_TRUE(near(text.pixelColor(int(80 * scale), int(20 * scale)), 0, 0, 1)) << scale;
    }
}

// Traits come from a size and a scale alone, with no window. Turning the phone on its side swaps
// the two size classes but keeps the idiom.
TEST(Traits, SizeClassesAndIdiomFollowTheWindowSize) {
    const std::vector<
        std::tuple<CGSize, UIUserInterfaceSizeClass, UIUserInterfaceSizeClass, UIUserInterfaceIdiom>>
        cases{
            {{390, 844},
             UIUserInterfaceSizeClass::compact,
             UIUserInterfaceSizeClass::regular,
             UIUserInterfaceIdiom::phone},
            {{844, 390},
             UIUserInterfaceSizeClass::regular,
             UIUserInterfaceSizeClass::compact,
             UIUserInterfaceIdiom::phone},
            {{1024, 768},
             UIUserInterfaceSizeClass::regular,
             UIUserInterfaceSizeClass::regular,
             UIUserInterfaceIdiom::pad},
        };
    for (const auto& [size, h, v, idiom] : cases) {
        const auto t = UITraitCollection::forWindowSize(size, 2);
        EXPECT_EQ(t.horizontalSizeClass, h);
        EXPECT_EQ(t.verticalSizeClass, v);
        EXPECT_EQ(t.userInterfaceIdiom, idiom);
    }
}
