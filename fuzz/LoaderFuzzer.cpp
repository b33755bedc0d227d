// libFuzzer target for the loader: arbitrary bytes as the local file of each kind, read and
// parsed the way start-up does it, then (when they parse) written and read back, which must
// give the same text. Also feeds the preference file's reader.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "data/DataFileFormat.h"
#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedData.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "platform/CloudProvider.h"
#include "platform/FilePreferenceStore.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/brisklantern-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

template <typename Record>
void LoadAndRoundTrip(SavedData& saved, const char* name, const uint8_t* data, size_t size) {
    WriteFile(saved.PathOf(name), data, size);
    auto loaded = saved.Load<Record>(name);
    if (!loaded.local) return;
    const std::string once = DataFileFormat::Serialize(*loaded.local);
    std::string error;
    auto again = DataFileFormat::Parse<Record>(once, error);
    if (!again || DataFileFormat::Serialize(*again) != once) std::abort(); // our own output must read back
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PosixFileSystem fs;
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    SavedData saved(fs, Folder(), cloud, log, clock);
    LoadAndRoundTrip<Session>(saved, "sessions.data", data, size);
    LoadAndRoundTrip<Exercise>(saved, "exercises.data", data, size);
    LoadAndRoundTrip<SavedExerciseSet>(saved, "exercisesets.data", data, size);
    LoadAndRoundTrip<Routine>(saved, "routines.data", data, size);

    std::map<std::string, FilePreferenceStore::Value> values;
    std::string error;
    if (FilePreferenceStore::Parse(std::string_view(reinterpret_cast<const char*>(data), size), values,
                                   error)) {
        std::map<std::string, FilePreferenceStore::Value> again;
        if (!FilePreferenceStore::Parse(FilePreferenceStore::Serialize(values), again, error)) std::abort();
    }
    return 0;
}
