/*
 * Builds marker, escaped text and newline into one string first, so a single fwrite call carries
 * the whole line.
 */
#include "platform/posix/StderrLog.h"

#include <cstdio>
#include <string>

#include "platform/ControlCharacters.h"

void StderrLog::Write(LogLevel level, std::string_view message) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::string line = prefix;
    line.append(EscapeControls(message));
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}
