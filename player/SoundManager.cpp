#include "player/SoundManager.h"

#include <algorithm>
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
    if (!TakeHandedEnd(End::Timer)) Play(marimbaDouble);
}

void SoundManager::PlayBreakEnd() {
    if (!TakeHandedEnd(End::Break)) Play(marimbaSingle);
}

void SoundManager::ExpectEnd(End end, DateTime at) {
    ExpectedEnd& e = ends[static_cast<int>(end)];
    if (e.handed && at != e.at) WithdrawEnds();
    e.told = true;
    e.at = at;
}

bool SoundManager::TakeHandedEnd(End end) {
    ExpectedEnd& e = ends[static_cast<int>(end)];
    if (!e.handed) return false;
    e.handed = false;
    // The screen's frame comes after the moment, by as much as a hidden page's frames lie apart.
    constexpr double latestFrame = 2.0;
    const double since = (DateTime::Now(clock) - e.at).TotalSeconds();
    if (since >= 0 && since <= latestFrame) return true;
    WithdrawEnds();
    return false;
}

void SoundManager::WithdrawEnds() {
    audioSource.CancelLater(LaterCues::Ends);
    for (ExpectedEnd& e : ends)
        e.handed = false;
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

void SoundManager::StopMetronome() {
    playMetronome = false;
    audioSource.CancelLater(LaterCues::Metronome);
    metronomeHandedUntil = -HUGE_VAL;
}

void SoundManager::StopScheduledSounds() {
    scheduledSounds.clear();
    audioSource.CancelLater(LaterCues::Queued);
}

void SoundManager::StartMetronome(float tickTime, DateTime exerciseStartTime) {
    audioSource.CancelLater(LaterCues::Metronome);
    metronomeHandedUntil = -HUGE_VAL;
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
            // The index changes just after a whole interval: at index x interval going up,
            // and at (index - 1) x interval below the start, where it counts towards zero.
            const double tickMoment =
                static_cast<double>(index > 0 ? index : index - 1) * static_cast<double>(metronomeTickTime);
            if (!(tickMoment <= metronomeHandedUntil)) PlayMetronomeTick();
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

void SoundManager::HandAhead(double seconds) {
    const DateTime now = DateTime::Now(clock);
    for (size_t i = scheduledSounds.size(); i-- > 0;) {
        const double in = (scheduledSounds[i].scheduledTime - now).TotalSeconds();
        if (in > seconds) continue;
        const DateTime at = in > 0 ? scheduledSounds[i].scheduledTime : now;
        if (!audioSource.PlayAt(*scheduledSounds[i].clip, at.ToUniversalTime().InstantTicks(),
                                LaterCues::Queued))
            return;
        scheduledSounds.erase(scheduledSounds.begin() + static_cast<std::ptrdiff_t>(i));
    }
    HandEndsAhead(now, seconds);
    const double interval = static_cast<double>(metronomeTickTime);
    if (!playMetronome || !(interval > 0) || !std::isfinite(interval)) return;
    // A tick falls on every whole interval from the start but the start itself; a very short
    // interval is handed a bounded number at a time.
    constexpr int mostTicks = 256;
    const double elapsed = MetronomeElapsedSeconds(now);
    double step = std::floor(std::max(elapsed, metronomeHandedUntil) / interval) + 1;
    for (int handed = 0; handed < mostTicks && step * interval <= elapsed + seconds; ++handed, ++step) {
        if (step == 0) continue;
        const DateTime at = metronomeStartTime.AddSeconds(step * interval);
        if (!audioSource.PlayAt(metronomeTick, at.ToUniversalTime().InstantTicks(), LaterCues::Metronome))
            return;
        metronomeHandedUntil = step * interval;
    }
}

void SoundManager::HandEndsAhead(DateTime now, double seconds) {
    // An end whose screen stopped telling it (stopped, left) goes back before it sounds.
    for (ExpectedEnd& e : ends)
        if (e.handed && !e.told && e.at > now) WithdrawEnds();
    for (size_t i = 0; i < 2; ++i) {
        ExpectedEnd& e = ends[i];
        const bool told = e.told;
        e.told = false;
        if (!told || e.handed || !(e.at > now) || (e.at - now).TotalSeconds() > seconds) continue;
        const SoundClip& clip = static_cast<End>(i) == End::Timer ? marimbaDouble : marimbaSingle;
        if (!audioSource.PlayAt(clip, e.at.ToUniversalTime().InstantTicks(), LaterCues::Ends)) return;
        e.handed = true;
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
