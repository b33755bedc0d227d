#include "platform/sdl/AudioLagMeter.h"

#include <algorithm>
#include <limits>

void AudioLagMeter::Callback(double seconds, uint64_t samples) {
    if (windowsSeen_ < 0) {
        firstCall_ = seconds;
        windowEnds_ = seconds + WindowSeconds;
        windowMostLead_ = 0;
        windowsSeen_ = 0;
    }
    // How far the samples taken before this call reach beyond the time since the first call:
    // the output's lag, up to a constant that depends on the device.
    const double lead = static_cast<double>(samplesTaken_) / sampleRate_ - (seconds - firstCall_);
    samplesTaken_ += samples;
    windowMostLead_ = std::max(windowMostLead_, lead);
    if (seconds < windowEnds_) return;
    if (windowsSeen_ == 1) baselineLead_ = windowMostLead_;
    if (windowsSeen_ > 1 && windowsSeen_ <= BaselineWindows)
        baselineLead_ = std::min(baselineLead_, windowMostLead_);
    if (windowsSeen_ > BaselineWindows) growth_ = windowMostLead_ - baselineLead_;
    ++windowsSeen_;
    windowEnds_ += WindowSeconds;
    windowMostLead_ = std::numeric_limits<double>::lowest();
}
