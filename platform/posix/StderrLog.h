#pragma once

// The debug log of the real app: one line per message on stderr, warnings and errors marked,
// controls escaped (EscapeControls) so that no message reaches the terminal as anything but text.
#include "platform/DebugLog.h"

class StderrLog final : public DebugLog {
  public:
    void Write(LogLevel level, std::string_view message) override;
};
