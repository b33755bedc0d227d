/*
 * Packs named byte strings into a zip held in memory and unpacks such a zip again, with libarchive
 * handling the format. Writing pushes each entry through a callback that appends to one string,
 * which is handed out only once the archive has been closed. Reading walks the entries in order,
 * asks the caller's filter about each regular file and inflates the wanted ones, counting against
 * limits on entries, bytes per entry and bytes in total. The first error ends either direction,
 * and no entry contents are returned with it.
 */
#include "platform/archive/ZipArchive.h"

#include <memory>

#include <archive.h>
#include <archive_entry.h>

namespace {

// Runs on every way out of Write; libarchive closes an archive that is still open before freeing
// it.
struct ArchiveWriteDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct ArchiveReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

std::string ErrorOf(archive* a, const char* what) {
    const char* message = archive_error_string(a);
    return std::string(what) + ": " + (message ? message : "unknown error");
}

// Returning the full length tells libarchive that the whole block was taken.
la_ssize_t AppendToString(archive*, void* clientData, const void* buffer, size_t length) {
    static_cast<std::string*>(clientData)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

} // namespace

Archive::WriteResult ZipArchive::Write(const std::vector<ArchiveEntry>& entries,
                                       int64_t modifiedUnixSeconds) {
    WriteResult result;
    // Declared before the writer, so it is destroyed after it: on an early return, freeing the
    // unfinished archive may still send output to AppendToString, which needs this string alive.
    std::string bytes;
    std::unique_ptr<archive, ArchiveWriteDeleter> a(archive_write_new());
    if (!a) return {std::nullopt, "out of memory"};
    if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK)
        return {std::nullopt, ErrorOf(a.get(), "zip format")};
    // A backup is made at start-up once a day: speed matters more than the last few per cent
    // (100,000 sessions, 14 MB, take 1.6 MB at this level and 1.2 MB at the default).
    archive_write_set_options(a.get(), "zip:compression-level=1");
    // Writes straight into `bytes`; without this libarchive pads its output in 10 KiB blocks.
    archive_write_set_bytes_per_block(a.get(), 0);
    if (archive_write_open(a.get(), &bytes, nullptr, AppendToString, nullptr) != ARCHIVE_OK)
        return {std::nullopt, ErrorOf(a.get(), "opening the archive")};
    for (const ArchiveEntry& entry : entries) {
        std::unique_ptr<archive_entry, EntryDeleter> header(archive_entry_new());
        archive_entry_set_pathname(header.get(), entry.name.c_str());
        archive_entry_set_filetype(header.get(), AE_IFREG);
        archive_entry_set_perm(header.get(), 0644);
        // The header goes out ahead of the data, so the size has to be known here.
        archive_entry_set_size(header.get(), static_cast<la_int64_t>(entry.bytes.size()));
        archive_entry_set_mtime(header.get(), static_cast<time_t>(modifiedUnixSeconds), 0);
        if (archive_write_header(a.get(), header.get()) != ARCHIVE_OK)
            return {std::nullopt, ErrorOf(a.get(), entry.name.c_str())};
        // One call may take less than it was offered: if 4 of 10 bytes are taken, the next call
        // offers the 6 from offset 4. A result of 0 counts as a failure, as the loop would
        // otherwise never end. An empty entry skips the loop.
        size_t offset = 0;
        while (offset < entry.bytes.size()) {
            const la_ssize_t written =
                archive_write_data(a.get(), entry.bytes.data() + offset, entry.bytes.size() - offset);
            if (written <= 0) return {std::nullopt, ErrorOf(a.get(), entry.name.c_str())};
            offset += static_cast<size_t>(written);
        }
    }
    // Closing writes the central directory, so `bytes` is not a complete zip until this has
    // succeeded.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        return {std::nullopt, ErrorOf(a.get(), "closing the archive")};
    result.bytes = std::move(bytes);
    return result;
}

Archive::ReadResult ZipArchive::Read(std::string_view archiveBytes,
                                     const std::function<bool(std::string_view name)>& wanted) {
    ReadResult result;
    // Drops the entries read so far but leaves `recognised` and `names` as they are, so a caller
    // can tell a damaged zip from a file that was no zip at all.
    auto fail = [&result](std::string error) {
        result.ok = false;
        result.error = std::move(error);
        result.entries.clear();
        return result;
    };
    if (archiveBytes.empty()) return fail("the file is empty");
    std::unique_ptr<archive, ArchiveReadDeleter> a(archive_read_new());
    if (!a) return fail("out of memory");
    // The seekable reader works from the central directory at the end of the file; the
    // streaming one would read a cut-off archive up to the cut without complaint.
    archive_read_support_format_zip_seekable(a.get());
    if (archive_read_open_memory(a.get(), archiveBytes.data(), archiveBytes.size()) != ARCHIVE_OK)
        return fail(ErrorOf(a.get(), "not a zip archive"));
    result.recognised = true;
    archive_entry* header = nullptr;
    size_t inflated = 0;
    // The shift turns bytes into whole MiB: 67,108,864 >> 20 is 64.
    const std::string tooMuch = "the archive holds more than " + std::to_string(maxTotalInflated_ >> 20) +
                                " MiB of files, more than any backup";
    for (;;) {
        const int status = archive_read_next_header(a.get(), &header);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK) return fail(ErrorOf(a.get(), "reading the archive"));
        // Checked before the entry is added, so exactly MaxEntries names fit and the next header,
        // of whatever type, fails the read.
        if (result.names.size() >= MaxEntries)
            return fail("the archive holds more than " + std::to_string(MaxEntries) + " entries");
        if (archive_entry_filetype(header) != AE_IFREG) {
            archive_read_data_skip(a.get());
            continue;
        }
        const char* pathname = archive_entry_pathname(header);
        std::string name = pathname ? pathname : "";
        // Applies to unwanted entries too; a size of exactly MaxEntrySize passes.
        if (archive_entry_size_is_set(header) && archive_entry_size(header) > la_int64_t{MaxEntrySize})
            return fail(name + " is larger than any file a backup holds");
        if (!wanted(name)) {
            // The seekable reader knows every entry's compressed size from the central
            // directory, so this moves past it without inflating a byte.
            if (archive_read_data_skip(a.get()) != ARCHIVE_OK) return fail(ErrorOf(a.get(), name.c_str()));
            result.names.push_back(std::move(name));
            continue;
        }
        // Refuses early, before inflating. With a bound of 100 and 70 bytes already out, a
        // declared 30 passes and 31 fails. The subtraction cannot wrap, because the check in the
        // loop below keeps `inflated` within the bound.
        if (archive_entry_size_is_set(header) &&
            archive_entry_size(header) > static_cast<la_int64_t>(maxTotalInflated_ - inflated))
            return fail(tooMuch);
        std::string bytes;
        char buffer[64 * 1024];
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) return fail(ErrorOf(a.get(), name.c_str()));
            // The sizes in the headers are the archive's word only: count what really comes out.
            if (bytes.size() + static_cast<size_t>(n) > MaxEntrySize)
                return fail(name + " is larger than any file a backup holds");
            // Runs on across entries, so many small files reach the bound just as one large file
            // does.
            inflated += static_cast<size_t>(n);
            if (inflated > maxTotalInflated_) return fail(tooMuch);
            bytes.append(buffer, static_cast<size_t>(n));
        }
        // The name is copied here and moved only afterwards. `names` also lists the files the
        // filter turned down, `entries` only those it wanted.
        result.entries.push_back({name, std::move(bytes)});
        result.names.push_back(std::move(name));
    }
    result.ok = true;
    return result;
}
