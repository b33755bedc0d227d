// Restores two backups in turn in an endless loop until it is killed; the restore kill test
// runs it.
//
//   RestoreLoopHelper DATA_FOLDER FIRST.zip SECOND.zip
//
// Each round starts as the app does (an interrupted restore is finished first), finds which of
// the two backups the folder holds, and restores the other. A folder that holds neither stops
// it with exit code 3, one that cannot be used with 4.
#include <cstdio>
#include <filesystem>

#include "platform/archive/ZipArchive.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/SystemClock.h"
#include "store/DataBackup.h"

namespace {

bool Holds(FileSystem& fs, const std::string& folder, const DataBackup::CheckedArchive& archive) {
    std::string bytes;
    for (const FileSetSwitch::NewFile& file : archive.files) {
        // An empty journal is restored to be taken away: absent is the same.
        const std::string path = folder + "/" + file.name;
        if (file.bytes.empty() && !fs.Exists(path)) continue;
        if (!fs.ReadFile(path, bytes) || bytes != file.bytes) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: RestoreLoopHelper DATA_FOLDER FIRST.zip SECOND.zip\n");
        return 2;
    }
    const std::string folder = argv[1];
    PosixFileSystem fs;
    ZipArchive zip;
    RecordingLog log;
    SystemWallClock clock;
    DataBackup backups(fs, zip, folder, log, clock);
    const auto first = backups.Check(argv[2]).archive;
    const auto second = backups.Check(argv[3]).archive;
    if (!first || !second) return 2;
    for (;;) {
        log.entries.clear();
        std::string message;
        if (!backups.CompleteInterruptedRestore(message)) return 4;
        const bool holdsFirst = Holds(fs, folder, *first);
        if (!holdsFirst && !Holds(fs, folder, *second)) return 3;
        const DataBackup::RestoreResult restored = backups.Restore(holdsFirst ? *second : *first);
        // Only the switch is under test; the backups it makes would pile up.
        if (!restored.beforeRestorePath.empty()) std::filesystem::remove(restored.beforeRestorePath);
    }
}
