#pragma once

// The app's services, out of which each screen's own struct is built (app/ScreenMounts.h), over a
// store test bed: recording sound, notifications, screen wake and clipboard, a scripted touch and
// the texts. The vibrator and the navigation come from the test, which usually looks at them.
#include <memory>
#include <vector>

#include "StoreTestBed.h"
#include "app/AppServices.h"
#include "input/MobileVibrate.h"
#include "platform/FrameTimedWaits.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/headless/RecordingClipboard.h"
#include "platform/headless/RecordingNotifications.h"
#include "platform/headless/RecordingScreenWake.h"
#include "platform/headless/ScriptedTouch.h"
#include "player/NotificationManager.h"
#include "player/SoundManager.h"
#include "text/StringTools.h"

// The clip holds four zero samples, so the name is what tells the three clips apart.
inline SoundClip NamedClip(const char* name) {
    return {name, 48'000, std::make_shared<const std::vector<float>>(4, 0.0f)};
}

// The store is asked for in the constructor only. StoreTestBed::Restart destroys its store and
// makes another, so build this bed after a restart, not before it.
class ScreenServicesBed {
  public:
    ScreenServicesBed(StoreTestBed& bed, MobileVibrate& vibrate, Navigation& navigation)
        : audio(&bed.clock),
          sound(audio, bed.clock, NamedClip("single"), NamedClip("double"), NamedClip("tick")),
          timedWaits(bed.clock),
          texts(bed.clock, bed.culture, bed.store(), bed.store().Queries()), services{bed.store(),
                                                                                      texts,
                                                                                      sound,
                                                                                      notifications,
                                                                                      vibrate,
                                                                                      navigation,
                                                                                      bed.preferences,
                                                                                      wake,
                                                                                      clipboard,
                                                                                      timedWaits,
                                                                                      bed.clock,
                                                                                      bed.clock,
                                                                                      touch,
                                                                                      bed.culture,
                                                                                      bed.log,
                                                                                      bed.fileSystem,
                                                                                      bed.folder() +
                                                                                          "/Documents"} {}
    // The members are built over one another, so a member-by-member copy would not be a separate,
    // properly wired bed. Declaring this also rules out moves.
    ScreenServicesBed(const ScreenServicesBed&) = delete;
    ScreenServicesBed& operator=(const ScreenServicesBed&) = delete;

    // Members are built in the order they stand here, whatever the constructor's list says.
    // `audio` must stay before `sound`, `notificationService` before `notifications`, and
    // `services` last, as it is given the others.
    RecordingAudio audio;
    SoundManager sound;
    RecordingNotifications notificationService;
    NotificationManager notifications{notificationService};
    RecordingScreenWake wake;
    RecordingClipboard clipboard;
    FrameTimedWaits timedWaits;
    ScriptedTouch touch;
    StringTools texts;
    AppServices services;
};
