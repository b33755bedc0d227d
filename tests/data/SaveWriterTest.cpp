/*
 * Checks how save jobs wait, replace one another and report back. Each job adds its name to a
 * vector owned by the test. With a writer thread the test reads that vector only after
 * WaitUntilIdle or after the writer is destroyed, because no lock guards it. TakeFinished hands
 * over the results and leaves none behind.
 */
#include "data/SaveWriter.h"

#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A job that notes its name when it runs (on the writer thread; read after WaitUntilIdle).
SaveWriter::Job Noting(std::vector<std::string>& ran, std::string name, bool saved = true) {
    // The name is copied because the job may run after this function has returned; the vector is
    // held by reference and must outlive the writer.
    return [&ran, name, saved](DebugLog& log) {
        ran.push_back(name);
        log.Log("wrote " + name);
        return SaveWriter::Outcome{saved, saved ? "" : "disk full"};
    };
}

TEST(SaveWriter, WritesInOrderAndOnlyTheNewestWaitingStateOfAFile) {
    SaveWriter writer(SaveWriter::Mode::WriterThread);
    std::vector<std::string> ran;
    std::promise<void> release;
    std::promise<void> started;
    // The first job blocks on this future, so the later jobs pile up. Without it b1 could run
    // before b2 arrives to replace it.
    std::shared_future<void> released = release.get_future().share();
    writer.Submit("a", [&](DebugLog&) {
        started.set_value();
        released.wait();
        ran.push_back("a1");
        return SaveWriter::Outcome{true, ""};
    });
    started.get_future().wait(); // a1 is running: what follows waits behind it
    writer.Submit("b", Noting(ran, "b1"));
    writer.Submit("a", Noting(ran, "a2"));
    writer.Submit("c", Noting(ran, "c1"));
    const uint64_t newestB = writer.Submit("b", Noting(ran, "b2", false));
    EXPECT_TRUE(writer.Busy());
    release.set_value();
    writer.WaitUntilIdle();
    EXPECT_FALSE(writer.Busy());

    // b2 takes over the waiting place of b1, ahead of a2, instead of joining the end. a1 had
    // already started, so a2 could not replace it.
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b2", "a2", "c1"}));
    const std::vector<SaveWriter::Finished> finished = writer.TakeFinished();
    ASSERT_EQ(finished.size(), 4u);
    EXPECT_EQ(finished[1].fileName, "b");
    EXPECT_EQ(finished[1].ticket, newestB);
    EXPECT_FALSE(finished[1].outcome.saved);
    EXPECT_EQ(finished[1].outcome.error, "disk full");
    ASSERT_EQ(finished[1].log.size(), 1u);
    EXPECT_EQ(finished[1].log[0].message, "wrote b2");
    EXPECT_TRUE(writer.TakeFinished().empty());
}

TEST(SaveWriter, EndsOnlyAfterEveryWriteHandedOver) {
    // Declared outside the block so that it outlives the writer, whose destructor still runs
    // waiting jobs.
    std::vector<std::string> ran;
    {
        SaveWriter writer(SaveWriter::Mode::WriterThread);
        for (const char* name : {"a", "b", "c"})
            writer.Submit(name, Noting(ran, name));
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(SaveWriter, OnTheCallingThreadEachWriteRunsBeforeSubmitReturns) {
    SaveWriter writer(SaveWriter::Mode::CallingThread);
    std::vector<std::string> ran;
    writer.Submit("a", Noting(ran, "a1"));
    EXPECT_EQ(ran, std::vector<std::string>{"a1"});
    writer.Submit("a", Noting(ran, "a2"));
    EXPECT_FALSE(writer.Busy());
    EXPECT_EQ(writer.TakeFinished().size(), 2u);
}

} // namespace
