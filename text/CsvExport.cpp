#include "text/CsvExport.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "data/DateTime.h"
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

} // namespace

std::string CsvExport::CsvField(const std::string& text) {
    // A spreadsheet takes a cell starting with one of these for a formula (or, for a tab or a
    // carriage return, may drop it and see the formula behind): a leading ' keeps it text.
    const bool formulaStart =
        !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    if (!formulaStart && text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = formulaStart ? "\"'" : "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string CsvExport::GetAllDataAsCSV(const ExerciseManager& store) {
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
        text += ::DateText(start) + ',' + ClockText(start) + ',' + ClockText(end) + ',' + exerciseName + ',' +
                Seconds(session->time()) + ',' + std::to_string(session->repetitions) + ',' +
                std::to_string(session->amount) + '\n';
    }
    return text;
}

std::string CsvExport::DateText(const DateTime& local) {
    return ::DateText(local.Fields());
}
