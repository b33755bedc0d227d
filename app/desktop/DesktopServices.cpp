#include "app/desktop/DesktopServices.h"

#include <string>

#include <SDL.h>

#include "platform/sdl/LibnotifyService.h"
#include "platform/sdl/SdlAudioVoice.h"
#include "platform/sdl/SdlDesktopServices.h"
#include "platform/sdl/SdlHapticVibrator.h"

DesktopServices::DesktopServices(const WallClock& clock, Video video, DebugLog& log) {
    if (video == Video::OwnForClipboard) {
        ownVideo_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!ownVideo_)
            log.LogWarning(std::string("no clipboard without a display (") + SDL_GetError() +
                           "); copied text is dropped");
    }
    audio_ = std::make_unique<SdlAudioVoice>(log);
    notifications_ = std::make_unique<LibnotifyService>(clock, log);
    vibrator_ = std::make_unique<SdlHapticVibrator>(log);
    screenWake_ = std::make_unique<SdlScreenWake>();
    clipboard_ = std::make_unique<SdlClipboard>();
}

DesktopServices::~DesktopServices() {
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
