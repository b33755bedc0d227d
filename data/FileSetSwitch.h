#pragma once

// Replaces several files of one folder as a whole: after a crash, a kill or a failure at any
// moment, the next start finds either every old file or every new one, never a mix.
//
// How: each new file is first written whole beside the file it replaces, under a staged name
// (".<name>.brisklantern-staged", written atomically and synced). A journal in the folder
// records the pairs (staged file, file it replaces) and a state:
//  1. the journal is written in state "prepared", before any staged file exists;
//  2. the staged files are written and synced;
//  3. the journal is rewritten (atomically) in state "committed": this is the moment the switch
//     happens, as far as anyone starting later is concerned;
//  4. each staged file is renamed over its file (one atomic rename each), the folders synced;
//  5. the journal is removed.
// CompleteInterrupted, run at start-up before anything reads the files, finishes what a crash
// stopped: a "prepared" journal is rolled back (the staged files removed, the old files were
// never touched), a "committed" one is carried forward (the staged files still there are
// renamed; the ones already renamed are gone, so doing it again changes nothing). Every step is
// therefore safe to repeat, and a switch only ever replaces files, never removes one.
//
// A file that is a symbolic link is replaced where the link leads, as WriteFileAtomically does:
// its staged file goes into that folder, so the rename stays within one file system.
//
// The journal is a file in a folder others can write to, so it is trusted for nothing: a pair
// is acted on only when it is exactly the pair a switch of one of the switch's own files would
// write now (its staged name beside it, or beside the file its link leads to). A journal naming
// anything else stops the recovery before any file is touched.
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

class FileSetSwitch {
  public:
    static constexpr const char* journalName = "restore.journal";

    struct NewFile {
        std::string name; // a file of the folder
        std::string bytes;
    };
    struct Result {
        IoResult io;
        // The old files may no longer be what the folder holds: the switch passed its commit
        // point (or, after a failure, could not tell). When `io` reports a failure too, the
        // folder must not be used until CompleteInterrupted succeeds (at the latest on the next
        // start); until then it may hold a mix.
        bool committed = false;
    };
    enum class Recovery {
        Nothing,    // no journal: nothing was interrupted
        RolledBack, // interrupted before its commit point: the old files stay
        Completed,  // interrupted after it: the new files are in place now
    };

    // `names`: the files of the folder this switch may replace; nothing else is ever touched.
    FileSetSwitch(FileSystem& fileSystem, std::string folder, std::vector<std::string> names);

    // Any earlier switch that was interrupted is completed first. Every file must be one of the
    // switch's names.
    Result Replace(const std::vector<NewFile>& files);

    // On failure the folder is not to be used: it may hold a mix until the switch is finished.
    IoResult CompleteInterrupted(Recovery& recovery);

    static std::string StagedName(std::string_view name);

  private:
    struct Pair {
        std::string staged; // relative to the folder, or absolute
        std::string target;
    };
    enum class State { Prepared, Committed };

    std::string Resolve(const std::string& path) const;
    // The pair a switch of `name` writes into its journal.
    IoResult PairFor(const std::string& name, Pair& pair);
    // Every pair of a journal read from disk must be one PairFor gives for one of the names.
    IoResult CheckPairs(const std::vector<Pair>& pairs);
    IoResult WriteJournal(State state, const std::vector<Pair>& pairs);
    IoResult ReadJournal(State& state, std::vector<Pair>& pairs);
    IoResult RollBack(const std::vector<Pair>& pairs);
    IoResult CarryForward(const std::vector<Pair>& pairs);

    FileSystem& fs_;
    std::string folder_;
    std::vector<std::string> names_;
};
