#pragma once

// The browser's sound voice: clips to play now go to the voice it is given (SDL's audio),
// clips to play later are started on the page's Web Audio clock (SDL's audio context), which
// keeps time while the browser holds a hidden page's timers back. Each later clip cuts off the
// later clip before it, as one voice does; between the two paths clips may overlap.
// Until the page's audio runs (a first tap starts it), it plays nothing later.
#include "platform/AudioVoice.h"

class BrowserAudioVoice final : public AudioVoice {
  public:
    explicit BrowserAudioVoice(AudioVoice& now) : now_(now) {}

    void Play(const SoundClip& clip) override { now_.Play(clip); }
    bool PlayAt(const SoundClip& clip, int64_t utcTicks, LaterCues kind) override;
    void CancelLater(LaterCues kind) override;

  private:
    AudioVoice& now_;
};
