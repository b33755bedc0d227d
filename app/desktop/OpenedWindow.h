#pragma once

// Opening the SDL window of a platform: its errors are held in the platform's LastErrorLog, so a
// window that cannot open is named in the caller's one message (`error`), and passed on once it
// did open.
#include <memory>
#include <string>

#include "app/LastErrorLog.h"
#include "platform/sdl/SdlWindow.h"

inline std::unique_ptr<SdlWindow> OpenWindow(const SdlWindowOptions& options, SafeArea& safeArea,
                                             LastErrorLog& windowLog, std::string& error) {
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(options, safeArea, windowLog);
    if (!window) {
        error = windowLog.LastError();
        return nullptr;
    }
    windowLog.PassOnErrors();
    return window;
}
