/*
 * Creates the desktop's audio, notification, vibration, screen-wake and clipboard services, lends
 * them out by reference or pointer, and takes them down in reverse order. When asked to, it also
 * starts SDL's video for the clipboard and ends it last.
 */
#include "app/desktop/DesktopServices.h"

#include <string>
#include <string_view>

#include <SDL.h>

#include "platform/sdl/LibnotifyService.h"
#include "platform/sdl/SdlAudioVoice.h"
#include "platform/sdl/SdlDesktopServices.h"
#include "platform/sdl/SdlHapticVibrator.h"

DesktopServices::DesktopServices(const WallClock& clock, Video video, DebugLog& log) {
    if (video == Video::OwnForClipboard) {
        // SDL returns 0 on success. The flag also tells the destructor whether there is a video
        // start to balance; it stays false when the window started the video.
        ownVideo_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const char* driver = ownVideo_ ? SDL_GetCurrentVideoDriver() : nullptr;
        // The driver may be null, and a string_view must not be built from a null pointer.
        const std::string_view name = driver ? driver : "";
        // SDL's stand-ins for a display keep copied text inside the app, where nobody reads it.
        if (!ownVideo_ || name == "offscreen" || name == "dummy")
            log.LogWarning("no clipboard without a display (" +
                           (ownVideo_ ? "video driver " + std::string(name) : std::string(SDL_GetError())) +
                           "); copied text reaches no other program");
    }
    audio_ = std::make_unique<SdlAudioVoice>(log);
    notifications_ = std::make_unique<LibnotifyService>(clock, log);
    vibrator_ = std::make_unique<SdlHapticVibrator>(log);
    screenWake_ = std::make_unique<SdlScreenWake>();
    clipboard_ = std::make_unique<SdlClipboard>();
}

DesktopServices::~DesktopServices() {
    // Members would otherwise be destroyed after this body, and so after the SDL_QuitSubSystem
    // call below, while the clipboard needs video until it is gone.
    clipboard_.reset();
    screenWake_.reset();
    vibrator_.reset();
    notifications_.reset();
    audio_.reset();
    if (ownVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

AudioVoice& DesktopServices::Audio() {
    return *audio_;
}
int DesktopServices::AudioSampleRate() const {
    return audio_->SampleRate();
}
NotificationService& DesktopServices::Notifications() {
    return *notifications_;
}
Vibrator* DesktopServices::VibratorService() {
    return vibrator_.get();
}
ScreenWake& DesktopServices::Wake() {
    return *screenWake_;
}
Clipboard& DesktopServices::SystemClipboard() {
    return *clipboard_;
}

void DesktopServices::ServiceFrame() {
    audio_->Update();
    notifications_->Update();
    vibrator_->Update();
}

FrameDue DesktopServices::NextFrameDue() const {
    // Audio and notifications ask for no frame of their own; they are updated on whatever frames
    // come.
    return vibrator_->NextFrameDue();
}
