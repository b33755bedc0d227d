#include "app/desktop/ErrorWindow.h"

#include <SDL.h>

namespace ErrorWindow {

void Show(const std::string& title, const std::string& message) {
    // Works before and after SDL_Init; without a display it fails, and standard error has it.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

} // namespace ErrorWindow
