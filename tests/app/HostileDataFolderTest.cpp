// Data folders a careless or hostile user could leave, through the real start-up: what is on
// disk before, what must be on disk after, and what the log or the screen says.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "app/App.h"
#include "platform/archive/ZipArchive.h"
#include "platform/headless/RecordingLog.h"
#include "platform/posix/FlockFolderLock.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/DataBackup.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/TempFolder.h"

namespace {

// Ids 1, 2 and 4 are present and 3 is not, which makes the 3 in withoutSetsRoutines below an id
// that names nothing. The set uses 1 and 2, the routine and the sessions use 4, so a row that
// damages or removes this file leaves ids without a record in the set and in the routine alike.
const std::string exercises =
    R"({"lastSaveSinceEpoch":1781000000,"data":[)"
    R"({"id":1,"name":"Wall sit","defaultTime":20,"defaultSetupTime":0,"defaultReps":0,"defaultAmount":0,"amountSuffix":"","type":4,"notes":"","tags":[],"metronome":false,"metronomeTime":1,"reminderSound":false,"reminderSoundTime":30},)"
    R"({"id":2,"name":"Plank","defaultTime":20,"defaultSetupTime":0,"defaultReps":0,"defaultAmount":0,"amountSuffix":"","type":4,"notes":"","tags":[],"metronome":false,"metronomeTime":1,"reminderSound":false,"reminderSoundTime":30},)"
    R"({"id":4,"name":"Push-ups","defaultTime":0,"defaultSetupTime":0,"defaultReps":12,"defaultAmount":0,"amountSuffix":"","type":1,"notes":"","tags":[],"metronome":false,"metronomeTime":1,"reminderSound":false,"reminderSoundTime":30}]})"
    "\n";
// defaultReps is pasted into the JSON without quotes or checks, so it must read as a number.
// "2000000000" still fits a signed 32-bit integer (up to 2147483647), but times the set's two
// members it makes 4000000000, which does not. The row that uses it would catch code that
// multiplies the two in 32 bits or lays out one step per repetition.
std::string SetsWithRepetitions(const std::string& defaultReps) {
    return R"({"lastSaveSinceEpoch":1781000000,"data":[{"id":10,"name":"Core circuit","exerciseIds":[1,2],"defaultReps":)" +
           defaultReps + R"(,"autoContinue":true,"breakTime":10}]})" + "\n";
}
const std::string sets = SetsWithRepetitions("1");
// Routine 20 names exercise 4 and set 10 in one list, so its ids can all be resolved only when
// both exercises.data and exercisesets.data have loaded. This is why the rows that damage either
// file expect the keptInRoutines message.
const std::string routines =
    R"({"lastSaveSinceEpoch":1781000000,"data":[{"id":20,"name":"Morning","exerciseIds":[4,10],"lastDoneSerializable":0}]})"
    "\n";
// Two sessions of push-ups two and three days before the scripts' clock starts.
const std::string sessions =
    R"({"lastSaveSinceEpoch":1781000000,"data":[)"
    R"({"id":2,"exerciseId":4,"startTimeSerializable":134258976000000000,"endTimeSerializable":134258976600000000,"repetitions":14,"amount":0},)"
    R"({"id":1,"exerciseId":4,"startTimeSerializable":134258112000000000,"endTimeSerializable":134258112600000000,"repetitions":12,"amount":0}]})"
    "\n";
// Cut off inside a record, as a full disk or a crash of another program might leave it.
std::string Truncated(const std::string& text) {
    // Half the characters, rounded down. The outer brace is then never closed, so the result is
    // not valid JSON wherever the cut falls in the records.
    return text.substr(0, text.size() / 2);
}

// The path of the first entry in the exercise's session list. That entry is the session with id 2:
// a row that adds one here expects id 2 to go from 14 to 15 repetitions on disk.
const std::string countRow =
    "ExercisePanel/SessionListScroll/SessionList/SessionListSet[0]/ItemParent/SessionListItem";
// Opens the count editor and adds one but does not tap ButtonDone, so the correction is still open
// when these steps end. The rows differ in what follows: ButtonDone, going to the background, or
// nothing at all, which leaves the saving to the app's end.
const std::string correctCount = "open-exercise 4\n"
                                 "tap " +
                                 countRow +
                                 "/Line/EditButton\n"
                                 "tap " +
                                 countRow +
                                 "/EditPanel/EditCountButton\n"
                                 "press " +
                                 countRow +
                                 "/EditCountPanel/ButtonCountPlus1\n"
                                 "release " +
                                 countRow + "/EditCountPanel/ButtonCountPlus1\n";

// Unchanged compares with the text the row itself put in before, so it works only for files listed
// there; the lookup throws for another name. Holds looks for a piece of text anywhere in the file
// and leaves the rest unchecked.
enum class After { Unchanged, Absent, Holds };
struct FileAfter {
    // A bare pointer, so the string behind it must outlive the row. Literals do, and so do
    // exportName and secondExportName, being constants of the namespace; c_str() of a temporary
    // string would not.
    const char* file;
    After state;
    std::string text = {}; // for Holds
};

// One row is one run of the app: the files put in place, what the run is given, and what has to be
// true afterwards. Rows() fills it by position, so a field added in the middle would shift the
// values after it, while one at the end with a default leaves the existing rows as they are.
struct Row {
    const char* name;
    // Files by their path from the data folder ("../x" lies beside it); "{data}" in a text
    // stands for the data folder.
    std::map<std::string, std::string> before;
    std::string script; // "{data}" stands for the data folder
    // The mutating file call (counted from the start of the run) that fails once; 0 for none,
    // negative for every call from that one on.
    int failCall = 0;
    int exitCode = App::exitOk;
    // A file not listed here is not looked at, so a row has to name each one whose state it
    // depends on.
    std::vector<FileAfter> after;
    std::vector<std::string> logged = {}; // messages the log must hold
    // Empty means standard error is not searched for a message; the check for control characters
    // is made all the same.
    std::string stderrHolds = {};
    std::vector<std::string> arguments = {}; // before the test's own; "{data}" as in the script
    bool heldByAnotherApp = false;           // another app has the folder's lock
};

// The folder check at start-up writes, reads back and removes one file: seven mutating calls;
// then the day's automatic backup makes its folder (syncing the data folder: one call) and
// writes its archive and the order of the backups: six each.
constexpr int firstSaveCall = 21;

// A full message is one of these two beginnings, then the name of the file that failed to load,
// then mayBeThere, as in "Kept ids in routines that name nothing loaded: exercises.data did not
// load cleanly, so the records they name may be there."
const std::string keptInRoutines = "Kept ids in routines that name nothing loaded: ";
const std::string keptInSets = "Kept ids in saved exercise sets that name nothing loaded: ";
const std::string mayBeThere = " did not load cleanly, so the records they name may be there.";
// The banner's text when call 21 fails. Start-up makes 7 + 1 + 6 + 6 = 20 mutating calls, so the
// 21st is the first of the save: opening the journal's temporary file, named here. A write added
// to start-up would move the fault to another call, and firstSaveCall would have to move with it.
const std::string failedSessionsSave =
    "Could not save sessions.data: injected fault: open {data}/.sessions.data.journal.brisklantern-tmp. "
    "Your changes are kept in memory and will be saved again.";

// Changes the first occurrence only. from must occur in text: otherwise find gives npos and
// replace throws std::out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// The day the scripts' clock starts on, in any zone within eleven hours of UTC.
const std::string exportName = "Documents/brisklantern-sessions-2026-06-15.csv";
// The name the export takes when a file the user has edited already holds the day's name. The row
// for it expects the edited file unchanged and the export's heading line in this one.
const std::string secondExportName = "Documents/brisklantern-sessions-2026-06-15-2.csv";
const std::string exportFromTools = "tap MainPanel/TopBar/ButtonTools\ntap ToolsPanel/CopyButton\n";

// A backup of `files` whose manifest's "created" line is `created`, as another program could
// make one.
std::string BackupCreated(const std::string& created, const std::map<std::string, std::string>& files) {
    std::vector<ArchiveEntry> entries;
    // created goes in exactly as given, without escaping, so a row can plant terminal control
    // sequences in the manifest and check how they come out in the log.
    std::string manifest = "Brisk Lantern backup\nformat 1\ncreated " + created + "\n";
    for (const auto& [name, bytes] : files) {
        entries.push_back({name, bytes});
        manifest += "file " + name + "\n";
    }
    // The manifest is added last because it is complete only once the loop has written a line for
    // each file into it.
    entries.push_back({DataBackup::manifestName, manifest});
    ZipArchive zip;
    return zip.Write(entries, 1781000000).bytes.value();
}

std::vector<Row> Rows() {
    // The healthy folder. The helpers below copy it before they change anything, so what one row
    // alters does not reach another.
    const std::map<std::string, std::string> all = {{"exercises.data", exercises},
                                                    {"exercisesets.data", sets},
                                                    {"routines.data", routines},
                                                    {"sessions.data", sessions}};
    auto with = [&all](const std::string& file, const std::string& text) {
        auto files = all;
        // Replaces the file's text or adds the file if the folder had none, so the same helper
        // serves for damaging exercises.data and for putting a backup under Documents.
        files[file] = text;
        return files;
    };
    // A restore journal we did not write, and files of the user's beside the data folder.
    auto withJournal = [&all](const std::string& journal) {
        auto files = all;
        // Each row supplies what follows this first line: a state, "prepared" or "committed", and
        // a pair of names split by a tab. The message the rows expect is about the names, so this
        // line has to be one the app accepts; otherwise they would test the wrong refusal.
        files["restore.journal"] = "brisklantern file switch 1\n" + journal;
        // Each file holds its own path as text, so one that was moved or copied over another shows
        // up as changed.
        for (const char* outside : {"../thesis.txt", "../a.txt", "../b.txt"})
            files[outside] = std::string("the user's own ") + outside + "\n";
        return files;
    };
    // A routine naming an exercise (3) that is gone, in a folder that never had saved sets.
    const std::string withoutSetsRoutines =
        R"({"lastSaveSinceEpoch":1781000000,"data":[{"id":20,"name":"Morning","exerciseIds":[4,3],"lastDoneSerializable":0}]})"
        "\n";
    auto without = [&all](const std::string& file) {
        auto files = all;
        files.erase(file);
        return files;
    };
    // Routine 20 now names exercise 4, which exists, and 3, which does not. With no saved-set file
    // and no trace of one, the first row to use this expects the 3 to be dropped, leaving [4].
    auto noSets = [&without, &withoutSetsRoutines] {
        auto files = without("exercisesets.data");
        files["routines.data"] = withoutSetsRoutines;
        return files;
    };
    // For a row that damages a file, Unchanged means the cut-off text itself: it has to stay on
    // disk as it was found, so start-up may not save an empty or shortened list over it.
    const std::vector<FileAfter> allUnchanged = {{"exercises.data", After::Unchanged},
                                                 {"exercisesets.data", After::Unchanged},
                                                 {"routines.data", After::Unchanged},
                                                 {"sessions.data", After::Unchanged}};
    return {
        {"damaged exercises.data: routines and sets keep their members",
         with("exercises.data", Truncated(exercises)),
         "expect-shown MainPanel\n",
         0,
         App::exitOk,
         allUnchanged,
         {keptInRoutines + "exercises.data" + mayBeThere, keptInSets + "exercises.data" + mayBeThere}},
        {"damaged exercisesets.data: routines keep their set",
         with("exercisesets.data", Truncated(sets)),
         "expect-shown MainPanel\n",
         0,
         App::exitOk,
         allUnchanged,
         {keptInRoutines + "exercisesets.data" + mayBeThere}},
        {"exercises.data missing: nothing is stripped and nothing is made up",
         without("exercises.data"),
         "expect-shown MainPanel\n",
         0,
         App::exitOk,
         {{"exercises.data", After::Absent},
          {"exercisesets.data", After::Unchanged},
          {"routines.data", After::Unchanged}},
         {keptInRoutines + "exercises.data" + mayBeThere}},
        {"a set repeated two billion times starts, plays, shows its history and its routine",
         with("exercisesets.data", SetsWithRepetitions("2000000000")),
         "open-routine 20 1\nexpect ExercisePanel/PanelBackNameEdit/ExerciseName Wall sit\nopen-log set "
         "10\nexpect-shown LogPanel\nback\ntap MainPanel/SortBar/SortButton[3]/Button\n"
         "expect-shown MainPanel/ExerciseListScroll/ExerciseList/ExerciseListSet\n",
         0,
         App::exitOk,
         allUnchanged,
         {"Loaded 3 exercises, 1 saved exercise sets, 1 routines and 2 sessions from {data}."}},
        {"a failed save is shown over the screen until a retry succeeds",
         all,
         correctCount + "tap " + countRow + "/EditCountPanel/ButtonDone\n" +
             "expect SaveFailureBanner/Text " + failedSessionsSave + "\n" +
             "tap ExercisePanel/PanelBackNameEdit/ButtonBack\nexpect-hidden SaveFailureBanner\n",
         firstSaveCall,
         App::exitOk,
         {{"sessions.data", After::Holds,
           R"("id":2,"exerciseId":4,)"
           R"("startTimeSerializable":134258976000000000,"endTimeSerializable":134258976600000000,"repetitions":15)"}},
         {"sessions.data saved again after a failed save."}},
        {"a correction left open is written on going to the background",
         all,
         correctCount + "background\n",
         0,
         App::exitOk,
         {{"sessions.data", After::Holds, R"("repetitions":15)"}}},
        {"a correction left open is written when the app ends",
         all,
         correctCount,
         0,
         App::exitOk,
         {{"sessions.data", After::Holds, R"("repetitions":15)"}}},
        {"a folder another app holds is refused, and nothing in it is read or written",
         all,
         "expect-shown MainPanel\n",
         0,
         App::exitFailure,
         {{"exercises.data", After::Unchanged},
          {"sessions.data", After::Unchanged},
          {"backups", After::Absent},
          {"preferences.data", After::Absent}},
         {},
         "brisklantern: the data folder {data} is in use by another Brisk Lantern; close that one first",
         {},
         true},
        {"a restore asked for while another app holds the folder changes nothing",
         with("Documents/brisklantern-backup-2026-06-14-090000.zip",
              BackupCreated("2026-06-14 09:00:00", all)),
         "expect-shown MainPanel\n",
         0,
         App::exitFailure,
         {{"exercises.data", After::Unchanged},
          {"sessions.data", After::Unchanged},
          {"backups", After::Absent}},
         {},
         "is in use by another Brisk Lantern",
         {"--restore", "{data}/Documents/brisklantern-backup-2026-06-14-090000.zip"},
         true},
        {"the day's export goes beside an edited one of the same name, never over it",
         with(exportName, "Date,Mine\n2026-06-15,edited by hand\n"),
         exportFromTools + "expect ToolsPanel/ExportFileText Also saved as {data}/" + secondExportName + "\n",
         0,
         App::exitOk,
         {{exportName.c_str(), After::Unchanged},
          {secondExportName.c_str(), After::Holds, "Date,Start Time,End Time,Exercise Name"}}},
        {"a name a spreadsheet would run as a formula is exported as text",
         with("exercises.data",
              Replaced(exercises, "Push-ups", R"(=HYPERLINK(\"http://x.example\",\"Push-ups\"))")),
         exportFromTools,
         0,
         App::exitOk,
         {{exportName.c_str(), After::Holds,
           R"x(,"'=HYPERLINK(""http://x.example"",""Push-ups"")",60.00,14,0)x"}}},
        {"an archive's text reaches the log and the terminal with its controls escaped",
         with("Documents/brisklantern-backup-2026-06-14-090000.zip",
              BackupCreated("\x1b]0;owned\x07\x1b[2J2026-06-14", all)),
         "expect-shown MainPanel\n",
         0,
         App::exitOk,
         allUnchanged,
         {"Restored the backup of \\x1b]0;owned\\x07\\x1b[2J2026-06-14 from {data}/Documents/"},
         {},
         {"--restore", "{data}/Documents/brisklantern-backup-2026-06-14-090000.zip"}},
        {"a path with controls reaches standard error escaped",
         all,
         "expect-shown MainPanel\n",
         0,
         App::exitFailure,
         allUnchanged,
         {},
         "brisklantern: Not restored: there is no file {data}/\\x1b]0;owned\\x07.zip.",
         {"--restore", "{data}/\x1b]0;owned\x07.zip"}},
        {"no saved set was ever made: a routine naming a deleted exercise is mended",
         noSets(),
         "expect-shown MainPanel\n",
         0,
         App::exitOk,
         {{"exercisesets.data", After::Absent}, {"routines.data", After::Holds, R"("exerciseIds":[4])"}},
         {"Found and fixed 'illegal' exercise in routine."}},
        {"a saved-set file that vanished keeps its ids in routines, shown as missing",
         [&] {
             auto files = noSets();
             // The one difference from the folder of the row above: a damaged copy shows that
             // saved sets once existed. The 3 may have been one of them, so the routine keeps
             // [4,3] and its second entry, index 1, is shown as "Missing exercise".
             files["exercisesets.data.damaged-20260601-000000"] = Truncated(sets);
             return files;
         }(),
         "tap MainPanel/SortBar/SortButton[3]/Button\n"
         "expect MainPanel/ExerciseListScroll/ExerciseList/ExerciseListSet/ItemParent/ExerciseListItem[1]/"
         "Line/Texts/NameLabel Missing exercise\n",
         0,
         App::exitOk,
         {{"routines.data", After::Unchanged}},
         {keptInRoutines + "exercisesets.data" + mayBeThere}},
        {"a journal naming a file outside the folder stops the start and removes nothing",
         withJournal("prepared\n{data}/../thesis.txt\tsessions.data\n"),
         "expect-shown MainPanel\n",
         0,
         App::exitFailure,
         {{"../thesis.txt", After::Unchanged}, {"sessions.data", After::Unchanged}},
         {},
         "restore.journal names {data}/../thesis.txt and sessions.data, which are not the app's own files"},
        {"a journal naming files up the tree overwrites nothing",
         withJournal("committed\n../a.txt\t../b.txt\n"),
         "expect-shown MainPanel\n",
         0,
         App::exitFailure,
         {{"../a.txt", After::Unchanged}, {"../b.txt", After::Unchanged}},
         {},
         "which are not the app's own files"},
        {"a journal moving the sessions out of the folder moves nothing",
         withJournal("committed\nsessions.data\t{data}/../stolen.data\n"),
         "expect-shown MainPanel\n",
         0,
         App::exitFailure,
         {{"sessions.data", After::Unchanged}, {"../stolen.data", After::Absent}},
         {},
         "which are not the app's own files"},
        {"a data folder that refuses writes stops the start with a message",
         all,
         "expect-shown MainPanel\n",
         -1,
         App::exitFailure,
         allUnchanged,
         {},
         "brisklantern: the data folder {data} cannot be written and read"},
    };
}

std::string Substituted(std::string text, const std::string& folder) {
    // The search goes on from the start of the inserted path, so that path is scanned as well and
    // must not hold "{data}" itself, or the loop would not end. 6 is the length of "{data}".
    for (size_t at = text.find("{data}"); at != std::string::npos; at = text.find("{data}", at))
        text.replace(at, 6, folder);
    return text;
}

// Takes one row at a time in a temporary folder of its own: it writes the files, runs the app in
// this process with the test's log, streams and file system, then compares the exit code, the
// disk, the log and standard error with the row. Rows() is built anew for each of the two passes.
TEST(HostileDataFolder, StartUpKeepsEveryFileWholeAndSaysWhatHappened) {
    // Each row also with the app's writer thread, but for those that count file calls: the
    // count of calls on two threads has no fixed order.
    for (const bool writerThread : {false, true})
        for (const Row& row : Rows()) {
            if (writerThread && row.failCall != 0) continue;
            SCOPED_TRACE(row.name + std::string(writerThread ? " (writer thread)" : ""));
            TempFolder temp;
            const std::string folder = temp.PathOf("data");
            // The set-up writes go through real or temp and not through the fault-injecting
            // wrapper, so they use up none of the call numbers a row counts on.
            PosixFileSystem real;
            ASSERT_TRUE(real.CreateDirectories(folder));
            for (const auto& [file, text] : row.before) {
                // A name may carry a directory, such as "Documents/", which has to exist before
                // the write. "../a.txt" resolves to the temporary folder itself, beside the data
                // folder.
                ASSERT_TRUE(real.CreateDirectories(SplitPath(temp.PathOf("data/" + file)).directory));
                // The texts need the real path too: one journal names an absolute path that leads
                // out of the folder, which can be written only once the folder is known.
                temp.Write("data/" + file, Substituted(text, folder));
            }
            temp.Write("test.script", Substituted(row.script, folder));

            // Wraps real only now, so call 1 is the first mutating call the app makes.
            FaultInjectingFileSystem files(real);
            if (row.failCall > 0) files.FailCall(row.failCall, FaultMode::Once);
            // The sign only selects the mode: -1 becomes call 1 with Persistent, so every mutating
            // call fails from the start-up's folder check on. A positive number fails a single
            // call, and a retry after it can succeed.
            if (row.failCall < 0) files.FailCall(-row.failCall, FaultMode::Persistent);
            RecordingLog log;
            std::ostringstream out, err;
            AppEnvironment environment;
            environment.log = &log;
            environment.out = &out;
            environment.err = &err;
            environment.fileSystem = &files;
            environment.scriptSavesOnWriterThread = writerThread;
            // Taken after the files are in place and kept in scope until the checks are done. The
            // other rows get a default Attempt without a call to Take, so their folder stays free.
            const DataFolderLock::Attempt other =
                row.heldByAnotherApp ? FlockFolderLock::Take(folder) : DataFolderLock::Attempt{};
            if (row.heldByAnotherApp) {
                // Checks the set-up and not the app: without a held lock the app would start as
                // usual, and the row's failure would point at the wrong place.
                ASSERT_EQ(other.outcome, DataFolderLock::Outcome::Held) << other.error;
            }
            std::vector<std::string> arguments;
            // The row's own arguments come first, so "--restore" and its path stand before the
            // options that every run gets.
            for (const std::string& argument : row.arguments)
                arguments.push_back(Substituted(argument, folder));
            for (const std::string& argument : {std::string("--headless"), std::string("--data-dir"), folder,
                                                std::string("--script"), temp.PathOf("test.script")})
                arguments.push_back(argument);
            // app lives until the end of the round, while the checks below run. A correction left
            // open must therefore be on disk by the time Run returns; a save made only on
            // destruction would come too late for them.
            App app(std::move(environment));
            EXPECT_EQ(app.Run(arguments), row.exitCode) << err.str();
            // With fewer mutating calls than failCall the fault would never strike and the row
            // would prove nothing, so exactly one is required. For a negative failCall the number
            // is not checked.
            if (row.failCall > 0) {
                EXPECT_EQ(files.FaultsInjected(), 1);
            }

            for (const FileAfter& expected : row.after) {
                SCOPED_TRACE(expected.file);
                const std::string name = std::string("data/") + expected.file;
                switch (expected.state) {
                case After::Unchanged:
                    // The file was written with the folder's path filled in, so the expected text
                    // needs the same substitution. The whole contents are compared, not a part.
                    EXPECT_EQ(temp.Read(name), Substituted(row.before.at(expected.file), folder));
                    break;
                case After::Absent:
                    EXPECT_FALSE(temp.Exists(name));
                    break;
                case After::Holds:
                    // The text is searched for as it stands, without substitution, so a Holds text
                    // cannot use "{data}".
                    EXPECT_NE(temp.Read(name).find(expected.text), std::string::npos) << temp.Read(name);
                    break;
                }
            }
            // Checks only that each message is there; their order and any further messages do not
            // matter.
            for (const std::string& message : row.logged)
                EXPECT_TRUE(log.Contains(Substituted(message, folder))) << message;
            if (!row.stderrHolds.empty()) {
                EXPECT_NE(err.str().find(Substituted(row.stderrHolds, folder)), std::string::npos)
                    << err.str();
            }
            // Nothing from the files reaches the terminal as a control: no log line holds one,
            // and standard error none but its line breaks.
            for (const std::string& message : log.Messages())
                EXPECT_EQ(message.find_first_of("\x1b\x07\r\n"), std::string::npos) << message;
            EXPECT_EQ(err.str().find_first_of("\x1b\x07\r"), std::string::npos) << err.str();
            // Nothing the app writes for itself is left behind.
            EXPECT_FALSE(temp.Exists("data/brisklantern-check"));
        }
}

} // namespace
