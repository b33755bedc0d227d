/*
 * Joins the POSIX calls on the memory file system to IndexedDB. Mount has to run first: it fills
 * the folder and installs Module.blPersist, which Persist calls. Folder syncs, removals and syncs
 * of append handles then start a write to IndexedDB.
 */
#include "platform/web/IdbfsFileSystem.h"

#include <cstdlib>

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(char*, bl_idbfs_mount, (const char* folder), {
    const path = UTF8ToString(folder);
    let error = "";
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
        // `true` copies from IndexedDB into memory; the await holds up the C++ caller until that
        // is done, so it never reads a half-filled folder.
        await new Promise((resolve, reject) => FS.syncfs(true, e => e ? reject(e) : resolve()));
    } catch (e) {
        error = String(e && (e.message || e.code || e.errno) || e);
    }
    // One writer at a time; a save asked for while one runs is written after it.
    let running = false, again = false;
    Module.blPersist = () => {
        if (running) { again = true; return; }
        running = true;
        FS.syncfs(false, e => {
            running = false;
            if (e) console.error("brisklantern: cannot write the data folder to IndexedDB", e);
            if (Module.blPersisted) Module.blPersisted(!e);
            if (again) { again = false; Module.blPersist(); }
        });
    };
    if (!error) return 0;
    const size = lengthBytesUTF8(error) + 1;
    const out = _malloc(size);
    stringToUTF8(error, out, size);
    return out;
});
// Three calls during one running write lead to a single write after it, which takes in all three
// changes. Before Mount this does nothing.
EM_JS(void, bl_idbfs_persist, (), {
    if (Module.blPersist) Module.blPersist();
});
// clang-format on

bool IdbfsFileSystem::Mount(const std::string& folder, std::string& error) {
    char* failure = bl_idbfs_mount(folder.c_str());
    if (!failure) return true;
    error = failure;
    std::free(failure);
    return false;
}

void IdbfsFileSystem::Persist() {
    bl_idbfs_persist();
}

IoResult IdbfsFileSystem::SyncDirectory(const std::string& directory) {
    IoResult result = posix_.SyncDirectory(directory);
    Persist();
    // The result is the POSIX one; the write to IndexedDB goes on after the return.
    return result;
}

IoResult IdbfsFileSystem::Remove(const std::string& path) {
    IoResult result = posix_.Remove(path);
    Persist();
    return result;
}

IoResult IdbfsFileSystem::OpenForAppend(const std::string& path, int& handle) {
    IoResult result = posix_.OpenForAppend(path, handle);
    if (result) appending_.insert(handle);
    return result;
}

IoResult IdbfsFileSystem::Sync(int handle) {
    IoResult result = posix_.Sync(handle);
    if (appending_.count(handle)) Persist();
    return result;
}

IoResult IdbfsFileSystem::Close(int handle) {
    // Descriptor numbers are reused, so a number left in the set would make a later plain file's
    // sync write the folder out too.
    appending_.erase(handle);
    return posix_.Close(handle);
}
