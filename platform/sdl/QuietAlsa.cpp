/*
 * Silences libasound's error messages while the object lives, by finding the library's handler
 * setter at run time and installing a function that ignores its arguments.
 */
#include "platform/sdl/QuietAlsa.h"

#include <dlfcn.h>

namespace {

// libasound's snd_lib_error_handler_t.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                              ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void IgnoreMessage(const char*, int, const char*, int, const char*, ...) {}

SetErrorHandler Setter(void* library) {
    return library ? reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
}

} // namespace

QuietAlsa::QuietAlsa() {
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    SetErrorHandler set = Setter(library_);
    // After construction, a non-null library_ means the handler is installed; the destructor
    // relies on this to know whether there is anything to undo.
    if (!set) {
        if (library_) dlclose(library_);
        library_ = nullptr;
        return;
    }
    set(&IgnoreMessage);
}

QuietAlsa::~QuietAlsa() {
    if (!library_) return;
    // Back to libasound's own handler before our function can go away with this program part.
    if (SetErrorHandler set = Setter(library_)) set(nullptr);
    dlclose(library_);
}
