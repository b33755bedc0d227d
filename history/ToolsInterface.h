#pragma once

// The tools screen: copies every stored session to the clipboard as comma-separated text, one
// line per session, newest first, and writes the same text to a file in the user's documents
// folder, named with the date. For three seconds after a copy a confirmation stands in place of
// the copy button; a line below says where the file went, or why it could not be written.
#include <optional>
#include <string>

#include "platform/TimedWaits.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

struct AppServices;
class DateTime;
class ExerciseManager;
class FileSystem;

struct ToolsWidgets {
    Widget* panel = nullptr;
    Button* CopyButton = nullptr;
    Label* CopyText = nullptr;
    Label* exportFileText = nullptr; // where the file went
};

// Where the export file is written; no file is written without a folder.
struct ExportFolder {
    FileSystem* files = nullptr;
    std::string folder;
};

class ToolsInterface {
  public:
    static constexpr double confirmationSeconds = 3.0;
    static constexpr const char* header =
        "Date,Start Time,End Time,Exercise Name,Total Time,Repetitions,Amount\n";
    static constexpr Color failureColor{1.0f, 0.45f, 0.40f, 1.0f};

    ToolsInterface(const ToolsWidgets& widgets, const AppServices& services, ExportFolder exportFolder);
    ~ToolsInterface();
    ToolsInterface(const ToolsInterface&) = delete;
    ToolsInterface& operator=(const ToolsInterface&) = delete;

    void ButtonCopyDataToClipboard();
    void ButtonBackToMainInterface();
    void ButtonVibrate();
    void OnHide();

    // The export text: the header line, then one line per session in the store's order. A name
    // holding a comma, a quote or a line break is quoted (quotes inside doubled), so every
    // reader sees seven fields.
    static std::string GetAllDataAsCSV(const ExerciseManager& store);
    // A field as it goes into the text.
    static std::string CsvField(const std::string& text);
    // "brisklantern-sessions-2026-06-15.csv" for a local date.
    static std::string ExportFileName(const DateTime& localNow);

    bool IsConfirming() const { return pendingWait_.has_value(); }

  private:
    void WriteExportFile(const std::string& text);
    void ShowReady();

    ToolsWidgets w;
    const AppServices& services;
    ExportFolder exportFolder_;
    Signal<>::ListenerId hiddenListener_ = 0;
    std::optional<TimedWaits::WaitId> pendingWait_;
};
