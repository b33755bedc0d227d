#pragma once

// Files passed between the app and the user where the app's own folders are out of the user's
// reach (a browser keeps them inside its storage): a file the app made is handed over (a
// download, or the system's share sheet), and a file the user picks arrives on a later frame.
#include <optional>
#include <string>

class UserFiles {
  public:
    enum class HandedOver {
        Downloaded, // into the browser's downloads
        Shared,     // offered to the share sheet, which says where it went
        Failed,
    };
    struct Picked {
        std::string path; // a copy in the app's file system, removed with TakePicked's next answer
        std::string name; // the picked file's own name
    };

    virtual ~UserFiles() = default;

    virtual HandedOver HandOver(const std::string& name, const std::string& mediaType,
                                const std::string& bytes) = 0;
    // Opens the file chooser, for files like `accept` (".zip"); what the user picks comes
    // through TakePicked, nothing when the chooser is dismissed.
    virtual void Pick(const std::string& accept) = 0;
    // The file picked since the last call, once.
    virtual std::optional<Picked> TakePicked() = 0;
};
