/*
 * Exercises the pieces that move work between threads and over time: a bounded stream, serial
 * queues, timers, posting to the main thread and the process heap's arenas. Work meant for the
 * main thread only arrives when a test calls processEvents, so the tests can look at the state
 * before and after delivery. The manual queue and scheduler run nothing until told to, which makes
 * order and time exact.
 */
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/NewestStream.h"
#include "VumoPlatform/runtime/ProcessHeap.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string_view>
#include <thread>
#include <vector>

using namespace vumo::platform;
using vumo::kit::ManualClock;

TEST(NewestStream, KeepsOnlyTheNewestUndeliveredValues) {
    // With room for two values, each yield from the third on pushes out the oldest, so 4 and 5
    // remain of the five.
    NewestStream<int> stream(2);
    for (int i = 1; i <= 5; ++i) {
        stream.yield(i);
    }
    EXPECT_EQ(stream.drain(), (std::vector<int>{4, 5}));
    EXPECT_EQ(stream.pendingCount(), 0u);
}

TEST(NewestStream, DeliversOnTheContextThreadInOrderAndStopsOnCancel) {
    NewestStream<int> stream(8);
    QObject context;
    std::vector<int> seen;
    stream.consume(&context, [&](const int& v) { seen.push_back(v); });
    ThreadSerialQueue producer("test.producer");
    // The sync returns once both values are in the stream, so finding nothing delivered yet is
    // certain and not a matter of timing.
    producer.sync([&] {
        stream.yield(1);
        stream.yield(2);
    });
    EXPECT_TRUE(seen.empty()) << "delivery waits for the main event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    stream.cancel();
    stream.yield(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    // A cancelled stream still takes values in; it only stops handing them over, so 3 is there to
    // be drained.
    EXPECT_EQ(stream.drain(), std::vector<int>{3});
}

TEST(NewestStream, NothingIsDeliveredAfterTheStreamOrContextIsGone) {
    std::vector<int> seen;
    {
        NewestStream<int> stream(2);
        QObject context;
        stream.consume(&context, [&](const int& v) { seen.push_back(v); });
        // The context and then the stream go out of scope with this value undelivered. Anything
        // still posted for them would run in processEvents below and show up in seen.
        stream.yield(1);
    }
    auto context = std::make_unique<QObject>();
    NewestStream<int> stream(2);
    stream.consume(context.get(), [&](const int& v) { seen.push_back(v); });
    stream.yield(2);
    // The context goes before the event loop has run, so the delivery is lost but the value 2
    // stays in the stream.
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.empty());

    QObject replacement;
    stream.consume(&replacement, [&](const int& v) { seen.push_back(v); });
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, std::vector<int>{2}) << "a new consumer gets what the lost delivery held";
}

TEST(ThreadSerialQueue, RunsTasksInOrderOffTheCallingThread) {
    // A plain vector will do: the tasks run one at a time, and the sync at the end waits for them
    // before this thread reads it.
    std::vector<int> order;
    std::atomic<bool> offThread{true};
    const auto caller = std::this_thread::get_id();
    {
        ThreadSerialQueue queue("test.queue");
        for (int i = 0; i < 50; ++i) {
            queue.async([&, i] {
                offThread = offThread && std::this_thread::get_id() != caller;
                order.push_back(i);
            });
        }
        queue.sync([&] { queue.sync([&] { order.push_back(50); }); }); // re-entrant sync must not deadlock
    }
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_TRUE(offThread);
}

TEST(ThreadSerialQueue, ATaskThatDropsTheLastReferenceToItsQueueFinishesItOnThatThread) {
    // The shape of a server whose answer, run on its queue, holds the last reference to the server.
    std::vector<int> order;
    // The gate holds the queue's first task until the test has dropped its own reference.
    // Otherwise the second task might not own the last one.
    std::promise<void> gate;
    std::promise<void> done;
    auto queue = std::make_shared<ThreadSerialQueue>("test.owner");
    queue->async([opened = gate.get_future().share()] { opened.wait(); });
    queue->async([&, last = queue]() mutable {
        last->async([&] { order.push_back(2); });
        order.push_back(1);
        // This destroys the queue from its own thread. The task queued above must run before the
        // reset returns, which puts 2 between 1 and 3.
        last.reset();
        order.push_back(3);
        done.set_value();
    });
    queue.reset();
    gate.set_value();
    // The queue is no longer the test's to wait on, so the promise tells when the order can be
    // read.
    done.get_future().wait();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << "what was queued runs before the queue is gone";
}

namespace {

// The arenas the heap has made so far, from the C library's own report.
int heapArenaCount() {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    malloc_info(0, report);
    // The stream must be closed before text and size are read, since only a flush or close brings
    // them up to date.
    std::fclose(report);
    int count = 0;
    for (std::string_view rest(text, size); rest.find("<heap nr=") != std::string_view::npos;) {
        // Going one character past the match keeps the next search from finding the same heap
        // again.
        rest.remove_prefix(rest.find("<heap nr=") + 1);
        ++count;
    }
    std::free(text);
    return count;
}

// Threads that allocate all at once, each holding what it took until the others have taken theirs.
void allocateOnThreadsAtOnce(int threads) {
    std::barrier together(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&] {
            std::vector<void*> blocks;
            // The first wait makes the threads start allocating together, so that they compete for
            // the heap. The second keeps any of them from freeing blocks that another could then
            // reuse.
            together.arrive_and_wait();
            for (int i = 0; i < 2000; ++i) {
                // Sizes run from 64 to 575 bytes.
                blocks.push_back(std::malloc(64 + i % 512));
            }
            together.arrive_and_wait();
            for (void* block : blocks) {
                std::free(block);
            }
        });
    }
    for (std::thread& thread : running) {
        thread.join();
    }
}

} // namespace

// A fresh process, so that no earlier test's threads have made arenas yet.
TEST(ProcessHeap, ThreadsThatAllocateAtOnceShareOneArena) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for the C library's heap";
#endif
    // In this style the child process runs the test binary anew instead of going on from a fork,
    // so it starts with a heap of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child prints its count to stderr, where the pattern is matched, and reports through its
    // exit code whether the count is within heapArenas.
    EXPECT_EXIT(
        {
            keepProcessHeapLean();
            allocateOnThreadsAtOnce(8);
            const int arenas = heapArenaCount();
            std::fprintf(stderr, "arenas: %d\n", arenas);
            std::_Exit(arenas <= heapArenas ? 0 : 1);
        },
        testing::ExitedWithCode(0), "arenas: [12]\n");
}

TEST(ManualSerialQueue, HoldsTasksUntilRun) {
    ManualSerialQueue queue;
    std::vector<int> order;
    queue.async([&] { order.push_back(1); });
    queue.async([&] {
        queue.async([&] { order.push_back(3); });
        order.push_back(2);
    });
    EXPECT_TRUE(order.empty());
    // The third task is queued while the second runs, and the same call still runs and counts it.
    EXPECT_EQ(queue.runPending(), 3u);
    queue.sync([&] { order.push_back(4); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ManualScheduler, FiresDueTimersInOrderWithTheClockAtTheirDueTime) {
    ManualClock clock;
    const auto start = clock.now();
    ManualScheduler scheduler(clock);
    std::vector<std::pair<char, double>> fired;
    // Each callback notes its letter and the time passed on the manual clock at the moment it
    // fires.
    auto record = [&](char c) { return [&, c] { fired.push_back({c, clock.now() - start}); }; };
    const auto repeating = scheduler.scheduleRepeating(1.0, record('r'));
    scheduler.scheduleOnce(1.5, record('o'));
    const auto cancelled = scheduler.scheduleOnce(0.5, record('x'));
    scheduler.cancel(cancelled);
    // One step covers three firings, at 1.0, 1.5 and 2.0 s. The clock must stop at each due time
    // on the way, and a timer due exactly at the end still fires.
    scheduler.advance(2.0);
    EXPECT_EQ(fired, (std::vector<std::pair<char, double>>{{'r', 1.0}, {'o', 1.5}, {'r', 2.0}}));
    EXPECT_DOUBLE_EQ(clock.now() - start, 2.0);
    scheduler.cancel(repeating);
    scheduler.advance(5.0);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

TEST(LifetimeGuard, PostedWorkRunsOnTheMainThreadOnlyWhileTheGuardLives) {
    std::vector<std::string> ran;
    auto guard = std::make_unique<LifetimeGuard>();
    const auto handle = guard->handle();
    ThreadSerialQueue worker("test.worker");
    worker.sync([&] { handle.postToMain([&] { ran.push_back("kept"); }); });
    QCoreApplication::processEvents();
    worker.sync([&] { handle.postToMain([&] { ran.push_back("dropped"); }); });
    // The work is already posted when the guard goes, so the guard has to be checked at delivery
    // and not only when posting.
    guard.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, std::vector<std::string>{"kept"});
}
