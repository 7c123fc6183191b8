#include "MasteringFrontEnd/Meters/HorizontalVolumeMeterView.h"
#include "MasteringFrontEnd/Meters/Monitor.h"
#include "MasteringFrontEnd/Meters/VerticalVolumeMeterView.h"

#include "UIKit/Controllers/UINib.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/NSLayoutConstraint.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace OVBasePackage;
using namespace UIKit;

namespace {

// One side as one letter per segment, box 0 first: . unlit, g green, y yellow, r red.
std::string shown(const std::vector<std::shared_ptr<UIView>>& boxes) {
    std::string letters;
    for (const auto& box : boxes) {
        const UIColor c = box->backgroundColor();
        letters += c == UIColor::white(1, 0.3)                           ? '.'
                   : c == UIColor::greenColor().withAlphaComponent(0.6)  ? 'g'
                   : c == UIColor::yellowColor().withAlphaComponent(0.6) ? 'y'
                   : c == UIColor::redColor().withAlphaComponent(0.6)    ? 'r'
                                                                         : '?';
    }
    return letters;
}

std::string shown(const std::vector<UIColor>& colors) {
    std::vector<std::shared_ptr<UIView>> boxes;
    for (const auto& color : colors) {
        boxes.push_back(std::make_shared<UIView>());
        boxes.back()->setBackgroundColor(color);
    }
    return shown(boxes);
}

double needleAngle(const Monitor& monitor) {
    const CGAffineTransform t = monitor.needle()->transform();
    return std::atan2(t.b, t.a);
}

std::shared_ptr<Monitor> monitorOfWidth(double width) {
    auto monitor = PinnedBaseView::create<Monitor>();
    monitor->setFrame({0, 0, width, width * 2 / 3});
    return monitor;
}

} // namespace

TEST(StereoVolumeMeters, FreshFromTheirNibsEverySegmentIsSilent) {
    TestSupport::TestRuntime runtime;
    UINib::reset(); // the meters bring their own nibs back
    const auto horizontal = PinnedBaseView::create<HorizontalVolumeMeterView>();
    const auto vertical = PinnedBaseView::create<VerticalVolumeMeterView>();
    EXPECT_EQ(horizontal->className(), "HorizontalVolumeMeterView");
    EXPECT_EQ(shown(horizontal->leftBoxes()), "....................");
    EXPECT_EQ(shown(horizontal->rightBoxes()), "....................");
    EXPECT_EQ(shown(vertical->leftBoxes()), "..........");
    EXPECT_EQ(shown(vertical->rightBoxes()), "..........");
    EXPECT_EQ(horizontal->segmentCount(), 20u);
    EXPECT_EQ(vertical->segmentCount(), 10u);
}

TEST(StereoVolumeMeters, EachLevelLightsItsSegmentsOnItsOwnSide) {
    TestSupport::TestRuntime runtime;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto horizontal = PinnedBaseView::create<HorizontalVolumeMeterView>();
    const auto vertical = PinnedBaseView::create<VerticalVolumeMeterView>();
    const struct {
        double level;
        const char* horizontal;
        const char* vertical;
    } cases[] = {
        {0, "....................", ".........."},   {-0.5, "....................", ".........."},
        {nan, "....................", ".........."}, {0.1, "gggggg..............", "ggg......."},
        {0.2, "ggggggggggg.........", "ggggg....."}, // shown as 0.509
        {0.3, "ggggggggggggyyyy....", "ggggggyy.."}, {0.36, "ggggggggggggyyyyyyy.", "ggggggyyr."},
        {1, "ggggggggggggyyyyyyyr", "ggggggyyrr"},   {4, "ggggggggggggyyyyyyyr", "ggggggyyrr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        horizontal->setLeftVolume(c.level);
        vertical->setLeftVolume(c.level);
        EXPECT_EQ(shown(horizontal->leftBoxes()), c.horizontal);
        EXPECT_EQ(shown(vertical->leftBoxes()), c.vertical);
        EXPECT_EQ(shown(horizontal->rightBoxes()), "....................");
        EXPECT_EQ(shown(vertical->rightBoxes()), "..........");
    }
    horizontal->setRightVolume(0.2);
    EXPECT_NEAR(horizontal->internalRightVolume(), 0.509, 5e-4);
    EXPECT_EQ(horizontal->rightVolume(), 0.2);
    EXPECT_EQ(shown(horizontal->rightBoxes()), "ggggggggggg.........");
}

TEST(StereoVolumeMeters, ThresholdsAreEachIndexTimesTheStep) {
    TestSupport::TestRuntime runtime;
    const auto horizontal = PinnedBaseView::create<HorizontalVolumeMeterView>();
    const auto vertical = PinnedBaseView::create<VerticalVolumeMeterView>();
    // 12 × 0.05 lies just above 0.6 and 18 × 0.05 exactly at 0.9, where summed steps fall at 0.6 and
    // just above 0.9.
    const struct {
        double level;
        const char* horizontal;
    } cases[] = {
        {0.6, "gggggggggggg........"},
        {0.6000000000000001, "gggggggggggg........"},
        {0.6000000000000002, "ggggggggggggy......."},
        {0.9, "ggggggggggggyyyyyy.."},
        {0.9000000000000001, "ggggggggggggyyyyyyy."},
        {0.9500000000000001, "ggggggggggggyyyyyyy."},
        {0.96, "ggggggggggggyyyyyyyr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(horizontal->volumeColors(c.level)), c.horizontal) << c.level;
    // 0.05 + 6 × 0.1 lies just above 0.65, where summed steps fall just below it.
    const struct {
        double level;
        const char* vertical;
    } verticalCases[] = {{0.65, "gggggg...."},
                         {0.6500000000000001, "gggggg...."},
                         {0.6500000000000002, "ggggggy..."},
                         {0.95, "ggggggyyr."},
                         {0.96, "ggggggyyrr"}};
    for (const auto& c : verticalCases)
        EXPECT_EQ(shown(vertical->volumeColors(c.level)), c.vertical) << c.level;
}

TEST(Monitor, TheNeedleTurnsToTheLevelAboutItsBottomCentre) {
    TestSupport::TestRuntime runtime;
    const struct {
        double width, db, angle;
    } cases[] = {
        {165, 0, std::asin(32.0 / 215)},     {165, -30, std::asin(-70.0 / 215)},
        {165, -80, std::asin(-70.0 / 215)},  {165, 6, std::asin(70.0 / 215)},
        {165, 40, std::asin(70.0 / 215)},    {165, -10, std::asin(-38.0 / 215)},
        {165, -6, std::asin(-11.0 / 215)},   {165, -4, std::asin(6.5 / 215)},
        {330, 0, 2 * std::asin(32.0 / 215)}, {82.5, 6, 0.5 * std::asin(70.0 / 215)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " pt, " + std::to_string(c.db) + " dB");
        const auto monitor = monitorOfWidth(c.width);
        ASSERT_TRUE(monitor->needle());
        EXPECT_FALSE(monitor->previousDbValueSet());
        monitor->updateDB(c.db);
        EXPECT_NEAR(needleAngle(*monitor), c.angle, 1e-6);
        EXPECT_TRUE(monitor->previousDbValueSet());
    }
    EXPECT_NEAR(std::asin(32.0 / 215), 0.1494, 1e-4);
    EXPECT_NEAR(std::asin(70.0 / 215), 0.3316, 1e-4);

    // The pivot is the needle's bottom centre: it stays where it is while the tip moves.
    const auto monitor = monitorOfWidth(165);
    CALayer& needle = monitor->needle()->layer();
    EXPECT_EQ(needle.anchorPoint(), (CGPoint{0.5, 1.0}));
    EXPECT_EQ(needle.cornerRadius(), 1);
    needle.setBounds({0, 0, 3, 150});
    needle.setPosition({82.5, 170});
    const CGRect b = needle.bounds();
    const CGPoint pivot = needle.convertToSuperlayer({b.size.width / 2, b.size.height});
    const CGPoint tip = needle.convertToSuperlayer({b.size.width / 2, 0});
    monitor->updateDB(6);
    const CGPoint turnedPivot = needle.convertToSuperlayer({b.size.width / 2, b.size.height});
    const CGPoint turnedTip = needle.convertToSuperlayer({b.size.width / 2, 0});
    EXPECT_NEAR(turnedPivot.x, pivot.x, 1e-9);
    EXPECT_NEAR(turnedPivot.y, pivot.y, 1e-9);
    EXPECT_NEAR(turnedTip.x - pivot.x, 150 * std::sin(std::asin(70.0 / 215)), 1e-6);
    EXPECT_GT(turnedTip.y, tip.y);
}

TEST(Monitor, EachLevelAfterTheFirstMovesAFifthOfTheWay) {
    TestSupport::TestRuntime runtime;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::vector<double> levels;
        double shownDb; // the last level shown
    } cases[] = {
        {{0, -10}, -2},
        {{nan}, -30},
        {{0, nan}, -6},
        {{-30, 0, 0}, -30 + 30 * 0.2 + (0 - (-30 + 30 * 0.2)) * 0.2},
        {{std::numeric_limits<double>::infinity()}, -30},
    };
    for (const auto& c : cases) {
        const auto monitor = monitorOfWidth(165);
        for (const double level : c.levels)
            monitor->updateDB(level);
        EXPECT_NEAR(monitor->previousDbValue(), c.shownDb, 1e-12);
        EXPECT_NEAR(needleAngle(*monitor), Monitor::needleAngle(c.shownDb, 165), 1e-12);
    }
    // 0 dB then −10 dB shows −2 dB: s = −2 × 17/3 + 32.
    const auto monitor = monitorOfWidth(165);
    monitor->updateDB(0);
    monitor->updateDB(-10);
    EXPECT_NEAR(needleAngle(*monitor), std::asin((-2 * 17.0 / 3 + 32) / 215), 1e-6);
}

TEST(LevelMeters, Screenshot) {
    TestSupport::TestRuntime runtime;
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 560, 420});
    auto root = std::make_shared<UIView>();
    root->setBackgroundColor(UIColor::hex(0x101621));
    window->setRootView(root);
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints;
    const auto place = [&](const std::shared_ptr<UIView>& view, CGRect frame) {
        root->addSubview(view);
        NSLayoutConstraint::activate({
            view->leadingAnchor().constraintEqualTo(root->leadingAnchor(), frame.origin.x),
            view->topAnchor().constraintEqualTo(root->topAnchor(), frame.origin.y),
            view->widthAnchor().constraintEqualToConstant(frame.size.width),
            view->heightAnchor().constraintEqualToConstant(frame.size.height),
        });
    };
    const auto caption = [&](const std::string& text, CGFloat x, CGFloat y) {
        auto label = std::make_shared<UILabel>();
        label->setText(text);
        label->setFont(UIFont::systemFont(11));
        label->setTextColor(UIColor::white(1, 0.7));
        label->setFrame({x, y, 200, 14});
        root->addSubview(label);
    };

    const std::pair<double, double> levels[] = {{0.05, 0.12}, {0.2, 0.26}, {0.37, 0.5}};
    std::vector<std::shared_ptr<StereoVolumeMeterView>> meters;
    for (size_t i = 0; i < std::size(levels); ++i) {
        auto horizontal = PinnedBaseView::create<HorizontalVolumeMeterView>();
        place(horizontal, {20, 30 + 50.0 * i, 300, 26});
        caption("Horizontal, L " + std::to_string(levels[i].first).substr(0, 4) + " R " +
                    std::to_string(levels[i].second).substr(0, 4),
                20, 14 + 50.0 * i);
        auto vertical = PinnedBaseView::create<VerticalVolumeMeterView>();
        place(vertical, {360 + 60.0 * i, 30, 28, 150});
        caption(std::to_string(levels[i].first).substr(0, 4), 360 + 60.0 * i, 184);
        for (const auto& meter : std::vector<std::shared_ptr<StereoVolumeMeterView>>{horizontal, vertical}) {
            meter->setLeftVolume(levels[i].first);
            meter->setRightVolume(levels[i].second);
        }
    }
    std::vector<std::shared_ptr<Monitor>> monitors;
    const double decibels[] = {-20, 0, 4};
    for (size_t i = 0; i < std::size(decibels); ++i) {
        auto monitor = PinnedBaseView::create<Monitor>();
        place(monitor, {20 + 180.0 * i, 240, 165, 110});
        caption("Monitor, " + std::to_string(int(decibels[i])) + " dB", 20 + 180.0 * i, 356);
        monitors.push_back(monitor);
    }
    window->layoutIfNeeded();
    for (size_t i = 0; i < monitors.size(); ++i)
        monitors[i]->updateDB(decibels[i]);
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "level-meters.png", 2));
}
