// The browser build links no zip library: backups and restores say so instead of failing
// half-way. The data itself lives in the browser's storage, which the page keeps.
#include "platform/archive/ZipArchive.h"

namespace {
constexpr const char* unavailable = "backups are not available in the browser version";
}

Archive::WriteResult ZipArchive::Write(const std::vector<ArchiveEntry>&, int64_t) {
    return {std::nullopt, unavailable};
}

Archive::ReadResult ZipArchive::Read(std::string_view, const std::function<bool(std::string_view)>&) {
    ReadResult result;
    result.error = unavailable;
    return result;
}
