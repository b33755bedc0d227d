// How a run ends while the exercise screen holds a performance: closing the window asks the
// save-or-discard question (its answers end the app, the back gesture takes the close back), and
// an end that cannot ask (the system ends the app, a second close) keeps the performance as a
// session on the disk. Each case runs the whole app headless on a data folder of its own, then
// reads that folder back as the next start would.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>

#include "app/App.h"
#include "platform/headless/RecordingLog.h"
#include "store/ExerciseManager.h"
#include "support/TempFolder.h"

namespace {

// Plank (1): a hold. Wall sit (2): a 20-second count-down. Circuit (10): two wall sits that
// continue by themselves through a 10-second break. Lead-in plank (3): 10 seconds before it starts.
constexpr const char* exercisesFile =
    R"({"lastSaveSinceEpoch":1781000000,"data":[)"
    R"({"id":1,"name":"Plank","defaultTime":20,"defaultSetupTime":0,"type":0},)"
    R"({"id":2,"name":"Wall sit","defaultTime":20,"defaultSetupTime":0,"type":4},)"
    R"({"id":3,"name":"Lead-in plank","defaultTime":20,"defaultSetupTime":10,"type":0}]})"
    "\n";
constexpr const char* setsFile = R"({"lastSaveSinceEpoch":1781000000,"data":[)"
                                 R"({"id":10,"name":"Circuit","exerciseIds":[2,2],"defaultReps":1,)"
                                 R"("autoContinue":true,"breakTime":10}]})"
                                 "\n";

constexpr const char* question = "ExercisePanel/PanelSaveDiscard";
constexpr const char* saveAnswer = "ExercisePanel/PanelSaveDiscard/Answers/ButtonSaveSession";
constexpr const char* discardAnswer = "ExercisePanel/PanelSaveDiscard/Answers/ButtonDiscardSession";

struct QuitCase {
    const char* name;
    std::string script;
    bool quits;                 // the run ended before the script's end
    std::vector<double> stored; // seconds of each session on the disk afterwards, newest first
};

void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}

class AppQuit : public ::testing::TestWithParam<QuitCase> {
  protected:
    App MakeApp() {
        AppEnvironment environment;
        environment.log = &log;
        environment.out = &out;
        environment.err = &err;
        return App(std::move(environment));
    }
    int Run(App& app, const std::string& script) {
        temp.Write("test.script", script);
        return app.Run(
            {"--headless", "--data-dir", temp.PathOf("data"), "--script", temp.PathOf("test.script")});
    }
    // What the next start finds in the folder.
    std::vector<double> StoredSessionSeconds() {
        App next = MakeApp();
        EXPECT_EQ(Run(next, ""), App::exitOk) << err.str();
        std::vector<double> seconds;
        for (const auto& s : next.store()->GetAllSessions())
            seconds.push_back((s->endTime() - s->startTime()).TotalSeconds());
        return seconds;
    }

    TempFolder temp;
    RecordingLog log;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_P(AppQuit, KeepsWhatTheUserDidUnlessTheyDiscardIt) {
    const QuitCase& c = GetParam();
    std::filesystem::create_directories(temp.PathOf("data"));
    temp.Write("data/exercises.data", exercisesFile);
    temp.Write("data/exercisesets.data", setsFile);
    {
        // Gone before the next start looks: the folder is one app's at a time.
        App app = MakeApp();
        ASSERT_EQ(Run(app, c.script), App::exitOk) << err.str();
        EXPECT_EQ(app.HasQuit(), c.quits);
    }
    const std::vector<double> stored = StoredSessionSeconds();
    ASSERT_EQ(stored.size(), c.stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_NEAR(stored[i], c.stored[i], 0.1) << "session " << i;
}

const std::string start = "tap ExercisePanel/ActionButtons/ButtonStart\n";
const std::string stop = "tap ExercisePanel/ActionButtons/ButtonStop\n";
const std::string hold6 = "open-exercise 1\n" + start + "wait 6\n";
const std::string ask = "close\nexpect-shown " + std::string(question) + "\n";
const std::string stays = "expect-hidden " + std::string(question) +
                          "\nexpect-shown ExercisePanel/PanelBackNameEdit/ButtonBack\n"
                          "tap ExercisePanel/ActionButtons/ButtonSave\n";
const std::string plusOne = "press ExercisePanel/ModificationButtons/TimeButtons/ButtonTimePlus1\n"
                            "release ExercisePanel/ModificationButtons/TimeButtons/ButtonTimePlus1\n";
const std::string countDownSet = "open-set 10 0\n" + start;

INSTANTIATE_TEST_SUITE_P(
    Ends, AppQuit,
    ::testing::Values(
        // The question a close asks, the timer still running or stopped: Save, Discard or stay.
        QuitCase{"CloseWhileHoldingThenSave", hold6 + ask + "tap " + saveAnswer + "\n", true, {6}},
        QuitCase{"CloseWhileHoldingThenDiscard", hold6 + ask + "tap " + discardAnswer + "\n", true, {}},
        QuitCase{"CloseThenBackStays", hold6 + ask + "back\n" + stays, false, {6}},
        QuitCase{"CloseThenAModifyStepStays", hold6 + ask + plusOne + stays, false, {7}},
        QuitCase{
            "CloseAfterStopAsksToo", hold6 + stop + "wait 2\n" + ask + "tap " + saveAnswer + "\n", true, {6}},
        QuitCase{"CloseWithNothingPerformedEndsAtOnce", "open-exercise 1\nclose\n", true, {}},
        QuitCase{"CloseDuringTheLeadInEndsAtOnce", "open-exercise 3\n" + start + "wait 4\nclose\n", true, {}},
        // Closes that cannot wait for an answer keep the performance.
        QuitCase{"CloseTwiceKeepsThePerformance", hold6 + ask + "close\n", true, {6}},
        QuitCase{"CloseWhileMinimisedKeepsThePerformance", hold6 + "background\nclose\n", true, {6.5}},
        // The system ends the app: nothing is asked.
        QuitCase{"TerminateWhileHolding", hold6 + "terminate\n", true, {6}},
        QuitCase{"TerminateAfterStop", hold6 + stop + "wait 3\nterminate\n", true, {6}},
        QuitCase{"TerminateWhileAsking", hold6 + ask + "terminate\n", true, {6}},
        QuitCase{"TerminateDuringACountDownThatWouldContinue",
                 countDownSet + "wait 38\nterminate\n",
                 true,
                 {7, 20}},
        // A count-down that ended while the app was away lasted its length, not until the end.
        QuitCase{"TerminateAfterACountDownEndedUnseen",
                 "open-exercise 2\n" + start + "background phone\nwait 40\nterminate\n",
                 true,
                 {20}},
        QuitCase{"TerminateDuringTheBreak", countDownSet + "wait 25\nterminate\n", true, {20}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
