#pragma once

// Measures how far an audio output's lag has grown since it opened, from what its callbacks
// see: when each one came and how many samples it took. An output whose device takes samples
// at the wall clock's pace keeps a steady lead of samples over the time that passed; when the
// lead grows, every sound started from then on is heard that much later.
//  - a callback that comes late makes the lead look shorter, never longer, so each window
//    keeps its longest lead: any callback on time in it gives the true one. (Its least lead
//    would follow the machine's load instead: under load every window holds a late callback,
//    and a lag that grew meanwhile would hide behind it.)
//  - the first window holds the start-up (the device fills its whole buffer at once); the
//    baseline is the shortest longest lead of the next few, the one no start-up burst spoiled
// It only measures; SdlAudioVoice decides what to do about it.
#include <cstdint>

class AudioLagMeter {
  public:
    static constexpr double WindowSeconds = 1.0;
    static constexpr int BaselineWindows = 3;

    explicit AudioLagMeter(int sampleRate) : sampleRate_(sampleRate) {}

    // One callback, at `seconds` on a steady clock, taking `samples` samples.
    void Callback(double seconds, uint64_t samples);

    // The growth of the lag as of the last full window (seconds; 0 until the baseline is known).
    double Growth() const { return growth_; }
    bool HasBaseline() const { return windowsSeen_ > BaselineWindows; }

  private:
    int sampleRate_;
    double firstCall_ = 0;
    double windowEnds_ = 0;
    uint64_t samplesTaken_ = 0;
    int windowsSeen_ = -1; // -1 before the first callback
    double windowMostLead_ = 0;
    double baselineLead_ = 0;
    double growth_ = 0;
};
