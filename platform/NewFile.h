#pragma once

// Files the app adds to a folder it shares with the user (the documents folder): each one goes
// under a name nobody has used there, and nothing already in the folder is ever replaced.
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

// The name a new file tries as its `number`th choice: `name` itself for the first, then
// "stem-2.ext", "stem-3.ext", ... (the suffix after the last dot stays last).
std::string NumberedName(std::string_view name, int number);

// Writes `bytes` into a file of `directory` that did not exist before: `name`, or the first
// NumberedName not taken. Each name is created exclusively, so a file that appears between two
// looks is not replaced either. The file is synced, then its folder; on failure the file made
// here is removed again. `path` gets where it went.
IoResult WriteNewFile(FileSystem& fs, const std::string& directory, std::string_view name,
                      std::string_view bytes, std::string& path);

// The same promise for a file that must be whole whenever it is there under its name (a backup):
// `bytes` go to a temporary file beside it first (TempFileName(name), made exclusively; a
// leftover of ours by that name is removed first), which is synced, closed, then moved to
// `name` or the first NumberedName not taken by a move that never replaces anything, and the
// folder is synced. On failure the temporary file is removed; nothing else is touched.
IoResult WriteNewFileAtomically(FileSystem& fs, const std::string& directory, std::string_view name,
                                std::string_view bytes, std::string& path);

// The same under `name` alone: when anything of that name is there already, nothing is written
// and it fails with `taken` set.
IoResult WriteNewFileNamed(FileSystem& fs, const std::string& directory, std::string_view name,
                           std::string_view bytes, bool& taken);
