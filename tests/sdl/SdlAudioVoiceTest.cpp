/*
 * Opens the audio voice with SDL's driver choice left free and checks that the search for a device
 * prints nothing and logs at most one known line.
 */
#include "platform/sdl/SdlAudioVoice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/headless/RecordingLog.h"
#include "support/TempFolder.h"

namespace {

// What the process writes to standard error while `action` runs.
template <typename Action> std::string StandardErrorOf(const std::string& file, Action action) {
    // The descriptor itself is redirected, since libraries may write to it without going through
    // this process's C++ streams. Flushing before and after the action keeps buffered text on the
    // right side of the switch.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE* capture = std::fopen(file.c_str(), "w");
    dup2(fileno(capture), STDERR_FILENO);
    action();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(capture);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SdlAudioVoiceTest, ProbingForASoundDevicePrintsNothingAndSaysAtMostOneLine) {
    // SDL's own choice of drivers, as a user's start has it.
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the pointer from getenv may no longer be valid once the
    // variable is unset.
    const std::string before = chosen ? chosen : "";
    unsetenv("SDL_AUDIODRIVER");
    TempFolder temp;
    RecordingLog log;
    const std::string printed = StandardErrorOf(temp.PathOf("stderr"), [&log] {
        SdlAudioVoice voice(log);
        EXPECT_TRUE(voice.IsOpen()) << "a real device or the dummy driver";
    });
    if (chosen) setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    EXPECT_EQ(printed, "") << "no library chatter on standard error";
    EXPECT_LE(log.entries.size(), 1u);
    for (const auto& entry : log.entries)
        EXPECT_EQ(entry.message, "no sound output found; the cues stay silent");
}

} // namespace
