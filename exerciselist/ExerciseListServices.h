#pragma once

// What every part of an exercise list reaches for: the store (records, the queue, the history
// queries), the texts, the preference store of the collapsed groups, the tap haptic, the clock
// of the workout headers, the culture of the alphabetical order and the debug log. The App owns all of them
// for the whole run; a list and its rows only keep the references.
class Culture;
class DebugLog;
class ExerciseManager;
class MobileVibrate;
class PreferenceStore;
class StringTools;
class WallClock;

struct ExerciseListServices {
    ExerciseManager& store;
    const StringTools& texts;
    PreferenceStore& preferences;
    MobileVibrate& mobileVibrate;
    const WallClock& clock;
    const Culture& culture;
    DebugLog& log;
};
