// Saves the sessions file in an endless loop until it is killed; the kill test runs it.
//
//   SaveLoopHelper DATA_FOLDER
//
// Each round loads the file, as the app does at start, and saves the next state: state k
// holds sessions k, k-1, ..., 1 (SaveLoopState). A damaged or foreign file stops it with exit
// code 3, which the test reports.
#include <cstdio>

#include "data/SavedData.h"
#include "data/Session.h"
#include "helpers/SaveLoopState.h"
#include "platform/CloudProvider.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/StderrLog.h"
#include "platform/posix/SystemClock.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: SaveLoopHelper DATA_FOLDER\n");
        return 2;
    }
    PosixFileSystem fs;
    AbsentCloudProvider cloud;
    StderrLog log;
    SystemWallClock clock;
    SavedData saved(fs, argv[1], cloud, log, clock);
    RemoveStaleTempFiles(fs, argv[1]);

    auto loaded = saved.Load<Session>(SaveLoopFile);
    int state = 0;
    if (loaded.local) {
        state = static_cast<int>(loaded.local->data.size());
        if (!IsSaveLoopState(*loaded.local, state)) return 3;
    }
    for (;;) {
        state = state % SaveLoopStates + 1;
        saved.Save(SaveLoopState(state), SaveLoopFile);
    }
}
