#pragma once

// An archive of named files held in memory: the backups are one archive file each. Writing
// gives the archive's bytes (the caller writes them to disk, atomically); reading takes the
// bytes of an archive file and gives back the entries asked for.
//
// Names are plain file names, looked up as they stand: an entry is never written to a path its
// name makes up, so a name such as "../x" in a foreign archive reaches nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveEntry {
    std::string name;
    std::string bytes;
};

class Archive {
  public:
    // The largest entry Read hands out, and the most entries it looks at: a backup holds six
    // small files, so an archive beyond these is not one (and a crafted one must not exhaust
    // memory).
    static constexpr size_t MaxEntrySize = size_t{1} << 30;
    static constexpr size_t MaxEntries = 1000;
    // The most bytes one Read inflates, all wanted entries together. A history of 100,000
    // sessions is about 13 MB and every other file of a backup is small, so 256 MiB holds some
    // two million sessions (a hundred a day for fifty years); an archive that needs more is not
    // a backup, and inflating a crafted one to the end would keep the app busy for minutes.
    static constexpr size_t MaxTotalInflated = size_t{256} << 20;

    struct WriteResult {
        std::optional<std::string> bytes; // absent: `error` says why
        std::string error;
    };
    struct ReadResult {
        bool ok = false;
        // The bytes are an archive of this kind at all (whole or not): false for a file of
        // another kind.
        bool recognised = false;
        std::string error;                 // why the archive could not be read whole
        std::vector<ArchiveEntry> entries; // those `wanted` said yes to, in archive order
        std::vector<std::string> names;    // every regular file's name, in archive order
    };

    virtual ~Archive() = default;

    // `modifiedUnixSeconds` is the time every entry is marked with.
    virtual WriteResult Write(const std::vector<ArchiveEntry>& entries, int64_t modifiedUnixSeconds) = 0;
    // Reads every entry `wanted` says yes to to its end (so its checksum is checked; a damaged
    // one fails the whole read) and keeps its contents; the others are passed over without
    // being inflated, and only their names are kept.
    virtual ReadResult Read(std::string_view archiveBytes,
                            const std::function<bool(std::string_view name)>& wanted) = 0;
};
