#pragma once

// What every part of a history list reaches for: the store (records, saves, recalculation), the
// texts, the tap haptic, the frame clock of the held buttons, the debug log and the undo line. The App owns
// all of them for the whole run; a list and its rows only keep the references.
class DebugLog;
class ExerciseManager;
class FrameClock;
class MobileVibrate;
class StringTools;
class UndoLine;

struct SessionListServices {
    ExerciseManager& store;
    const StringTools& texts;
    MobileVibrate& mobileVibrate;
    const FrameClock& frameClock;
    DebugLog& log;
    // Offers to take back a deleted session; none where nothing offers it.
    UndoLine* undoLine = nullptr;
};
