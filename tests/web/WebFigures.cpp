// Figures of the core compiled to WebAssembly, run under Node (make web-figures):
//   web_figures recalculate N     the session grouping of an N-session generated history, as
//                                 BM_RecalculateSets/N times it on the desktop: ms per run
//   web_figures history N DIR     that history's four data files written into DIR, for the
//                                 page's first frame on a long history (tests/web/first-frame.js)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchRecords.h"
#include "HistoryGenerator.h"
#include "analysis/SessionGrouping.h"
#include "data/DataFileFormat.h"
#include "platform/headless/ManualClock.h"

namespace {

int Recalculate(int sessions) {
    GeneratedHistory history = GenerateHistory(BenchmarkShape(sessions), ManualClock::DefaultStart());
    const HashedRecords records(history);
    const ByteOrderCulture culture;
    const GroupingInput input{history.exercises.data,
                              history.sessions.data,
                              history.routines.data,
                              history.savedSets.data,
                              records,
                              culture,
                              DateTime::FromLocalInstantTicks(ManualClock::DefaultStart())};
    using Clock = std::chrono::steady_clock;
    // As the benchmark library does: runs until a second has passed, at least once.
    const Clock::time_point start = Clock::now();
    int runs = 0;
    size_t groups = 0;
    do {
        const DerivedHistory derived = SessionGrouping::Recalculate(input);
        groups += derived.sessionSets.size();
        ++runs;
    } while (Clock::now() - start < std::chrono::seconds(1));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / runs;
    std::printf("BM_RecalculateSets/%d (wasm): %.3f ms per run, %d runs, %zu workouts\n", sessions, ms, runs,
                groups / static_cast<size_t>(runs));
    return 0;
}

template <typename Record>
bool Write(const std::string& dir, const char* name, const DataContainer<Record>& records) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << DataFileFormat::Serialize(records) << "\n";
    return static_cast<bool>(out);
}

int WriteHistory(int sessions, const std::string& dir) {
    const GeneratedHistory history = GenerateHistory(BenchmarkShape(sessions), ManualClock::DefaultStart());
    const bool written = Write(dir, "exercises.data", history.exercises) &&
                         Write(dir, "exercisesets.data", history.savedSets) &&
                         Write(dir, "routines.data", history.routines) &&
                         Write(dir, "sessions.data", history.sessions);
    if (!written) std::fprintf(stderr, "web_figures: cannot write into %s\n", dir.c_str());
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const int sessions = argc > 2 ? std::atoi(argv[2]) : 0;
    if (command == "recalculate" && sessions > 0) return Recalculate(sessions);
    if (command == "history" && sessions > 0 && argc > 3) return WriteHistory(sessions, argv[3]);
    std::fprintf(stderr, "usage: web_figures recalculate N | history N DIR\n");
    return 2;
}
