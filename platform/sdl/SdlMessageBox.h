#pragma once

// A message the user must see although no window of the app is open (it did not start): SDL's
// message box, which needs no SDL_Init. Where it cannot be shown (no display) nothing happens;
// standard error has said it too.
#include <string>

namespace SdlMessageBox {

void ShowError(const std::string& message);

} // namespace SdlMessageBox
