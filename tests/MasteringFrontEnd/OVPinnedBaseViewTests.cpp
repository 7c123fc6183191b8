/*
 * Checks that a pinned view fills itself with content from a nib found by its class name, and that
 * this content follows the size its owner's constraints give it. The nibs are registered in code
 * once for the whole suite, so `create` can look them up by name and bundle path. One test goes
 * from creation through constraints to the final frames, the other compares lookups that succeed
 * with one that finds nothing and is logged.
 */
#include "MasteringFrontEnd/PinnedBaseView.h"

#include "UIKit/Controllers/UINib.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"

#include "Foundation/Log.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace UIKit;
using namespace OVBasePackage;

namespace {

class BandStrip : public PinnedBaseView {
public:
    BandStrip() = default;
    UILabel* titleLabel = nullptr; // outlet
};

// Adds no members, so its own class name is what sets it apart: the lookup has to use the most
// derived name to find the nib titled "Wide" rather than "Band".
class WideBandStrip : public BandStrip {};

class PackageStrip : public PinnedBaseView {
public:
    PackageStrip() = default;
    const Foundation::Bundle& xibBundle() const override {
        return Foundation::Bundle::named("OVBasePackage_OVBasePackage.bundle");
    }
};

// No nib is registered under this name, which makes it the failing case.
class Unpackaged : public PinnedBaseView {
public:
    Unpackaged() = default;
};

// A nib of one content view holding a label that is the owner's outlet.
void registerStripNib(const std::string& name, const std::string& title) {
    UINib::registerNib(
        name, Foundation::Bundle::main().resourcePath().string(),
        [title] {
            // The objects are built inside the closure, so the title is captured by value: the
            // closure runs long after the arguments of this function are gone.
            auto content = std::make_shared<UIView>();
            auto label = std::make_shared<UILabel>(CGRect{0, 0, 60, 20});
            label->setText(title);
            content->addSubview(label);
            return std::vector<std::shared_ptr<UIView>>{content};
        },
        [](UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
            // The outlet is a plain pointer into the content view's subviews, so it is good only
            // while that content lives. The cast to BandStrip also accepts WideBandStrip, which
            // inherits the outlet.
            dynamic_cast<BandStrip&>(owner).titleLabel =
                static_cast<UILabel*>(objects.front()->subviews().front().get());
        });
}

class OVPinnedBaseViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerStripNib("BandStrip", "Band");
        registerStripNib("WideBandStrip", "Wide");
        UINib::registerNib(
            "PackageStrip",
            Foundation::Bundle::named("OVBasePackage_OVBasePackage.bundle").resourcePath().string(),
            [] { return std::vector<std::shared_ptr<UIView>>{std::make_shared<UIView>()}; });
    }
    TestSupport::TestRuntime runtime;
};

TEST_F(OVPinnedBaseViewTest, ContentFromTheNibFillsTheViewOnceItsOwnerPlacesIt) {
    auto strip = PinnedBaseView::create<BandStrip>();
    ASSERT_TRUE(strip->view());
    EXPECT_FALSE(strip->translatesAutoresizingMaskIntoConstraints);
    EXPECT_EQ(strip->frame(), (CGRect{0, 0, 0, 0}));
    ASSERT_NE(strip->titleLabel, nullptr);
    EXPECT_EQ(strip->titleLabel->text(), "Band");

    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 400, 300});
    auto root = std::make_shared<UIView>();
    window->setRootView(root);
    root->addSubview(strip);
    root->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormat("H:|-20-[strip]-260-|", {{"strip", strip.get()}}));
    root->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormat("V:|-10-[strip]-90-|", {{"strip", strip.get()}}));
    // Until this pass the strip has an empty frame. The margins then leave 400 - 20 - 260 = 120
    // across and 300 - 10 - 90 = 200 down, and the content takes the same size at origin 0, 0.
    window->layoutIfNeeded();
    EXPECT_EQ(strip->frame(), (CGRect{20, 10, 120, 200}));
    EXPECT_EQ(strip->view()->frame(), (CGRect{0, 0, 120, 200}));
}

TEST_F(OVPinnedBaseViewTest, EachClassLoadsTheNibOfItsOwnNameFromItsOwnBundle) {
    EXPECT_EQ(PinnedBaseView::create<WideBandStrip>()->titleLabel->text(), "Wide");
    EXPECT_TRUE(PinnedBaseView::create<PackageStrip>()->view()) << "found in the package's bundle";

    std::vector<std::string> log;
    Foundation::setLogSink([&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(PinnedBaseView::create<Unpackaged>()->view());
    // The sink refers to the local `log`, so it is removed before the assertion below, which can
    // leave the test early.
    Foundation::setLogSink(nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Unpackaged"), std::string::npos);
}

} // namespace
