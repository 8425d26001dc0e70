/*
 * Checks that a posted notification reaches an observer only through the delivery function given
 * to the centre, and only while the centre, the owner and the subscription are all alive. The
 * tests use a queue as that function, so they can destroy any of these between the post and the
 * delivery.
 */
#include "VumoKit/support/NotificationCenter.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace vumo::kit {
namespace {

struct Owner {
    int notices = 0;
};

TEST(NotificationCenter, ObserversOfTheNameAreReachedThroughTheDeliveryWhileOwnerAndTokenLive) {
    std::deque<std::function<void()>> queue;
    NotificationCenter center([&](std::function<void()> task) { queue.push_back(std::move(task)); });
    auto kept = std::make_shared<Owner>();
    auto gone = std::make_shared<Owner>();
    auto dropped = std::make_shared<Owner>();
    const auto count = [](Owner& owner) { ++owner.notices; };
    const Subscription keptToken = center.observe<Owner>("changed", kept, count);
    const Subscription goneToken = center.observe<Owner>("changed", gone, count);
    Subscription droppedToken = center.observe<Owner>("changed", dropped, count);
    // Same owner under another name: were names ignored, kept would count two notices instead of
    // one.
    const Subscription otherToken = center.observe<Owner>("other", kept, count);

    center.post("changed");
    EXPECT_EQ(kept->notices, 0) << "nothing runs before the delivery";
    gone.reset();
    droppedToken.reset();
    // One post queues a single task for its observers together.
    ASSERT_EQ(queue.size(), 1u);
    queue.front()();
    EXPECT_EQ(kept->notices, 1);
    EXPECT_EQ(dropped->notices, 0);

    center.post("nobody listens");
    EXPECT_EQ(queue.size(), 1u);
}

TEST(NotificationCenter, ADeliveryAfterTheCentreIsGoneDoesNothing) {
    std::deque<std::function<void()>> queue;
    auto owner = std::make_shared<Owner>();
    {
        NotificationCenter center([&](std::function<void()> task) { queue.push_back(std::move(task)); });
        const Subscription token = center.observe<Owner>("changed", owner, [](Owner& o) { ++o.notices; });
        center.post("changed");
        // Has no owner or token to expire, so only the end of the centre can stop it.
        center.deliver([&] { ++owner->notices; });
    }
    ASSERT_EQ(queue.size(), 2u);
    for (auto& delivery : queue) {
        delivery();
    }
    EXPECT_EQ(owner->notices, 0);
}

} // namespace
} // namespace vumo::kit
