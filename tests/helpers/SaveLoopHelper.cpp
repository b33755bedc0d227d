// Saves the sessions file in an endless loop until it is killed; the kill test runs it.
//
//   SaveLoopHelper DATA_FOLDER [background]
//
// Each round loads the file, as the app does at start, and saves the next state: state k
// holds sessions k, k-1, ..., 1 (SaveLoopState). A damaged or foreign file stops it with exit
// code 3, which the test reports. With "background" the saves go through the writer thread, as
// the app's frames hand them over.
#include <cstdio>
#include <string_view>

#include "data/SavedData.h"
#include "data/Session.h"
#include "helpers/SaveLoopState.h"
#include "platform/CloudProvider.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/StderrLog.h"
#include "platform/posix/SystemClock.h"

int main(int argc, char** argv) {
    const bool background = argc == 3 && std::string_view(argv[2]) == "background";
    if (argc != 2 && !background) {
        std::fprintf(stderr, "usage: SaveLoopHelper DATA_FOLDER [background]\n");
        return 2;
    }
    PosixFileSystem fs;
    AbsentCloudProvider cloud;
    StderrLog log;
    SystemWallClock clock;
    SavedData saved(fs, argv[1], cloud, log, clock,
                    background ? SavedData::Writes::WriterThread : SavedData::Writes::CallingThread);
    RemoveStaleTempFiles(fs, argv[1]);

    auto loaded = saved.Load<Session>(SaveLoopFile);
    int state = 0;
    if (loaded.local) {
        state = static_cast<int>(loaded.local->data.size());
        if (!IsSaveLoopState(*loaded.local, state)) return 3;
    }
    for (;;) {
        state = state % SaveLoopStates + 1;
        if (!background) {
            saved.Save(SaveLoopState(state), SaveLoopFile);
            continue;
        }
        saved.SaveInBackground(SaveLoopState(state), state, SaveLoopFile);
        saved.TakeFinishedSaves();
    }
}
