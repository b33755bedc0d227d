#include "data/DurableFile.h"

#include <cstring>

#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/WallClock.h"

DurableFile::DurableFile(FileSystem& fileSystem, std::string folder, std::string name, DebugLog& log,
                         const WallClock& clock)
    : fileSystem_(fileSystem), folder_(std::move(folder)), name_(std::move(name)),
      path_(folder_ + "/" + name_), log_(log), clock_(clock) {}

DurableFile::ReadOutcome DurableFile::Read(std::string& buffer, std::string_view& line) {
    keepBesideNextSave_ = false;
    line = {};
    if (!fileSystem_.Exists(path_)) return ReadOutcome::Absent;
    if (IoResult read = fileSystem_.ReadFile(path_, buffer); !read) {
        // Whatever is in it may be all the user has; a save must not replace it unseen.
        log_.LogError("Unable to read " + path_ + ": " + read.error +
                      " (the file will be kept beside the next save)");
        keepBesideNextSave_ = true;
        return ReadOutcome::Unreadable;
    }
    line = FirstLineOf(buffer);
    // We write exactly one line; anything after it came from elsewhere and is kept likewise.
    if (HoldsMoreThanFirstLine(buffer, line)) {
        log_.LogWarning(path_ + " holds more than one line; only the first is read, and the file will be "
                                "kept beside the next save.");
        keepBesideNextSave_ = true;
    }
    return ReadOutcome::Read;
}

std::optional<DurableFile::ReadOutcome> DurableFile::ReadInPieces(std::string& buffer, uint64_t minimumSize,
                                                                  uint64_t& size, const PieceTaker& take) {
    constexpr size_t pieceSize = size_t{256} << 10;
    int handle = -1;
    size = 0;
    if (!fileSystem_.OpenForRead(path_, handle, size)) return std::nullopt;
    if (size < minimumSize) {
        // Left as it is: a whole read into a buffer of the right size fills it with no zeros first.
        fileSystem_.Close(handle);
        return std::nullopt;
    }
    bool first = true, lineEnded = false, moreThanLine = false, declined = false;
    buffer.resize(pieceSize);
    while (!declined && !moreThanLine) {
        size_t got = 0;
        if (!fileSystem_.ReadSome(handle, buffer.data(), buffer.size(), got)) {
            declined = true;
            break;
        }
        std::string_view piece(buffer.data(), got);
        if (first) {
            first = false;
            // Too short to tell a byte-order mark from the start of a line: not a long file.
            if (got < 3) {
                declined = true;
                break;
            }
            if (piece.starts_with("\xEF\xBB\xBF")) piece.remove_prefix(3);
        }
        if (got == 0) {
            if (!lineEnded) declined = !take({}, true);
            break;
        }
        if (lineEnded) {
            moreThanLine = HoldsContent(piece);
            continue;
        }
        // The line ends at the first line feed or carriage return, as FirstLineOf has it.
        const void* lf = std::memchr(piece.data(), '\n', piece.size());
        size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - piece.data()) : piece.size();
        if (const void* cr = std::memchr(piece.data(), '\r', end))
            end = static_cast<size_t>(static_cast<const char*>(cr) - piece.data());
        lineEnded = end < piece.size();
        if (!take(piece.substr(0, end), lineEnded)) {
            declined = true;
            break;
        }
        if (lineEnded) moreThanLine = HoldsContent(piece.substr(end));
    }
    fileSystem_.Close(handle);
    if (declined) return std::nullopt;
    keepBesideNextSave_ = false;
    if (moreThanLine) {
        log_.LogWarning(path_ + " holds more than one line; only the first is read, and the file will be "
                                "kept beside the next save.");
        keepBesideNextSave_ = true;
    }
    return ReadOutcome::Read;
}

bool DurableFile::Save(std::string_view bytes) {
    return Save(bytes, log_, clock_.UtcNowTicks());
}

bool DurableFile::Save(std::string_view bytes, DebugLog& log, int64_t utcNowTicks) {
    return SaveInPieces([&](const PiecePut& put) { return put(bytes); }, {}, log, utcNowTicks);
}

bool DurableFile::SaveInPieces(const PieceWrite& write,
                               const std::function<void(uint64_t size)>& beforeRename, DebugLog& log,
                               int64_t utcNowTicks) {
    // Found once: keeping a linked file aside moves the file the link leads to, and the new one
    // must go where that was, not beside a link that now leads nowhere.
    RealFile real;
    if (IoResult found = FindRealFile(fileSystem_, folder_, name_, real); !found) {
        log.LogError("Unable to save " + path_ + ": " + found.error);
        lastSaveError_ = found.error;
        return false;
    }
    if (keepBesideNextSave_ && fileSystem_.Exists(path_)) {
        std::string keptPath;
        if (IoResult kept = KeepAsDamaged(fileSystem_, real.directory, real.name, utcNowTicks, keptPath);
            !kept) {
            log.LogError("Unable to keep the damaged file " + path_ +
                         ", so it was not replaced: " + kept.error);
            lastSaveError_ = "the damaged file could not be kept aside (" + kept.error + ")";
            return false;
        }
        log.LogWarning("Kept the damaged file as " + keptPath);
    }
    keepBesideNextSave_ = false;
    if (IoResult written =
            WriteFileAtomicallyInPieces(fileSystem_, real.directory, real.name, write, beforeRename);
        !written) {
        log.LogError("Unable to save " + path_ + ": " + written.error);
        lastSaveError_ = written.error;
        return false;
    }
    lastSaveError_.clear();
    return true;
}
