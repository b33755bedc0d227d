#pragma once

#include <string>

// Every service the App has for its screens, handed to the mounts once the main scene exists. All
// of it lives as long as the App's main scene. No controller is given this struct: each mount
// builds its controller's own small struct of what that controller uses (app/ScreenMounts.h).
class BackupActions;
class Clipboard;
class Culture;
class DebugLog;
class FileSystem;
class ExerciseManager;
class FrameClock;
class MobileVibrate;
class Navigation;
class NotificationManager;
class PreferenceStore;
class ScreenWake;
class SoundManager;
class StringTools;
class SyncFolderActions;
class TimedWaits;
class TouchInput;
class UndoLine;
class UserFiles;
class WallClock;
class WebDavSync;

struct AppServices {
    ExerciseManager& store;
    StringTools& stringTools;
    SoundManager& soundManager;
    NotificationManager& notificationManager;
    MobileVibrate& mobileVibrate;
    Navigation& navigation;
    PreferenceStore& preferences;
    ScreenWake& screenWake;
    Clipboard& clipboard;
    TimedWaits& timedWaits;
    const WallClock& clock;
    const FrameClock& frameClock;
    const TouchInput& touch;
    const Culture& culture;
    DebugLog& log;
    // The user's files outside the data folder: exports go to `exportFolder` (none when empty).
    FileSystem& files;
    std::string exportFolder;
    // The tools screen's "Back up" and "Restore"; none where the app offers no backups.
    BackupActions* backups = nullptr;
    // The line that offers to take back a delete or a discard; none where nothing offers it.
    UndoLine* undoLine = nullptr;
    // Where the user cannot reach the folders: exports and backups are handed over instead.
    UserFiles* userFiles = nullptr;
    // The WebDAV sync the tools screen sets up; none where the app has none.
    WebDavSync* webdav = nullptr;
    // The tools screen's sync folder; none where the app offers none.
    SyncFolderActions* syncFolder = nullptr;
};
