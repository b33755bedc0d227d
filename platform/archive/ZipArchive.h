#pragma once

// Zip archives through libarchive, in memory.
//  - writing: deflate, one regular file per entry, permissions 0644
//  - reading: the archive must be whole (its central directory is where a zip reader expects
//    it, so a cut-off file fails at once); every wanted entry is read to its end, so its
//    checksum is checked; the others are skipped by their compressed size, unread; entries
//    beyond Archive's limits, or more inflated bytes than the reader's bound, fail the read
//  - folders and links inside the archive are ignored, encrypted entries fail
#include "platform/Archive.h"

class ZipArchive final : public Archive {
  public:
    explicit ZipArchive(size_t maxTotalInflated = MaxTotalInflated) : maxTotalInflated_(maxTotalInflated) {}

    WriteResult Write(const std::vector<ArchiveEntry>& entries, int64_t modifiedUnixSeconds) override;
    ReadResult Read(std::string_view archiveBytes,
                    const std::function<bool(std::string_view name)>& wanted) override;

  private:
    size_t maxTotalInflated_;
};
