// Saves the sessions file in an endless loop until it is killed; the kill test runs it.
//
//   SaveLoopHelper DATA_FOLDER [background|journal|journal-background]
//
// Each round loads the file, as the app does at start, and saves the next state: state k
// holds sessions k, k-1, ..., 1 (SaveLoopState). A damaged or foreign file stops it with exit
// code 3, which the test reports. With "background" the saves go through the writer thread, as
// the app's frames hand them over. With "journal" each state after the first is saved as the
// one session it adds, to the journal (folded whenever it grows past its bound), as the store
// saves a new session; "journal-background" does that through the writer thread.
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
    const std::string_view mode = argc == 3 ? argv[2] : "";
    const bool background = mode == "background" || mode == "journal-background";
    const bool journal = mode == "journal" || mode == "journal-background";
    if (argc != 2 && !background && !journal) {
        std::fprintf(stderr, "usage: SaveLoopHelper DATA_FOLDER [background|journal|journal-background]\n");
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
        if (journal) {
            const DataContainer<Session> next = SaveLoopState(state);
            if (state == 1)
                saved.SaveInBackground(next, state, SaveLoopFile);
            else
                saved.SaveChangeInBackground(next, state, SaveLoopFile, {next.data.front().get()}, {});
            saved.TakeFinishedSaves();
            continue;
        }
        if (!background) {
            saved.Save(SaveLoopState(state), SaveLoopFile);
            continue;
        }
        saved.SaveInBackground(SaveLoopState(state), state, SaveLoopFile);
        saved.TakeFinishedSaves();
    }
}
