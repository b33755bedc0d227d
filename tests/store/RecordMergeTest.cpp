// Two diverged histories merged by record, each case run both ways round: the two devices
// must end with the same records whichever of them merges.
#include "store/RecordMerge.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace {

// One device's files, in the few fields the cases need. Sessions are (id, exercise, minute);
// each lasts a minute.
struct Device {
    std::optional<std::map<int, std::string>> exercises = std::map<int, std::string>{}; // none: no file
    std::optional<std::vector<std::tuple<int, int, int>>> sessions = std::vector<std::tuple<int, int, int>>{};
    std::map<int, std::string> routines{};
    double stamp = 1000;
    // What the device remembers: exercises changed (id -> when) or deleted (id -> when), sessions
    // deleted (exercise, minute -> when).
    std::map<int, double> changed{};
    std::map<int, double> deleted{};
    std::map<std::pair<int, int>, double> deletedSessions{};
};

constexpr int64_t kMinute = 60 * DateTime::TicksPerSecond;
constexpr int64_t kBase = 133'000'000'000'000'000;

struct Built {
    DataContainer<Exercise> exercises;
    DataContainer<Session> sessions;
    DataContainer<Routine> routines;
    ChangeMemory memory;
    RecordMerge::Side side;
};

std::unique_ptr<Built> Build(const Device& d) {
    auto b = std::make_unique<Built>();
    b->exercises.lastSaveSinceEpoch = b->sessions.lastSaveSinceEpoch = b->routines.lastSaveSinceEpoch =
        d.stamp;
    if (d.exercises)
        for (const auto& [id, name] : *d.exercises) {
            auto e = std::make_shared<Exercise>();
            e->id = id;
            e->name = name;
            b->exercises.data.push_back(e);
            const double at = d.changed.count(id) ? d.changed.at(id) : 0;
            b->memory.Set(DataFile::Exercises, id, {ChangeMemory::DigestOf(*e), at, false});
        }
    for (const auto& [id, when] : d.deleted)
        b->memory.Set(DataFile::Exercises, id, {0, when, true});
    if (d.sessions)
        for (const auto& [id, exerciseId, minute] : *d.sessions) {
            auto s = std::make_shared<Session>();
            s->id = id;
            s->exerciseId = exerciseId;
            s->startTimeSerializable = kBase + minute * kMinute;
            s->endTimeSerializable = s->startTimeSerializable + kMinute;
            b->sessions.data.push_back(s);
        }
    for (const auto& [key, when] : d.deletedSessions)
        b->memory.SetFact({key.first, kBase + key.second * kMinute, kBase + (key.second + 1) * kMinute},
                          {when, true});
    for (const auto& [id, name] : d.routines) {
        auto r = std::make_shared<Routine>();
        r->id = id;
        r->name = name;
        b->routines.data.push_back(r);
    }
    b->side = {&b->routines, d.exercises ? &b->exercises : nullptr, nullptr,
               d.sessions ? &b->sessions : nullptr, &b->memory};
    return b;
}

using Exercises = std::map<int, std::string>;
using Facts = std::set<std::pair<int, int>>; // (exercise, minute) of each session

struct Outcome {
    Exercises exercises;
    Facts facts;
    std::set<int> sessionIds;
    size_t sessionCount = 0;
};

Outcome OutcomeOf(const RecordMerge::Result& r) {
    Outcome o;
    for (const auto& e : r.exercises.data)
        o.exercises[e->id] = e->name;
    for (const auto& s : r.sessions.data) {
        o.facts.insert({s->exerciseId, static_cast<int>((s->startTimeSerializable - kBase) / kMinute)});
        o.sessionIds.insert(s->id);
    }
    o.sessionCount = r.sessions.data.size();
    return o;
}

TEST(RecordMerge, DivergedHistories) {
    struct Case {
        const char* what;
        Device a, b;
        Exercises exercises;
        Facts facts;
    };
    const Exercises plank{{0, "Plank"}};
    const Case cases[] = {
        {"both recorded a session, under the same id",
         {.exercises = plank, .sessions = {{{0, 0, 10}}}},
         {.exercises = plank, .sessions = {{{0, 0, 20}}}},
         plank,
         {{0, 10}, {0, 20}}},
        {"the same session under two ids is one",
         {.exercises = plank, .sessions = {{{3, 0, 10}}}},
         {.exercises = plank, .sessions = {{{5, 0, 10}}}},
         plank,
         {{0, 10}}},
        {"both edited one exercise: the later change",
         {.exercises = Exercises{{0, "Plank A"}}, .stamp = 900, .changed = {{0, 500}}},
         {.exercises = Exercises{{0, "Plank B"}}, .stamp = 800, .changed = {{0, 600}}},
         {{0, "Plank B"}},
         {}},
        {"an edit on one side beats the other side's later save of the old form",
         {.exercises = Exercises{{0, "Renamed"}}, .stamp = 500, .changed = {{0, 400}}},
         {.exercises = plank, .stamp = 900},
         {{0, "Renamed"}},
         {}},
        {"an edit the memory does not know goes by the save stamps",
         {.exercises = Exercises{{0, "Old"}}, .stamp = 100, .changed = {{0, 90}}},
         {.exercises = Exercises{{0, "Unnoted"}}, .stamp = 200, .changed = {{0, 90}}},
         {{0, "Unnoted"}},
         {}},
        {"a new exercise on one side joins",
         {.exercises = plank},
         {.exercises = Exercises{{0, "Plank"}, {1, "Squat"}}, .changed = {{1, 700}}},
         {{0, "Plank"}, {1, "Squat"}},
         {}},
        {"an exercise deleted on one side stays deleted, with the other side's sessions of it",
         {.exercises = plank,
          .sessions = {{{0, 0, 10}}},
          .deleted = {{1, 800}},
          .deletedSessions = {{{1, 5}, 800}}},
         {.exercises = Exercises{{0, "Plank"}, {1, "Squat"}},
          .sessions = {{{0, 0, 10}, {1, 1, 5}, {2, 1, 30}}}},
         plank,
         {{0, 10}}},
        {"an exercise changed after the other side deleted it stays",
         {.exercises = plank, .deleted = {{1, 300}}},
         {.exercises = Exercises{{0, "Plank"}, {1, "Squat again"}}, .changed = {{1, 400}}},
         {{0, "Plank"}, {1, "Squat again"}},
         {}},
        {"a session deleted on one side stays deleted",
         {.exercises = plank, .sessions = {{{0, 0, 10}}}, .deletedSessions = {{{0, 20}, 900}}},
         {.exercises = plank, .sessions = {{{0, 0, 10}, {1, 0, 20}}}},
         plank,
         {{0, 10}}},
        {"a damaged sessions file on one side loses nothing of the other",
         {.exercises = plank, .sessions = {{{0, 0, 10}, {1, 0, 20}}}},
         {.exercises = Exercises{{0, "Plank"}, {1, "Squat"}},
          .sessions = std::nullopt,
          .changed = {{1, 700}}},
         {{0, "Plank"}, {1, "Squat"}},
         {{0, 10}, {0, 20}}},
        {"a damaged exercises file on one side loses nothing of the other",
         {.exercises = plank, .sessions = {{{0, 0, 10}}}},
         {.exercises = std::nullopt, .sessions = {{{0, 0, 11}}}},
         plank,
         {{0, 10}, {0, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Outcome> first;
        for (bool aIsLocal : {true, false}) {
            SCOPED_TRACE(aIsLocal ? "a merges b" : "b merges a");
            const auto a = Build(c.a);
            const auto b = Build(c.b);
            const RecordMerge::Result merged =
                aIsLocal ? RecordMerge::Merge(a->side, b->side) : RecordMerge::Merge(b->side, a->side);
            const Outcome o = OutcomeOf(merged);
            EXPECT_EQ(o.exercises, c.exercises);
            EXPECT_EQ(o.facts, c.facts);
            EXPECT_EQ(o.sessionIds.size(), o.sessionCount); // ids unique
            for (size_t i = 1; i < merged.sessions.data.size(); ++i)
                EXPECT_GE(merged.sessions.data[i - 1]->endTimeSerializable,
                          merged.sessions.data[i]->endTimeSerializable);
            if (first) {
                EXPECT_EQ(o.sessionIds, first->sessionIds); // both devices give the same ids
            }
            first = o;
        }
    }
}

// After one merge each way the two devices hold the same and a further merge changes nothing:
// no copy is written back and forth for ever.
TEST(RecordMerge, MergingTheMergedCopyAgainChangesNothing) {
    const auto a = Build({.exercises = Exercises{{0, "Plank"}, {1, "Squat"}},
                          .sessions = {{{0, 0, 10}, {1, 1, 15}}},
                          .changed = {{1, 500}}});
    const auto b = Build({.exercises = Exercises{{0, "Plank"}}, .sessions = {{{0, 0, 20}, {1, 0, 30}}}});
    const RecordMerge::Result onA = RecordMerge::Merge(a->side, b->side);
    EXPECT_FALSE(onA.DiffersFromLocal(DataFile::Exercises) && !onA.DiffersFromCloud(DataFile::Exercises));
    EXPECT_TRUE(onA.DiffersFromCloud(DataFile::Sessions));

    // b gets a's merged copy and merges it with its own files.
    RecordMerge::Side copyOfA{&onA.routines, &onA.exercises, &onA.savedSets, &onA.sessions, &onA.memory};
    const RecordMerge::Result onB = RecordMerge::Merge(b->side, copyOfA);
    for (DataFile file : allDataFiles)
        EXPECT_FALSE(onB.DiffersFromCloud(file)) << FileNameOf(file);
    EXPECT_FALSE(onB.memoryDiffersFromCloud);

    // and a gets b's, which is its own again.
    RecordMerge::Side copyOfB{&onB.routines, &onB.exercises, &onB.savedSets, &onB.sessions, &onB.memory};
    const RecordMerge::Result again = RecordMerge::Merge(copyOfA, copyOfB);
    for (DataFile file : allDataFiles) {
        EXPECT_FALSE(again.DiffersFromLocal(file)) << FileNameOf(file);
        EXPECT_FALSE(again.DiffersFromCloud(file)) << FileNameOf(file);
    }
}

// Two histories begun apart both gave their first exercise id 0: at their first meeting this
// device's takes a new id, with everything here that refers to it.
TEST(RecordMerge, AtTheFirstMeetingRecordsThatShareAnIdByChanceAreKeptApart) {
    auto theirs = Build({.exercises = Exercises{{0, "Squat"}, {1, "Plank"}}, .sessions = {{{0, 0, 5}}}});
    auto mine =
        Build({.exercises = Exercises{{0, "Lunge"}, {1, "Plank"}}, .sessions = {{{0, 0, 10}, {1, 1, 12}}}});
    auto set = std::make_shared<SavedExerciseSet>();
    set->id = 0; // also under an exercise's id on their side
    set->name = "Circuit";
    set->exerciseIds = {2, 1};
    DataContainer<SavedExerciseSet> mySets;
    mySets.data.push_back(set);
    mine->routines.data.push_back(std::make_shared<Routine>());
    mine->routines.data.back()->id = 0;
    mine->routines.data.back()->exerciseIds = {0, 2};
    std::vector<int> queue{0, 1};
    mine->exercises.data[0]->id = 2; // Lunge is 2 here, and the set 0
    mine->sessions.data[0]->exerciseId = 2;

    const RecordMerge::Separated moved = RecordMerge::SeparateFirstMeeting(
        {&mine->routines, &mine->exercises, &mySets, &mine->sessions, &queue}, theirs->side);
    // Lunge (2) is free on their side and stays; the set takes a new id past both sides' ids.
    EXPECT_EQ(moved.exercisesAndSets, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_TRUE(moved.routines.empty()); // they have no routine 0
    EXPECT_EQ(set->id, 3);
    EXPECT_EQ(set->exerciseIds, (std::vector<int>{2, 1})); // only what named the moved id follows
    EXPECT_EQ(mine->routines.data[0]->exerciseIds, (std::vector<int>{3, 2}));
    EXPECT_EQ(queue, (std::vector<int>{3, 1}));
    EXPECT_EQ(mine->sessions.data[0]->exerciseId, 2);

    // The same kind under one id: the exercise moves, and its sessions with it.
    auto lunge = Build({.exercises = Exercises{{0, "Lunge"}}, .sessions = {{{0, 0, 10}}}});
    EXPECT_EQ(RecordMerge::SeparateFirstMeeting(
                  {nullptr, &lunge->exercises, nullptr, &lunge->sessions, nullptr}, theirs->side)
                  .exercisesAndSets,
              (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(lunge->sessions.data[0]->exerciseId, 2);

    // The same id for the same record is no coincidence.
    auto again = Build({.exercises = Exercises{{0, "Squat"}}});
    EXPECT_FALSE(RecordMerge::SeparateFirstMeeting({nullptr, &again->exercises, nullptr, nullptr, nullptr},
                                                   theirs->side)
                     .Any());
}

TEST(ChangeMemory, NotesChangesDeletesAndPutBacksAndReadsBackWhatItWrites) {
    ChangeMemory memory;
    auto plank = std::make_shared<Exercise>();
    plank->id = 4;
    plank->name = "Plank";
    std::vector<std::shared_ptr<Exercise>> exercises{plank};
    memory.NoteKnown(DataFile::Exercises, exercises);
    ASSERT_NE(memory.Find(DataFile::Exercises, 4), nullptr);
    EXPECT_EQ(memory.Find(DataFile::Exercises, 4)->at, 0);
    EXPECT_FALSE(memory.NoteSaved(DataFile::Exercises, exercises, 100)); // unchanged
    plank->name = "Side plank";
    EXPECT_TRUE(memory.NoteSaved(DataFile::Exercises, exercises, 200));
    EXPECT_EQ(memory.Find(DataFile::Exercises, 4)->at, 200);
    EXPECT_TRUE(memory.NoteSaved(DataFile::Exercises, std::vector<std::shared_ptr<Exercise>>{}, 300));
    EXPECT_TRUE(memory.Find(DataFile::Exercises, 4)->deleted);

    auto session = std::make_shared<Session>();
    session->exerciseId = 4;
    session->startTimeSerializable = kBase;
    session->endTimeSerializable = kBase + kMinute;
    memory.NoteSessionsKnown({session});
    EXPECT_TRUE(memory.NoteSessionsSaved({}, 400));
    EXPECT_TRUE(memory.FactDeleted(ChangeMemory::FactOf(*session)));
    EXPECT_TRUE(memory.NoteSessionsSaved({session}, 500)); // put back by an undo
    EXPECT_FALSE(memory.FactDeleted(ChangeMemory::FactOf(*session)));

    const std::optional<ChangeMemory> read = ChangeMemory::Parse(memory.Serialize());
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == memory);
    EXPECT_FALSE(ChangeMemory::Parse("{\"lastSaveSinceEpoch\":0}"));
    EXPECT_FALSE(ChangeMemory::Parse(memory.Serialize() + "r exercises.data x 0 0 0\n"));

    // A merge keeps the later entry, and on equal times the delete.
    ChangeMemory other;
    other.Set(DataFile::Exercises, 4, {1, 300, false});
    other.SetFact(ChangeMemory::FactOf(*session), {500, true});
    EXPECT_TRUE(memory.MergeFrom(other));
    EXPECT_TRUE(memory.Find(DataFile::Exercises, 4)->deleted);
    EXPECT_TRUE(memory.FactDeleted(ChangeMemory::FactOf(*session)));
    EXPECT_FALSE(memory.MergeFrom(other));
}

// A change known exactly is noted as the whole list's note would note it, and leaves the memory
// comparing later notes with the same sessions; one that does not lead to the list held is
// refused, so that the caller notes the whole list.
TEST(ChangeMemory, AKnownSessionChangeIsNotedAsTheWholeListWouldBe) {
    auto at = [](int minute) {
        auto s = std::make_shared<Session>();
        s->exerciseId = 0;
        s->startTimeSerializable = kBase + minute * kMinute;
        s->endTimeSerializable = s->startTimeSerializable + kMinute;
        return s;
    };
    struct Case {
        const char* what;
        std::vector<int> before, added, gone;
        int countOff =
            0; // the list held has this many more (or, -1, one fewer) sessions than the change leads to
        bool taken = true;
    };
    const std::vector<Case> cases{
        {"one added", {0, 10}, {20}, {}},
        {"one removed", {0, 10}, {}, {10}},
        {"one of two alike removed", {10, 10}, {}, {10}},
        {"one deleted before put back", {0}, {5}, {}},
        {"a list changed meanwhile", {0}, {20}, {}, 1, false},
        {"a removed one never noted", {0, 10}, {}, {30}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<Session>> before, after;
        for (int minute : c.before)
            before.push_back(at(minute));
        ChangeMemory whole, known;
        for (ChangeMemory* memory : {&whole, &known}) {
            // Minute 5 was deleted once, at 50.
            memory->SetFact(ChangeMemory::FactOf(*at(5)), {50, true});
            memory->NoteSessionsKnown(before);
        }
        std::vector<int> minutes = c.before;
        for (int minute : c.gone)
            if (auto held = std::find(minutes.begin(), minutes.end(), minute); held != minutes.end())
                minutes.erase(held);
        minutes.insert(minutes.end(), c.added.begin(), c.added.end());
        for (int i = 0; i < c.countOff; ++i)
            minutes.push_back(100 + i);
        if (c.countOff < 0) minutes.pop_back();
        for (int minute : minutes)
            after.push_back(at(minute));

        ChangeMemory::SessionChange change{{}, {}, after.size()};
        for (int minute : c.added)
            change.added.push_back(ChangeMemory::FactOf(*at(minute)));
        for (int minute : c.gone)
            change.gone.push_back(ChangeMemory::FactOf(*at(minute)));
        const bool changedWhole = whole.NoteSessionsSaved(after, 400);
        bool changedKnown = false;
        ASSERT_EQ(known.NoteSessionChange(change, 400, changedKnown), c.taken);
        if (!c.taken) {
            EXPECT_FALSE(changedKnown);
            continue;
        }
        EXPECT_EQ(changedKnown, changedWhole);
        EXPECT_TRUE(known == whole);
        EXPECT_FALSE(known.NoteSessionsSaved(after, 500)); // it compares with what is held now
    }
}

} // namespace
