#pragma once

// The workout player's sound cues: single and double marimba notes, queued cues that sound at
// the first frame after their moment, and a metronome that keeps its beat against the wall
// clock whatever the frame rate. All cues share one voice, so each cuts off the one before.
//
// It does not decide when cues are due: the exercise and break screens tell it.
#include <cmath>
#include <vector>

#include "data/DateTime.h"
#include "platform/AudioVoice.h"
#include "platform/FrameDue.h"
#include "platform/SoundClip.h"
#include "platform/WallClock.h"

class SoundManager {
  public:
    struct ScheduledSound {
        const SoundClip* clip;
        DateTime scheduledTime;
    };

    // The clips are kept by value; a clip without samples plays as silence.
    SoundManager(AudioVoice& audioSource, const WallClock& clock, SoundClip marimbaSingle,
                 SoundClip marimbaDouble, SoundClip metronomeTick);
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    void PlayTimerStart(DateTime time);
    void PlayReminderSound(DateTime time);
    void PlayTimerEnd();
    void PlayBreakEnd();
    void StartMetronome(float tickTime, DateTime exerciseStartTime);
    void StopMetronome();
    void StopScheduledSounds();

    // The per-frame step; the frame loop calls it every frame, whichever screen is shown.
    void Update();
    // Hands the voice, where it can play them on its own clock, the queued cues and the
    // metronome's ticks due within `seconds`; the per-frame step then leaves them to it. For a
    // hidden browser page, whose frames come too far apart for a beat.
    void HandAhead(double seconds);
    // Long enough for a page hidden so long that the browser wakes it only once a minute.
    static constexpr double hiddenPageAheadSeconds = 65;

    // The ends a screen sounds itself (PlayTimerEnd, PlayBreakEnd) at a moment it knows ahead.
    // Told every frame while that moment stands, it is handed ahead with the rest; the screen's
    // own call at that moment then stays silent. An end not told again before the next hand
    // over is withdrawn.
    enum class End { Timer, Break };
    void ExpectEnd(End end, DateTime at);
    // The next moment the step has something to play: the earliest queued cue, the metronome's
    // next tick.
    FrameDue NextFrameDue() const;

    const std::vector<ScheduledSound>& ScheduledSounds() const { return scheduledSounds; }
    bool IsMetronomePlaying() const { return playMetronome; }
    int MetronomeLastTick() const { return metronomeLastTick; }

  private:
    void Play(const SoundClip& clip) { audioSource.Play(clip); }
    void PlayMetronomeTick() { Play(metronomeTick); }
    double MetronomeElapsedSeconds(DateTime now) const;
    int MetronomeTickIndex(double elapsedSeconds) const;

    AudioVoice& audioSource;
    const WallClock& clock;
    SoundClip marimbaSingle;
    SoundClip marimbaDouble;
    SoundClip metronomeTick;
    std::vector<ScheduledSound> scheduledSounds;
    bool playMetronome = false;
    DateTime metronomeStartTime;
    float metronomeTickTime = 1.0f;
    int metronomeLastTick = -1;
    // Ticks up to this moment (seconds from the metronome's start) went to the voice ahead.
    double metronomeHandedUntil = -HUGE_VAL;
    struct ExpectedEnd {
        bool told = false; // since the last hand over
        bool handed = false;
        DateTime at;
    };
    ExpectedEnd ends[2];
    // Whether the end's cue went ahead for about now: then its play at the frame is silent.
    bool TakeHandedEnd(End end);
    void WithdrawEnds();
    void HandEndsAhead(DateTime now, double seconds);
};
