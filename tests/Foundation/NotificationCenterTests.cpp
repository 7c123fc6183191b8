#include "Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Foundation;

namespace {

struct Sender {
    int tag = 0;
};

} // namespace

TEST(NotificationCenter, DeliversByNameAndSender) {
    NotificationCenter center;
    Sender first, second;
    std::vector<std::string> seen;
    auto anyName = center.addObserver("", [&](const Notification& n) { seen.push_back("any:" + n.name); });
    auto byName = center.addObserver("changed", [&](const Notification&) { seen.push_back("name"); });
    auto bySender =
        center.addObserver("changed", &first, [&](const Notification&) { seen.push_back("first"); });

    struct Case {
        std::string name;
        const void* sender;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"changed", &first, {"any:changed", "name", "first"}},
        {"changed", &second, {"any:changed", "name"}},
        {"changed", nullptr, {"any:changed", "name"}},
        {"other", &first, {"any:other"}},
    };
    for (const auto& c : cases) {
        seen.clear();
        center.post(c.name, c.sender);
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST(NotificationCenter, CarriesUserInformation) {
    NotificationCenter center;
    std::optional<double> position;
    std::string title;
    bool wrongTypeIsNull = false;
    auto token = center.addObserver("moved", [&](const Notification& n) {
        position = *n.userInfoValue<double>("position");
        title = *n.userInfoValue<std::string>("title");
        wrongTypeIsNull =
            n.userInfoValue<int>("position") == nullptr && n.userInfoValue<int>("missing") == nullptr;
    });
    center.post("moved", nullptr, {{"position", 2.5}, {"title", std::string("Song")}});
    EXPECT_EQ(position, 2.5);
    EXPECT_TRUE(wrongTypeIsNull);
    EXPECT_EQ(title, "Song");
}

TEST(NotificationCenter, ObserverEndsWithItsToken) {
    NotificationCenter center;
    int calls = 0;
    auto token = center.addObserver("tick", [&](const Notification&) { ++calls; });
    auto copy = token;
    center.post("tick");
    token.reset();
    center.post("tick");
    EXPECT_EQ(calls, 2) << "a remaining copy keeps the observation";
    copy.reset();
    center.post("tick");
    EXPECT_EQ(calls, 2);

    auto removed = center.addObserver("tick", [&](const Notification&) { ++calls; });
    center.removeObserver(removed);
    center.post("tick");
    EXPECT_EQ(calls, 2);
}

TEST(NotificationCenter, BlockMayRemoveObserversWhileDelivering) {
    NotificationCenter center;
    ObserverToken second;
    int firstCalls = 0, secondCalls = 0;
    auto first = center.addObserver("x", [&](const Notification&) {
        ++firstCalls;
        second.reset(); // the owner of the next observer goes away during the post
    });
    second = center.addObserver("x", [&](const Notification&) { ++secondCalls; });
    center.post("x");
    center.post("x");
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenter, DeliversOnThePostingThreadAndSurvivesTheCentre) {
    ObserverToken token;
    std::thread::id deliveredOn;
    {
        NotificationCenter center;
        token = center.addObserver("work",
                                   [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
        std::thread poster([&] { center.post("work"); });
        const auto posterId = poster.get_id();
        poster.join();
        EXPECT_EQ(deliveredOn, posterId);
    }
    token.reset(); // the centre is gone; dropping the token is harmless
}
