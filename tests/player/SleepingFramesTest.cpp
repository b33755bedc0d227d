// The player with frames only at the moments it reports, against the same play at 60 frames a
// second: every text change and every cue comes in the first frame after its moment all the same.
#include <gtest/gtest.h>

#include <map>

#include "PlayerTestBed.h"

namespace {

using Type = Exercise::ExerciseType;

struct Change {
    std::string text;
    int64_t at; // wall-clock ticks of the frame that first showed it
};

// What one play showed and sounded, label by label, each change with its first frame.
struct Transcript {
    std::map<std::string, std::vector<Change>> labels;
    std::vector<Change> sounds;
    int frames = 0; // after the one that follows the tap

    void Note(const std::string& label, const std::string& text, int64_t at) {
        std::vector<Change>& changes = labels[label];
        if (changes.empty() || changes.back().text != text) changes.push_back({text, at});
    }
};

// A set of two count-downs (the first with a lead-in and a metronome, neither a whole number of
// seconds long) with a break between them, after a session a minute ago, played for 40 s.
template <typename Frame> Transcript Play(PlayerTestBed& t, Frame frame) {
    Exercise& wallSit = t.AddExercise(Type::ConsistencyTime, "Wall sit");
    wallSit.defaultTime = 10.5f;
    wallSit.defaultSetupTime = 3;
    wallSit.metronome = true;
    wallSit.metronomeTime = 1.0f;
    Exercise& hold = t.AddExercise(Type::ConsistencyTime, "Hollow hold");
    hold.defaultTime = 7.25f;
    t.AddSession(wallSit.id, 60);
    SavedExerciseSet& circuit = t.AddSet({wallSit.id, hold.id}, 1, true, 4);
    t.OpenSet(circuit, 0);
    for (int i = 0; i < 3; ++i)
        t.Frame(1.0 / 60);
    t.Tap("ActionButtons/ButtonStart");

    Transcript out;
    const DateTime begin = t.Now();
    // What the tap showed at once first, then what each frame shows. Input is followed by
    // frames whatever anything reports, as the window runs on a moment after any event.
    for (int step = 0; t.SecondsSince(begin) < 40; ++step) {
        if (step == 1) t.Frame(1.0 / 60);
        if (step > 1) {
            frame();
            ++out.frames;
        }
        const int64_t now = t.clock.UtcNowTicks();
        out.Note("screen", std::to_string(static_cast<int>(t.Shown())), now);
        if (t.Shown() == Screen::Exercise)
            for (const char* label : {"Counter", "Description", "WorkoutInfo"})
                out.Note(std::string("exercise ") + label, t.Text(label), now);
        if (t.Shown() == Screen::ExerciseBreak)
            for (const char* label : {"Counter", "WorkoutInfo"})
                out.Note(std::string("break ") + label, t.BreakText(label), now);
    }
    for (const auto& played : t.audio.played)
        out.sounds.push_back({played.clip, played.utcTicks});
    return out;
}

void ExpectEachChangeInTime(const std::vector<Change>& sleeping, const std::vector<Change>& reference,
                            const std::string& what) {
    // The first frame after a moment comes at most a 60 fps frame and the window's millisecond
    // after it; the reference showed it at most a frame after it.
    constexpr int64_t slack = 10'000'000 / 60 + 20'000;
    auto list = [](const std::vector<Change>& changes) {
        std::string out;
        for (const Change& c : changes)
            out += "\n  " + std::to_string(c.at % 1'000'000'000) + " " + c.text;
        return out;
    };
    ASSERT_EQ(sleeping.size(), reference.size())
        << what << list(sleeping) << "\nat 60 fps:" << list(reference);
    for (size_t i = 0; i < reference.size(); ++i) {
        EXPECT_EQ(sleeping[i].text, reference[i].text) << what << " #" << i;
        EXPECT_LE(sleeping[i].at, reference[i].at + slack) << what << " " << reference[i].text;
    }
}

TEST(SleepingFramesTest, TextsAndCuesComeInTheFirstFrameAfterTheirMomentsWithFarFewerFrames) {
    PlayerTestBed everyFrame;
    const Transcript reference = Play(everyFrame, [&] { everyFrame.Frame(1.0 / 60); });
    PlayerTestBed sleeping;
    const Transcript slept = Play(sleeping, [&] { sleeping.SleepingFrame(); });

    ASSERT_EQ(reference.labels.size(), slept.labels.size());
    for (const auto& [label, changes] : reference.labels)
        ExpectEachChangeInTime(slept.labels.at(label), changes, label);
    ExpectEachChangeInTime(slept.sounds, reference.sounds, "sounds");
    // Both count-downs ended and the set is over: the screen shows the break since.
    EXPECT_EQ(reference.labels.at("screen").size(), 3u);
    EXPECT_GE(reference.sounds.size(), 15u);
    EXPECT_LT(slept.frames, reference.frames / 10) << slept.frames << " frames";
}

TEST(SleepingFramesTest, AnExerciseNotStartedWithoutARecentWorkoutNeedsNoFrame) {
    PlayerTestBed t;
    Exercise& plank = t.AddExercise(Type::EnduranceTime);
    t.Open(plank);
    t.Frame(1.0 / 60);
    EXPECT_TRUE(t.exercise->NextFrameDue().IsNone());
    EXPECT_TRUE(t.sound.NextFrameDue().IsNone());
    EXPECT_TRUE(t.breakScreen->NextFrameDue().IsNone()) << "hidden";
    // Held, the step button repeats every frame.
    t.exercise->OnModifyTimeButtonDown(1);
    EXPECT_TRUE(t.exercise->NextFrameDue().IsEveryFrame());
    t.exercise->OnModifyButtonUp();
    EXPECT_TRUE(t.exercise->NextFrameDue().IsNone());
}

} // namespace
