#pragma once

// The sessions as comma-separated text: what the tools screen copies and saves, and what
// `brisklantern --export FILE` writes without a window. It reads the store and nothing else, so
// it never needs a screen.
#include <string>

class DateTime;
class ExerciseManager;

class CsvExport {
  public:
    static constexpr const char* header =
        "Date,Start Time,End Time,Exercise Name,Total Time,Repetitions,Amount\n";

    // The export text: the header line, then one line per session in the store's order. A name
    // holding a comma, a quote or a line break is quoted (quotes inside doubled), so every
    // reader sees seven fields.
    static std::string GetAllDataAsCSV(const ExerciseManager& store);
    // A text field (the exercise's name, the only column the user types) as it goes into the
    // text. One that a spreadsheet would run as a formula (starting with =, +, -, @, a tab or a
    // carriage return) is quoted with a ' in front, so it shows as the text it is. The number
    // columns never pass through here: a negative count is a number, not a formula.
    static std::string CsvField(const std::string& text);
    // "2026-06-15": the date column, for a local date.
    static std::string DateText(const DateTime& local);
};
