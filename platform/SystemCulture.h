#pragma once

// The device's culture as the platform this build runs on reports it: ICU and the locale of
// the environment on the desktop, the browser's own in the web build.
#include <memory>

#include "platform/Culture.h"

namespace SystemCulture {
std::unique_ptr<Culture> FromEnvironment();
}
