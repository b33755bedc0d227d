/*
 * Checks when the start screen hands over: at creation if nothing is downloading, otherwise at the
 * first Update after the download ends, and in both cases only once.
 */
#include "navigation/StartInterface.h"

#include <gtest/gtest.h>

#include "platform/headless/RecordingLog.h"

namespace {

TEST(StartInterfaceTest, SwitchesAtCreationWhenNothingIsDownloading) {
    RecordingLog log;
    int switches = 0;
    // The switch must already have happened when the constructor returns; the updates below only
    // show that it is not repeated.
    StartInterface start([] { return false; }, [&] { ++switches; }, log);
    EXPECT_EQ(switches, 1);
    start.Update();
    start.Update();
    EXPECT_EQ(switches, 1);
    EXPECT_TRUE(log.entries.empty());
}

TEST(StartInterfaceTest, WaitsWhileDownloadingLogsOnceAndSwitchesOnceWhenDone) {
    RecordingLog log;
    bool downloading = true;
    int switches = 0;
    StartInterface start([&] { return downloading; }, [&] { ++switches; }, log);
    // Ten updates of waiting must leave a single log entry.
    for (int i = 0; i < 10; ++i)
        start.Update();
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(log.Count("cloud sync in progress, won't load next scene yet"), 1);
    EXPECT_EQ(log.entries.size(), 1u);
    downloading = false;
    start.Update();
    downloading = true; // a later download does not bring the start screen back
    start.Update();
    downloading = false;
    start.Update();
    EXPECT_EQ(switches, 1);
    EXPECT_TRUE(start.SwitchRequested());
}

} // namespace
