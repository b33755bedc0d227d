#include "player/SoundManager.h"

#include <climits>
#include <cmath>

SoundManager::SoundManager(AudioVoice& audioSource_, const WallClock& clock_, SoundClip marimbaSingle_,
                           SoundClip marimbaDouble_, SoundClip metronomeTick_)
    : audioSource(audioSource_), clock(clock_), marimbaSingle(std::move(marimbaSingle_)),
      marimbaDouble(std::move(marimbaDouble_)), metronomeTick(std::move(metronomeTick_)) {
    // One exercise start queues two cues; room for a few more keeps the frame step free of
    // allocations.
    scheduledSounds.reserve(8);
}

void SoundManager::PlayTimerStart(DateTime time) {
    if (time == DateTime::Now(clock))
        Play(marimbaSingle);
    else
        scheduledSounds.push_back({&marimbaSingle, time});
}

void SoundManager::PlayReminderSound(DateTime time) {
    scheduledSounds.push_back({&marimbaDouble, time});
}

void SoundManager::PlayTimerEnd() {
    Play(marimbaDouble);
}

void SoundManager::PlayBreakEnd() {
    Play(marimbaSingle);
}

double SoundManager::MetronomeElapsedSeconds(DateTime now) const {
    return (now - metronomeStartTime).TotalSeconds();
}

int SoundManager::MetronomeTickIndex(double elapsedSeconds) const {
    // A zero, negative or non-number interval has no beat, and an index past the int range
    // (a start long ago) is pinned; either way the cast below stays defined.
    const double interval = static_cast<double>(metronomeTickTime);
    if (!(interval > 0) || !std::isfinite(interval)) return 0;
    const double index = std::trunc(elapsedSeconds / interval);
    if (!(index > static_cast<double>(INT_MIN))) return INT_MIN;
    if (!(index < static_cast<double>(INT_MAX))) return INT_MAX;
    return static_cast<int>(index);
}

void SoundManager::StartMetronome(float tickTime, DateTime exerciseStartTime) {
    metronomeStartTime = exerciseStartTime;
    playMetronome = true;
    metronomeTickTime = tickTime;
    const double elapsed = MetronomeElapsedSeconds(DateTime::Now(clock));
    metronomeLastTick = MetronomeTickIndex(elapsed);
    if (std::fabs(static_cast<float>(elapsed)) < 0.1f) PlayMetronomeTick();
}

void SoundManager::Update() {
    if (playMetronome) {
        const int index = MetronomeTickIndex(MetronomeElapsedSeconds(DateTime::Now(clock)));
        if (index != metronomeLastTick) {
            PlayMetronomeTick();
            metronomeLastTick = index;
        }
    }
    // Backwards, so that of several cues due together the one scheduled first starts last and
    // is the one heard.
    for (size_t i = scheduledSounds.size(); i-- > 0;) {
        if (scheduledSounds[i].scheduledTime < DateTime::Now(clock)) {
            const SoundClip* clip = scheduledSounds[i].clip;
            scheduledSounds.erase(scheduledSounds.begin() + static_cast<std::ptrdiff_t>(i));
            Play(*clip);
        }
    }
}

FrameDue SoundManager::NextFrameDue() const {
    const DateTime now = DateTime::Now(clock);
    FrameDue due = FrameDue::None();
    if (playMetronome)
        due = FrameDue::AtNextStep(MetronomeElapsedSeconds(now), static_cast<double>(metronomeTickTime));
    for (const ScheduledSound& cue : scheduledSounds)
        due = due.Earliest(FrameDue::In((cue.scheduledTime - now).TotalSeconds()));
    return due;
}
