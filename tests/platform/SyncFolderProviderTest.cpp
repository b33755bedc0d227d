// The synced folder as another program (a sync tool) and the app both see it.
#include "platform/linux/SyncFolderProvider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "support/TempFolder.h"

namespace {

TEST(SyncFolderProvider, NamesOfCopiesAndOfASyncToolsTemporaryFiles) {
    struct Case {
        const char* entry;
        const char* file; // the file a copy of that name belongs to
        bool temporaryOfSessions;
    };
    const Case cases[] = {
        {"sessions.data", "sessions.data", false},
        {"sessions.sync-conflict-20270102-101500-ABCDEFG.data", "sessions.data", false},
        {"changes.sync-conflict-20270102-101500-ABCDEFG.data", "changes.data", false},
        {".syncthing.sessions.data.tmp", ".syncthing.sessions.data.tmp", true},
        {"~syncthing~sessions.data.tmp", "~syncthing~sessions.data.tmp", true},
        {".~sessions.data.~1a2b", ".~sessions.data.~1a2b", true},
        {"sessions.data.part", "sessions.data.part", true},
        {".syncthing.exercises.data.tmp", ".syncthing.exercises.data.tmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(SyncFolderProvider::FileOfCopy(c.entry), c.file);
        EXPECT_EQ(SyncFolderProvider::IsTemporaryFileOf(c.entry, "sessions.data"), c.temporaryOfSessions);
    }
}

TEST(SyncFolderProvider, OurSaveReplacesTheCopyWholeAndTakesAwayTheConflictCopiesItMerged) {
    TempFolder folder;
    const std::string merged = "sessions.sync-conflict-20270102-101500-ABCDEFG.data";
    const std::string unread = "sessions.sync-conflict-20270102-111500-ABCDEFG.data";
    folder.Write("sessions.data", "old\n");
    folder.Write(merged, "theirs\n");
    folder.Write(".brisklantern-sessions.data.tmp", "cut short"); // a save of ours that never ended
    SyncFolderProvider provider(folder.Path(), nullptr);
    EXPECT_EQ(provider.GetCloudText(merged), "theirs\n");
    EXPECT_EQ(provider.GetCloudText("routines.data"), ""); // none yet
    folder.Write(unread, "later\n");                       // came after the merge: not in it

    provider.PutCloudText("sessions.data", "both\n");
    EXPECT_EQ(folder.Read("sessions.data"), "both\n");
    EXPECT_EQ(provider.GetCloudText("sessions.data"), "both\n");
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"sessions.data", unread})); // no temporary file left
    EXPECT_EQ(provider.StatusLine(), "");

    EXPECT_FALSE(provider.IsStillDownloading("sessions.data"));
    folder.Write(".syncthing.sessions.data.tmp", "half");
    EXPECT_TRUE(provider.IsStillDownloading("sessions.data"));
    EXPECT_FALSE(provider.IsStillDownloading("exercises.data"));
}

TEST(SyncFolderProvider, AFailedSaveShowsInTheStatusLine) {
    TempFolder folder;
    SyncFolderProvider provider(folder.PathOf("missing"), nullptr);
    provider.PutCloudText("sessions.data", "x\n");
    EXPECT_NE(provider.StatusLine().find("sessions.data could not be written"), std::string::npos)
        << provider.StatusLine();
}

// What another program writes into the folder wakes the frame loop and reaches the handler at
// the next delivery, on the thread that delivers; what the app wrote itself does not.
TEST(SyncFolderProvider, ChangesFromOutsideAreDeliveredAndOurOwnAreNot) {
    TempFolder folder;
    const std::string conflict = "exercises.sync-conflict-20270102-101500-ABCDEFG.data";
    folder.Write(conflict, "theirs\n");
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    SyncFolderProvider provider(folder.Path(), [&] {
        std::lock_guard lock(mutex);
        ++wakes;
        woken.notify_all();
    });
    std::vector<std::vector<std::string>> delivered;
    provider.SetFilesUpdatedHandler(
        [&](const std::vector<std::string>& names) { delivered.push_back(names); });
    // Already there at the start: the first delivery brings it.
    ASSERT_TRUE(provider.UpdatesWaiting());
    provider.DeliverUpdates();
    ASSERT_EQ(delivered, (std::vector<std::vector<std::string>>{{conflict}}));

    provider.PutCloudText("sessions.data", "ours\n");
    // As a sync tool writes: a temporary file renamed over the copy.
    folder.Write(".syncthing.routines.data.tmp", "theirs\n");
    ASSERT_EQ(std::rename(folder.PathOf(".syncthing.routines.data.tmp").c_str(),
                          folder.PathOf("routines.data").c_str()),
              0);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(woken.wait_for(lock, std::chrono::seconds(10), [&] { return wakes > 0; }));
    }
    provider.DeliverUpdates();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], (std::vector<std::string>{"routines.data"}));
    provider.DeliverUpdates(); // nothing new
    EXPECT_EQ(delivered.size(), 2u);
}

} // namespace
