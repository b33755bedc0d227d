// The storage benchmarks: loading and durably saving the sessions file, each next to its
// ceilings (the bare simdjson parse of the same bytes, in memory and read from the file; the
// bare atomic write of the same bytes).
//
// The files live in a fresh folder under $TMPDIR (default /tmp), which must be on the same
// disk as the data folder would be: fsync costs are the point.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/posix/FreedMemoryReuse.h"
#include <fcntl.h>
#include <simdjson.h>
#include <unistd.h>

#include "BenchFolder.h"
#include "HistoryGenerator.h"
#include "data/DataFileFormat.h"
#include "data/SavedData.h"
#include "platform/CloudProvider.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"

namespace {

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

struct Fixture {
    DataContainer<Session> sessions;
    std::string line; // the file's bytes: the JSON line and its line feed
};

const Fixture& FixtureFor(int sessions) {
    static std::map<int, Fixture> fixtures;
    auto it = fixtures.find(sessions);
    if (it == fixtures.end()) {
        Fixture f;
        f.sessions = GenerateHistory(BenchmarkShape(sessions), ManualClock::DefaultStart()).sessions;
        f.line = DataFileFormat::Serialize(f.sessions) + "\n";
        it = fixtures.emplace(sessions, std::move(f)).first;
    }
    return it->second;
}

struct Environment {
    PosixFileSystem fs;
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    SavedData saved{fs, Folder().path, cloud, log, clock};
};

std::string FileFor(int sessions) {
    return "sessions-" + std::to_string(sessions) + ".data";
}

void BM_LoadSessions(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Fixture& fixture = FixtureFor(n);
    Environment env;
    const std::string file = FileFor(n);
    if (!env.saved.Save(fixture.sessions, file)) state.SkipWithError("could not write the file");
    for (auto _ : state) {
        auto loaded = env.saved.Load<Session>(file);
        if (!loaded.local || loaded.local->data.size() != static_cast<size_t>(n)) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fixture.line.size()));
}

// The ceiling of a load: the bytes already in memory, parsed into plain structs.
struct RawSession {
    int64_t id, exerciseId, startTimeSerializable, endTimeSerializable, repetitions, amount;
};

// Parses the whole file's JSON into plain structs; false when it does not hold `expected`.
bool RawParse(simdjson::ondemand::parser& parser, const simdjson::padded_string& bytes, size_t expected) {
    std::vector<RawSession> sessions; // a parse hands out a fresh vector, as a load does
    auto document = parser.iterate(bytes);
    for (auto item : document["data"].get_array()) {
        simdjson::ondemand::object o = item.get_object();
        RawSession s;
        s.id = o.find_field("id").get_int64();
        s.exerciseId = o.find_field("exerciseId").get_int64();
        s.startTimeSerializable = o.find_field("startTimeSerializable").get_int64();
        s.endTimeSerializable = o.find_field("endTimeSerializable").get_int64();
        s.repetitions = o.find_field("repetitions").get_int64();
        s.amount = o.find_field("amount").get_int64();
        sessions.push_back(s);
    }
    benchmark::DoNotOptimize(sessions.data());
    return sessions.size() == expected;
}

void BM_RawParse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const simdjson::padded_string bytes(FixtureFor(n).line);
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        if (!RawParse(parser, bytes, static_cast<size_t>(n))) {
            state.SkipWithError("raw parse failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    // The kernel compiled into this file (and, with the same flags, into the loader).
    state.SetLabel(simdjson::builtin::implementation().name());
}

void BM_SaveSessions(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Fixture& fixture = FixtureFor(n);
    Environment env;
    const std::string file = FileFor(n);
    for (auto _ : state) {
        if (!env.saved.Save(fixture.sessions, file)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fixture.line.size()));
}

// The part of a save that is ours alone: the text made from the records, into a buffer kept
// between saves as the store keeps it.
void BM_SerializeSessions(benchmark::State& state) {
    const Fixture& fixture = FixtureFor(static_cast<int>(state.range(0)));
    std::string text;
    for (auto _ : state) {
        DataFileFormat::SerializeTo(fixture.sessions, text);
        benchmark::DoNotOptimize(text.data());
    }
    if (text + "\n" != fixture.line) state.SkipWithError("the text differs from the fixture's");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fixture.line.size()));
}

// The ceiling of a save: the same protocol in bare system calls, on bytes already made.
bool RawDurableWrite(const std::string& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder + "/" + name;
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + offset, bytes.size() - offset);
        if (w <= 0) return ::close(fd), false;
        offset += static_cast<size_t>(w);
    }
    if (::fsync(fd) != 0) return ::close(fd), false;
    if (::close(fd) != 0) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) return false;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool synced = ::fsync(dir) == 0;
    ::close(dir);
    return synced;
}

// The fair ceiling of a load: the same parse, after reading the file (from the page cache, as
// the load's own read mostly is).
void BM_RawReadParse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = Folder().path + "/raw-read-" + std::to_string(n) + ".data";
    if (!RawDurableWrite(Folder().path, "raw-read-" + std::to_string(n) + ".data", FixtureFor(n).line))
        state.SkipWithError("could not write the file");
    simdjson::ondemand::parser parser;
    size_t size = 0;
    for (auto _ : state) {
        simdjson::padded_string bytes;
        if (simdjson::padded_string::load(path).get(bytes) != simdjson::SUCCESS ||
            !RawParse(parser, bytes, static_cast<size_t>(n))) {
            state.SkipWithError("raw read and parse failed");
            break;
        }
        size = bytes.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void RawDurableWriteLoop(benchmark::State& state, const std::string& name, const std::string& bytes) {
    for (auto _ : state) {
        if (!RawDurableWrite(Folder().path, name, bytes)) {
            state.SkipWithError("raw write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_RawDurableWrite(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RawDurableWriteLoop(state, "raw-" + std::to_string(n) + ".data", FixtureFor(n).line);
}

void BM_RawDurableWrite2K(benchmark::State& state) {
    RawDurableWriteLoop(state, "raw-2k.data", FixtureFor(1000).line.substr(0, 2047) + "\n");
}

// Durable writes wait on the disk, which CPU time does not see; the library still stops them
// after five times its minimum time in real time. Compare them by real time. (Fixed
// iterations or real-time mode would change the benchmarks' names.)
BENCHMARK(BM_LoadSessions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSessions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeSessions)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDurableWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDurableWrite2K)->Unit(benchmark::kMillisecond);

} // namespace

// The app's own allocator settings, so the figures are those of the app.
int main(int argc, char** argv) {
    FreedMemoryReuse::Enable();
    // The app always runs other threads (the save writer, sound), and once a second thread has
    // run the C++ library counts shared records with atomic operations. Without this the
    // figures would depend on whether a benchmark that starts a thread ran before them.
    std::thread([] {}).join();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
