/*
 * Shows an error box with no parent window and waits until it is closed.
 */
#include "platform/sdl/SdlMessageBox.h"

#include <SDL.h>

namespace SdlMessageBox {

void ShowError(const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brisk Lantern", message.c_str(), nullptr);
}

} // namespace SdlMessageBox
