#include "history/ToolsInterface.h"

#include <cstdio>
#include <unordered_map>

#include "data/DateTime.h"
#include "platform/Clipboard.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "services/AppServices.h"
#include "services/MobileVibrate.h"
#include "services/Navigation.h"
#include "store/ExerciseManager.h"

namespace {

std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

std::string DateText(const DateTimeFields& f) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", f.year, f.month, f.day);
    return buffer;
}

std::string ClockText(const DateTimeFields& f) {
    return TwoDigits(f.hour) + ":" + TwoDigits(f.minute) + ":" + TwoDigits(f.second);
}

std::string Seconds(float seconds) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(seconds));
    return buffer;
}

void Show(Widget* widget, bool shown) {
    if (widget) widget->SetShown(shown);
}

} // namespace

ToolsInterface::ToolsInterface(const ToolsWidgets& widgets, const AppServices& services_,
                               ExportFolder exportFolder)
    : w(widgets), services(services_), exportFolder_(std::move(exportFolder)) {
    if (w.panel) hiddenListener_ = w.panel->onHidden.Add([this] { OnHide(); });
    ShowReady();
    Show(w.exportFileText, false);
}

ToolsInterface::~ToolsInterface() {
    if (w.panel) w.panel->onHidden.Remove(hiddenListener_);
    if (pendingWait_) services.timedWaits.Cancel(*pendingWait_);
}

std::string ToolsInterface::CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string ToolsInterface::GetAllDataAsCSV(const ExerciseManager& store) {
    std::unordered_map<int, const std::string*> names;
    if (const auto* exercises = store.exerciseData())
        for (const auto& e : exercises->data)
            names.try_emplace(e->id, &e->name);
    std::string text = header;
    const auto* sessions = store.sessionData();
    if (!sessions) return text;
    for (const auto& session : sessions->data) {
        const DateTimeFields start = session->startTime().Fields();
        const DateTimeFields end = session->endTime().Fields();
        const auto name = names.find(session->exerciseId);
        // A session whose exercise is gone (only a damaged file has one) gets an empty name.
        const std::string exerciseName = name != names.end() ? CsvField(*name->second) : std::string();
        text += DateText(start) + ',' + ClockText(start) + ',' + ClockText(end) + ',' + exerciseName + ',' +
                Seconds(session->time()) + ',' + std::to_string(session->repetitions) + ',' +
                std::to_string(session->amount) + '\n';
    }
    return text;
}

std::string ToolsInterface::ExportFileName(const DateTime& localNow) {
    return "brisklantern-sessions-" + DateText(localNow.Fields()) + ".csv";
}

void ToolsInterface::ButtonCopyDataToClipboard() {
    const std::string text = GetAllDataAsCSV(services.store);
    services.clipboard.SetText(text);
    WriteExportFile(text);
    Show(w.CopyButton, false);
    Show(w.CopyText, true);
    if (pendingWait_) services.timedWaits.Cancel(*pendingWait_);
    pendingWait_ = services.timedWaits.RunAfter(confirmationSeconds, [this] {
        pendingWait_.reset();
        ShowReady();
    });
}

void ToolsInterface::WriteExportFile(const std::string& text) {
    if (!exportFolder_.files || exportFolder_.folder.empty()) return;
    FileSystem& files = *exportFolder_.files;
    const std::string name = ExportFileName(DateTime::Now(services.clock));
    const std::string path = exportFolder_.folder + "/" + name;
    IoResult result = files.CreateDirectories(exportFolder_.folder);
    if (result) result = WriteFileAtomically(files, exportFolder_.folder, name, text);
    if (w.exportFileText) {
        w.exportFileText->text =
            result ? "Also saved as " + path : "Could not save " + path + ": " + result.error;
        w.exportFileText->color = result ? Color{0.63f, 0.63f, 0.63f, 1} : failureColor;
        w.exportFileText->SetShown(true);
    }
    if (result)
        services.log.Log("Exported the sessions to " + path + ".");
    else
        services.log.LogError("Could not export the sessions to " + path + ": " + result.error);
}

void ToolsInterface::ShowReady() {
    Show(w.CopyButton, true);
    Show(w.CopyText, false);
}

void ToolsInterface::OnHide() {
    if (pendingWait_) services.timedWaits.Cancel(*pendingWait_);
    pendingWait_.reset();
    ShowReady();
    Show(w.exportFileText, false);
}

void ToolsInterface::ButtonBackToMainInterface() {
    services.navigation.OpenMainInterface();
}

void ToolsInterface::ButtonVibrate() {
    services.mobileVibrate.Tap();
}
