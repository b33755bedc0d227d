#pragma once

// What a screen may ask of the app's backups (the tools screen's "Back up" and "Restore").
// The app implements it: a backup is written at once; a restore is checked at once and, when
// the archive is a whole backup, carried out between two frames, after which the store holds
// the restored data and every screen has gone back to the main screen (the screen that asked
// is rebuilt, so it keeps nothing across the call's frame).
#include <optional>
#include <string>
#include <vector>

class BackupActions {
  public:
    struct Outcome {
        bool ok = false;
        std::string message; // for the user: where the backup went, or why nothing was done
        std::string path;    // the archive written or restored
    };
    struct Listing {
        std::string path;
        std::string name;     // the file name, which carries the date and time
        bool refused = false; // a restore of it was refused in this run (damaged, or not a backup)
    };

    virtual ~BackupActions() = default;

    // Writes a backup of the data into the user's documents folder.
    virtual Outcome BackUp() = 0;
    // ok: accepted, and it runs before the next frame; otherwise refused and nothing changed.
    virtual Outcome Restore(const std::string& archivePath) = 0;
    // The backups to choose from, newest first: the user's own and the automatic ones.
    virtual std::vector<Listing> AvailableBackups() = 0;
    // How the last restore that ran ended (it may fail after it was accepted, when the current
    // data cannot be saved or backed up first); none before the first.
    virtual std::optional<Outcome> LastRestore() const = 0;

    // Where backups are files the user picks (a browser): a chooser opens, and the backup
    // picked is offered once, on a later frame, to be restored like a listed one.
    virtual bool PicksBackupFiles() const { return false; }
    virtual void PickBackupFile() {}
    virtual std::optional<Listing> TakePickedBackup() { return std::nullopt; }
};
