// A browser has no ALSA to quiet, and no dlopen to look for it with.
#include "platform/sdl/QuietAlsa.h"

QuietAlsa::QuietAlsa() = default;
QuietAlsa::~QuietAlsa() = default;
