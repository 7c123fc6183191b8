/*
 * Delivers drops to a window as a point and a list of URL strings, and checks which of them reach
 * a delegate as file paths. The delegate first accepts or refuses the session by type, then loads
 * each item; the paths arrive through callbacks, so tests run until idle before reading them. A
 * separate test checks how file names and contents map to types.
 */
#include "UIKitTesting.h"

#include "UIKit/Sharing/UIDropInteraction.h"
#include "UIKit/Sharing/UniformTypes.h"
#include "support/ScratchFolder.h"

#include <fstream>

using namespace UIKit;

namespace {

class AudioDropTarget : public UIDropInteractionDelegate {
public:
    bool canHandle(UIDropInteraction&, const UIDropSession& session) override {
        return session.hasItemsConformingToTypeIdentifiers({"public.audio"});
    }
    void performDrop(UIDropInteraction&, const UIDropSession& session) override {
        // The callback captures this, so the delegate has to outlive the loading. An item without
        // a URL is skipped.
        for (const auto& item : session.items())
            item.itemProvider->loadFileRepresentation(
                "public.audio", [this](std::optional<Foundation::URL> url, std::string) {
                    if (url)
                        received.push_back(url->path());
                });
    }
    std::vector<std::string> received;
};

class DropTest : public UIKitTest {
protected:
    DropTest() : target(std::make_shared<UIView>(CGRect{100, 100, 200, 100})), interaction(delegate) {
        root->addSubview(target);
        target->addSubview(std::make_shared<UIView>(CGRect{10, 10, 50, 50}));
        interaction.attach(*target);
        std::ofstream(song) << "RIFF";
        std::ofstream(picture) << "png";
    }
    TestSupport::ScratchFolder scratch;
    std::filesystem::path song = scratch / "My Song.wav";
    std::filesystem::path picture = scratch / "cover.png";
    std::shared_ptr<UIView> target;
    AudioDropTarget delegate;
    // Declared after the delegate it is built with, so it is constructed later and destroyed
    // earlier.
    UIDropInteraction interaction;
};

TEST_F(DropTest, FileDroppedOnTheViewOrItsSubviewReachesItsDelegate) {
    const auto url = Foundation::URL::fileURL(song.string()).absoluteString();
    // The subview starts at 10, 10 inside a target placed at 100, 100, so this point lands on the
    // subview and the drop has to find the interaction on its parent.
    EXPECT_TRUE(UIDropInteraction::deliverDrop(*window, {120, 120}, {url}));
    TestSupport::runUntilIdle();
    EXPECT_EQ(delegate.received, std::vector<std::string>{song.string()});
}

TEST_F(DropTest, DropsElsewhereOrOfOtherKindsAreRefused) {
    const auto songURL = Foundation::URL::fileURL(song.string()).absoluteString();
    // Three refusals for three reasons: a point outside the target, a picture where audio is
    // wanted, and a web address that is no local file although it ends in .wav.
    EXPECT_FALSE(UIDropInteraction::deliverDrop(*window, {20, 20}, {songURL}));
    EXPECT_FALSE(UIDropInteraction::deliverDrop(
        *window, {150, 150}, {Foundation::URL::fileURL(picture.string()).absoluteString()}));
    EXPECT_FALSE(UIDropInteraction::deliverDrop(*window, {150, 150}, {"https://example.org/a.wav"}));
    TestSupport::runUntilIdle();
    EXPECT_TRUE(delegate.received.empty());
}

TEST(UniformTypes, ConformanceFollowsTheTypeTree) {
    TestSupport::ScratchFolder scratch;
    std::ofstream(scratch / "untitled") << "plain words\n";
    struct Case {
        std::string name;
        std::string type;
        bool conforms;
    } cases[] = {{"a.WAV", "public.audio", true}, {"a.mp3", "public.audiovisual-content", true},
                 {"a.m4v", "public.movie", true}, {"a.m4v", "public.audio", false},
                 {"a.png", "public.data", true},  {"untitled", "public.text", true},
                 {"a.wav", "public.image", false}};
    for (const auto& c : cases)
        EXPECT_EQ(fileConformsToType(scratch / c.name, c.type), c.conforms) << c.name << " " << c.type;
}

} // namespace
