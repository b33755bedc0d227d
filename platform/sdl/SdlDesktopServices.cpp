/*
 * Passes clipboard text and the screen-sleep choice straight to SDL; every mode but KeepAwake
 * allows the screen saver.
 */
#include "platform/sdl/SdlDesktopServices.h"

#include <SDL.h>

void SdlClipboard::SetText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

void SdlScreenWake::SetScreenSleep(ScreenSleep mode) {
    if (mode == ScreenSleep::KeepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}
