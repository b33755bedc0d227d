#pragma once

// One file of the data folder that the app rewrites whole: the data files and the preference
// file all go through it.
//  - reading: the whole file, of which only the first line is ours (the file format is one
//    line); a file that cannot be read, or that holds more than that line, is noted
//  - saving: atomic (WriteFileAtomically); when the bytes on disk hold something the save would
//    lose (unreadable, damaged, read only in part, more than one line), they are first moved
//    aside as <name>.damaged-<UTC stamp> (KeepAsDamaged); if that fails, the file is not
//    replaced at all
// Every failure goes to the debug log with the file's path. What the line means is up to the
// caller, which says so with KeepBesideNextSave.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

class DebugLog;
class WallClock;

class DurableFile {
  public:
    enum class ReadOutcome {
        Absent,     // no file: the caller starts afresh
        Read,       // `line` is the first line (possibly empty)
        Unreadable, // logged; kept beside the next save
    };

    DurableFile(FileSystem& fileSystem, std::string folder, std::string name, DebugLog& log,
                const WallClock& clock);

    const std::string& Path() const { return path_; }

    // Reads the file into `buffer` (which keeps its memory for the next read); `line` points
    // into it. Forgets what an earlier read noted: the file may have been mended meanwhile.
    ReadOutcome Read(std::string& buffer, std::string_view& line);

    // A long file's first line handed to `take` a piece at a time, so that it need not be held
    // whole (`buffer` holds one piece). `take` is told when the line ends (at a line end or the
    // end of the file) and returns false to stop. Absent, when the file system cannot read in
    // pieces, the file is shorter than `minimumSize`, any read fails or `take` stopped: then
    // read the file with Read, which reports whatever is wrong. Otherwise Read, with what
    // follows the line noted as Read notes it. `size` is the file's size before the first piece.
    using PieceTaker = std::function<bool(std::string_view piece, bool lineEnds)>;
    std::optional<ReadOutcome> ReadInPieces(std::string& buffer, uint64_t minimumSize, uint64_t& size,
                                            const PieceTaker& take);

    // The bytes on disk must survive the next save.
    void KeepBesideNextSave() { keepBesideNextSave_ = true; }
    bool IsKeptBesideNextSave() const { return keepBesideNextSave_; }

    // False (after logging why) when the file was left as it was.
    bool Save(std::string_view bytes);
    // The same, logging to `log` and stamping a kept damaged file with `utcNowTicks`: for a
    // save run away from the thread that owns the log and the clock.
    bool Save(std::string_view bytes, DebugLog& log, int64_t utcNowTicks);
    // The same, with the bytes made a piece at a time (WriteFileAtomicallyInPieces), so that a
    // long file need never be held whole; `beforeRename` is told the new file's size once it is
    // complete on disk, before it replaces the old one.
    bool SaveInPieces(const PieceWrite& write, const std::function<void(uint64_t size)>& beforeRename,
                      DebugLog& log, int64_t utcNowTicks);
    // Why the last save failed, in a few words; empty after one that succeeded.
    const std::string& LastSaveError() const { return lastSaveError_; }

  private:
    FileSystem& fileSystem_;
    std::string folder_;
    std::string name_;
    std::string path_;
    DebugLog& log_;
    const WallClock& clock_;
    bool keepBesideNextSave_ = false;
    std::string lastSaveError_;
};
