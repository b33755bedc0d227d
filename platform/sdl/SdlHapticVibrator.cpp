/*
 * Plays single rumbles and timed patterns on the first haptic device that accepts rumble. A
 * pattern is only stored by Vibrate; Update, called from the frame loop, moves it on by SDL's
 * millisecond clock, and NextFrameDue tells the loop when the next step is due. Without a device,
 * requests do nothing.
 */
#include "platform/sdl/SdlHapticVibrator.h"

#include <algorithm>
#include <string>

SdlHapticVibrator::SdlHapticVibrator(DebugLog& log) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        log.Log(std::string("no haptic support: ") + SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device) continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0)
            haptic_ = device;
        else
            SDL_HapticClose(device);
    }
}

SdlHapticVibrator::~SdlHapticVibrator() {
    if (haptic_) SDL_HapticClose(haptic_);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticVibrator::Vibrate(int64_t milliseconds) {
    // A single vibration replaces a running pattern, whose later steps would otherwise cut into
    // it.
    pattern_.clear();
    if (!haptic_ || milliseconds <= 0) return;
    SDL_HapticRumblePlay(haptic_, 0.6f, static_cast<Uint32>(std::min<int64_t>(milliseconds, 10'000)));
}

void SdlHapticVibrator::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
    if (!haptic_ || pattern.empty()) return;
    pattern_ = pattern;
    // A repeat index outside the pattern means play once: 4 with four steps becomes -1.
    repeat_ = repeat >= 0 && static_cast<size_t>(repeat) < pattern.size() ? repeat : -1;
    step_ = 0;
    // Step 0 counts as due now, so Update starts it within this call.
    stepEndsAt_ = SDL_GetTicks64();
    Update();
}

void SdlHapticVibrator::Update() {
    if (!haptic_ || pattern_.empty()) return;
    const uint64_t now = SDL_GetTicks64();
    while (!pattern_.empty() && now >= stepEndsAt_) {
        if (step_ >= pattern_.size()) {
            if (repeat_ < 0) {
                pattern_.clear();
                return;
            }
            step_ = static_cast<size_t>(repeat_);
        }
        const int64_t length = std::max<int64_t>(pattern_[step_], 0);
        if (step_ % 2 == 1 && length > 0) SDL_HapticRumblePlay(haptic_, 0.6f, static_cast<Uint32>(length));
        // Counted from the planned end, not from now, so late frames don't stretch the pattern: a
        // 200 ms step due at 1000 but seen at 1016 still ends at 1200.
        stepEndsAt_ += static_cast<uint64_t>(length);
        ++step_;
        if (length == 0 && repeat_ >= 0 && step_ >= pattern_.size())
            break; // an all-zero loop never ends a frame
    }
}

FrameDue SdlHapticVibrator::NextFrameDue() const {
    if (!haptic_ || pattern_.empty()) return FrameDue::None();
    const uint64_t now = SDL_GetTicks64();
    return FrameDue::In(stepEndsAt_ > now ? static_cast<double>(stepEndsAt_ - now) / 1000.0 : 0.0);
}
