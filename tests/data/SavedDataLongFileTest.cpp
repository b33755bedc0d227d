// A long sessions file (tens of megabytes) is read a piece at a time where the file system can:
// whatever the file holds, the load gives what reading it whole gives, down to the log and
// whether the file is kept beside the next save.
#include <gtest/gtest.h>

#include "data/DataFileFormat.h"
#include "data/SavedData.h"
#include "data/Session.h"
#include "platform/CloudProvider.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/PassThroughFileSystem.h"
#include "support/TempFolder.h"

namespace {

// The real file system, counting the files read whole; with `pieces` false it refuses to read in
// pieces, so every file is read whole.
class PieceCountingFileSystem final : public PassThroughFileSystem {
  public:
    explicit PieceCountingFileSystem(bool pieces) : pieces_(pieces) {}
    size_t wholeReads = 0;

    IoResult ReadFile(const std::string& path, std::string& contents) override {
        ++wholeReads;
        return real_.ReadFile(path, contents);
    }
    IoResult OpenForRead(const std::string& path, int& handle, uint64_t& size) override {
        return pieces_ ? real_.OpenForRead(path, handle, size) : FileSystem::OpenForRead(path, handle, size);
    }

  private:
    bool pieces_;
};

struct Loaded {
    SavedData::LocalFileState state;
    size_t skipped, adjusted;
    std::vector<int> skippedIds;
    std::string text; // the records written back; empty when none were loaded
    std::vector<std::string> log;
    bool kept;
    size_t wholeReads;
};

Loaded Load(const TempFolder& folder, bool pieces) {
    PieceCountingFileSystem fs(pieces);
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    SavedData saved(fs, folder.Path(), cloud, log, clock);
    auto result = saved.Load<Session>("sessions.data");
    return {result.localStatus.state,
            result.localStatus.skippedRecords,
            result.localStatus.adjustedValues,
            result.localStatus.skippedIds,
            result.local ? DataFileFormat::Serialize(*result.local) : "",
            log.Messages(),
            saved.IsKeptAsDamaged("sessions.data"),
            fs.wholeReads};
}

// About 24 MB of sessions.
const std::string& LongText() {
    static const std::string text = [] {
        DataContainer<Session> container;
        container.lastSaveSinceEpoch = 1734567890;
        for (int i = 0; i < 170000; ++i) {
            auto session = std::make_shared<Session>();
            session->id = 170000 - i;
            session->exerciseId = i % 31;
            session->startTimeSerializable = 638000000000000000 - int64_t{i} * 36'000'000'000;
            session->endTimeSerializable = session->startTimeSerializable + 600'000'000;
            session->repetitions = i % 40;
            container.data.push_back(session);
        }
        return DataFileFormat::Serialize(container);
    }();
    return text;
}

std::string Replaced(std::string text, std::string_view what, std::string_view with) {
    const size_t at = text.find(what, text.size() / 2);
    return text.replace(at, what.size(), with);
}

TEST(SavedDataLongFile, LoadsWhatReadingTheFileWholeLoads) {
    const std::string& line = LongText();
    const struct {
        const char* what;
        std::string bytes;
        bool readInPieces;
    } cases[] = {
        {"as written", line + "\n", true},
        {"with a byte-order mark", "\xEF\xBB\xBF" + line + "\n", true},
        {"ending in CR LF", line + "\r\n", true},
        {"without a line end", line, true},
        {"with blank lines after it", line + "\n\n \t\n", true},
        {"with a second line", line + "\nsomething else\n", true},
        {"with a record that cannot be read", Replaced(line + "\n", "\"amount\":0", "\"amount\":\"x\""),
         true},
        {"with a line end inside", Replaced(line + "\n", "},{", "},\n{"), false},
        {"cut short", line.substr(0, line.size() - 100) + "\n", false},
        {"not as written", " " + line + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write("sessions.data", c.bytes);
        const Loaded pieces = Load(folder, true);
        const Loaded whole = Load(folder, false);
        EXPECT_EQ(pieces.state, whole.state);
        EXPECT_EQ(pieces.skipped, whole.skipped);
        EXPECT_EQ(pieces.adjusted, whole.adjusted);
        EXPECT_EQ(pieces.skippedIds, whole.skippedIds);
        EXPECT_EQ(pieces.text, whole.text);
        EXPECT_EQ(pieces.log, whole.log);
        EXPECT_EQ(pieces.kept, whole.kept);
        // Only what does not read in pieces is read whole as well.
        EXPECT_EQ(pieces.wholeReads, c.readInPieces ? 0u : 1u);
    }
    // The case as written reads back the records it holds.
    TempFolder folder;
    folder.Write("sessions.data", line + "\n");
    const Loaded loaded = Load(folder, true);
    EXPECT_EQ(loaded.state, SavedData::LocalFileState::Clean);
    EXPECT_EQ(loaded.text, line);
}

} // namespace
