#pragma once

#include "platform/SoundClip.h"

// A sound player with a single voice: starting a clip cuts off the one that is playing.
class AudioVoice {
  public:
    virtual ~AudioVoice() = default;
    virtual void Play(const SoundClip& clip) = 0;
};
