#pragma once

#include <cstdint>

#include "platform/SoundClip.h"

// Clips a voice starts later on its own clock, by kind, so that one kind can be withdrawn.
enum class LaterCues { Queued, Metronome, Ends };

// A sound player with a single voice: starting a clip cuts off the one that is playing.
class AudioVoice {
  public:
    virtual ~AudioVoice() = default;
    virtual void Play(const SoundClip& clip) = 0;
    // Starts `clip` at a moment to come (UTC ticks of the wall clock) on the voice's own clock,
    // on time whatever the frame loop does (a hidden browser page, whose timers the browser
    // holds back). False where the voice cannot: the caller then plays it at a frame.
    virtual bool PlayAt(const SoundClip& /*clip*/, int64_t /*utcTicks*/, LaterCues /*kind*/) { return false; }
    // Withdraws the clips of that kind PlayAt was given and that have not started.
    virtual void CancelLater(LaterCues /*kind*/) {}
};
