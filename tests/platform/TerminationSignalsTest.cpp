// The signals that end the program are only noted, the frame loop is woken, and everything is
// put back as it was afterwards.
#include "platform/posix/TerminationSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

std::atomic<int> earlierHandlerRuns{0};
extern "C" void EarlierHandler(int) {
    earlierHandlerRuns.fetch_add(1);
}

struct Wakes {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    void Wake() {
        std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
    bool WaitFor(int wanted) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return count >= wanted; });
    }
};

TEST(TerminationSignals, EachSignalIsNotedAndWakesTheLoopInsteadOfEndingTheProgram) {
    Wakes wakes;
    std::string error;
    auto signals = TerminationSignals::Install([&wakes] { wakes.Wake(); }, error);
    ASSERT_TRUE(signals) << error;
    EXPECT_FALSE(signals->Requested());
    int woken = 0;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(raise(signal), 0);
        EXPECT_TRUE(signals->Requested());
        EXPECT_EQ(signals->Signal(), signal);
        EXPECT_TRUE(wakes.WaitFor(++woken)) << "signal " << signal;
    }
}

TEST(TerminationSignals, TheEarlierHandlersComeBackAndAnIgnoredSignalStaysIgnored) {
    struct sigaction earlier = {};
    earlier.sa_handler = EarlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction savedTerm = {}, savedHup = {};
    ASSERT_EQ(sigaction(SIGTERM, &earlier, &savedTerm), 0);
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &savedHup), 0);
    {
        std::string error;
        auto signals = TerminationSignals::Install({}, error);
        ASSERT_TRUE(signals) << error;
        ASSERT_EQ(raise(SIGHUP), 0); // as under nohup: nothing happens
        EXPECT_FALSE(signals->Requested());
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_TRUE(signals->Requested());
        EXPECT_EQ(earlierHandlerRuns.load(), 0);
    }
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(earlierHandlerRuns.load(), 1);
    struct sigaction now = {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGTERM, &savedTerm, nullptr);
    sigaction(SIGHUP, &savedHup, nullptr);
}

} // namespace
