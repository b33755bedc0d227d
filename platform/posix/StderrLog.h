#pragma once

// The debug log of the real app: one line per message on stderr, warnings and errors marked.
#include "platform/DebugLog.h"

class StderrLog final : public DebugLog {
  public:
    void Write(LogLevel level, std::string_view message) override;
};
