#include "player/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingAudio.h"

namespace {

SoundClip Named(const char* name) {
    return {name, 48'000, std::make_shared<const std::vector<float>>(4, 0.0f)};
}

class SoundManagerTest : public ::testing::Test {
  protected:
    ManualClock clock;
    RecordingAudio audio{&clock};
    SoundManager sound{audio, clock, Named("single"), Named("double"), Named("tick")};

    DateTime Now() const { return DateTime::Now(clock); }
    DateTime In(double seconds) const { return Now().AddSeconds(seconds); }
    void Frame(double seconds) {
        clock.StepFrame(seconds);
        sound.Update();
    }
    // As the window sleeps: a millisecond after the next moment the service reports, no sooner
    // than a 60 fps frame, no later than a second.
    void SleepingFrame() { Frame(std::clamp(sound.NextFrameDue().Seconds() + 0.001, 1.0 / 60, 1.0)); }
    // Seconds from `origin` at which each tick sounded.
    std::vector<double> TickTimes(DateTime origin) const {
        std::vector<double> out;
        for (const auto& p : audio.played)
            if (p.clip == "tick")
                out.push_back(static_cast<double>(p.utcTicks - origin.InstantTicks()) / 1e7);
        return out;
    }
};

TEST_F(SoundManagerTest, TimerStartAheadSoundsOnceAtTheFirstFrameAfterItsMoment) {
    sound.PlayTimerStart(In(10));
    for (int i = 0; i < 100; ++i)
        Frame(0.1); // exactly at the moment: not yet, it must be strictly past
    EXPECT_TRUE(audio.played.empty());
    Frame(0.016);
    ASSERT_EQ(audio.Clips(), std::vector<std::string>{"single"});
    EXPECT_TRUE(sound.ScheduledSounds().empty());
    for (int i = 0; i < 60; ++i)
        Frame(0.016);
    EXPECT_EQ(audio.played.size(), 1u);
}

TEST_F(SoundManagerTest, TimerStartNowPlaysAtOnceButAnyOtherMomentIsQueued) {
    sound.PlayTimerStart(Now());
    EXPECT_EQ(audio.Clips(), std::vector<std::string>{"single"});
    EXPECT_TRUE(sound.ScheduledSounds().empty());

    // One tick off is not "now": it waits for the next frame even though it is already past.
    sound.PlayTimerStart(Now() - TimeSpan{1});
    EXPECT_EQ(audio.played.size(), 1u);
    EXPECT_EQ(sound.ScheduledSounds().size(), 1u);
    Frame(0.016);
    EXPECT_EQ(audio.Clips(), (std::vector<std::string>{"single", "single"}));
}

TEST_F(SoundManagerTest, StopScheduledSoundsSilencesQueuedCuesButKeepsTheMetronome) {
    sound.StartMetronome(1.0f, Now()); // a tick at once
    sound.PlayTimerStart(In(5));
    sound.PlayReminderSound(In(60));
    for (int i = 0; i < 2; ++i)
        Frame(1.0);
    sound.StopScheduledSounds();
    EXPECT_TRUE(sound.ScheduledSounds().empty());
    for (int i = 0; i < 70; ++i)
        Frame(1.0);
    for (const std::string& clip : audio.Clips())
        EXPECT_EQ(clip, "tick");
    EXPECT_TRUE(sound.IsMetronomePlaying());
    EXPECT_EQ(audio.played.size(), 73u); // 1 at the start, then one per second
}

TEST_F(SoundManagerTest, StopMetronomeLeavesTheQueuedCues) {
    sound.StartMetronome(1.0f, Now());
    sound.PlayReminderSound(In(3));
    sound.StopMetronome();
    audio.played.clear();
    for (int i = 0; i < 40; ++i)
        Frame(0.1);
    EXPECT_EQ(audio.Clips(), std::vector<std::string>{"double"});
}

TEST_F(SoundManagerTest, CuesDueTogetherStartLastScheduledFirstSoTheFirstScheduledIsHeard) {
    sound.PlayReminderSound(In(-2)); // scheduled first
    sound.PlayTimerStart(In(-1));
    Frame(0.016);
    EXPECT_EQ(audio.Clips(), (std::vector<std::string>{"single", "double"}));
    EXPECT_EQ(audio.LastClip(), "double");
    EXPECT_TRUE(sound.ScheduledSounds().empty());
}

TEST_F(SoundManagerTest, OnlyDueCuesLeaveTheQueueAndTheRestKeepTheirOrder) {
    sound.PlayReminderSound(In(30));
    sound.PlayTimerStart(In(1));
    sound.PlayReminderSound(In(20));
    Frame(2);
    EXPECT_EQ(audio.Clips(), std::vector<std::string>{"single"});
    ASSERT_EQ(sound.ScheduledSounds().size(), 2u);
    EXPECT_EQ(sound.ScheduledSounds()[0].scheduledTime, In(28));
    EXPECT_EQ(sound.ScheduledSounds()[1].scheduledTime, In(18));
}

TEST_F(SoundManagerTest, OneShotCuesPlayAtOnce) {
    sound.PlayTimerEnd();
    sound.PlayBreakEnd();
    EXPECT_EQ(audio.Clips(), (std::vector<std::string>{"double", "single"}));
}

struct LeadInCase {
    float interval;
    double leadIn;
    double frame;
    std::vector<double> expectedTicks; // seconds relative to the exercise's start
};

class MetronomeLeadInTest : public SoundManagerTest, public ::testing::WithParamInterface<LeadInCase> {};

// Ticks land at the first frame after each whole multiple of the interval; none at the start.
TEST_P(MetronomeLeadInTest, TicksAtWholeIntervalsAroundTheStartButNotAtIt) {
    const LeadInCase& c = GetParam();
    const DateTime start = In(c.leadIn);
    sound.StartMetronome(c.interval, start);
    EXPECT_TRUE(audio.played.empty()) << "no tick at the call";
    while (Now() < start.AddSeconds(6.05))
        Frame(c.frame);
    const std::vector<double> ticks = TickTimes(start);
    ASSERT_EQ(ticks.size(), c.expectedTicks.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i], c.expectedTicks[i]) << "tick " << i;
        EXPECT_LT(ticks[i], c.expectedTicks[i] + c.frame + 1e-6) << "tick " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(LeadIns, MetronomeLeadInTest,
                         ::testing::Values(LeadInCase{1.0f, 4.5, 0.01, {-4, -3, -2, -1, 1, 2, 3, 4, 5, 6}},
                                           LeadInCase{2.0f, 4.5, 0.01, {-4, -2, 2, 4, 6}},
                                           // a slow frame rate delays ticks but never drops or doubles one
                                           LeadInCase{1.0f, 4.5, 0.3, {-4, -3, -2, -1, 1, 2, 3, 4, 5, 6}}));

TEST_F(SoundManagerTest, MetronomeStartedAtTheStartTicksAtOnceThenEveryInterval) {
    const DateTime start = Now();
    sound.StartMetronome(0.5f, start);
    ASSERT_EQ(audio.Clips(), std::vector<std::string>{"tick"});
    while (Now() < start.AddSeconds(2.2))
        Frame(0.016);
    const std::vector<double> ticks = TickTimes(start);
    ASSERT_EQ(ticks.size(), 5u);
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], 0.5 * static_cast<double>(i), 0.017);
}

TEST_F(SoundManagerTest, MetronomeKeepsItsBeatUnderJitteryFrames) {
    const DateTime start = Now();
    sound.StartMetronome(0.75f, start);
    // Frame lengths from 1 ms to 180 ms in a fixed irregular order.
    uint32_t seed = 12345;
    while (Now() < start.AddSeconds(300)) {
        seed = seed * 1103515245u + 12345u;
        Frame(0.001 + static_cast<double>((seed >> 16) % 180) / 1000.0);
    }
    const std::vector<double> ticks = TickTimes(start);
    const double last = (Now() - start).TotalSeconds();
    ASSERT_EQ(ticks.size(), static_cast<size_t>(last / 0.75) + 1);
    for (size_t i = 1; i < ticks.size(); ++i) {
        const double due = 0.75 * static_cast<double>(i);
        EXPECT_GE(ticks[i], due - 1e-6) << "tick " << i << " early";
        EXPECT_LT(ticks[i], due + 0.181) << "tick " << i << " drifted";
    }
}

TEST_F(SoundManagerTest, MetronomeTickCutsOffAQueuedCueOnTheSameVoice) {
    // A tick and a cue due in the same frame: the tick starts first, the cue after it.
    sound.StartMetronome(1.0f, In(-0.5));
    sound.PlayReminderSound(In(0.2));
    audio.played.clear();
    Frame(0.6);
    EXPECT_EQ(audio.Clips(), (std::vector<std::string>{"tick", "double"}));
}

TEST_F(SoundManagerTest, SecondStartReplacesStartIntervalAndIndex) {
    sound.StartMetronome(1.0f, Now());
    Frame(0.5);
    sound.StartMetronome(10.0f, In(-25)); // index 2 now, far from the start: no tick at once
    audio.played.clear();
    for (int i = 0; i < 40; ++i)
        Frame(0.1); // 29 s after the new start: still index 2
    EXPECT_TRUE(audio.played.empty());
    for (int i = 0; i < 11; ++i)
        Frame(0.1);
    EXPECT_EQ(audio.Clips(), std::vector<std::string>{"tick"});
}

TEST_F(SoundManagerTest, DegenerateMetronomeInputsNeverCrash) {
    // An interval of zero or below has no beat; a start at the minimum date-time lies far
    // beyond the int range of tick indexes.
    for (float interval : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f}) {
        sound.StartMetronome(interval, DateTime::MinValue());
        for (int i = 0; i < 5; ++i)
            Frame(0.5);
    }
    sound.StartMetronome(0.0f, Now());
    audio.played.clear();
    for (int i = 0; i < 5; ++i)
        Frame(0.5);
    EXPECT_TRUE(audio.played.empty());
}

} // namespace

namespace {

TEST_F(SoundManagerTest, FramesOnlyAtTheReportedMomentsStillSoundEachCueInTheFirstFrameAfterIt) {
    EXPECT_TRUE(sound.NextFrameDue().IsNone());
    const DateTime origin = Now();
    const DateTime start = In(4.5);
    sound.StartMetronome(1.0f, start);
    sound.PlayTimerStart(start);
    sound.PlayReminderSound(start.AddSeconds(2.25));
    int frames = 0;
    while ((Now() - origin).TotalSeconds() < 10) { // the last frame is the one after 10.5 s
        SleepingFrame();
        ++frames;
    }
    struct Cue {
        std::string clip;
        double at; // seconds after origin
    };
    // Ticks 4, 3, 2 and 1 s before the start, none at it, then one a second; the start and the
    // reminder as queued.
    const std::vector<Cue> expected = {{"tick", 0.5},   {"tick", 1.5}, {"tick", 2.5}, {"tick", 3.5},
                                       {"single", 4.5}, {"tick", 5.5}, {"tick", 6.5}, {"double", 6.75},
                                       {"tick", 7.5},   {"tick", 8.5}, {"tick", 9.5}, {"tick", 10.5}};
    ASSERT_EQ(audio.played.size(), expected.size()) << ::testing::PrintToString(audio.Clips());
    for (size_t i = 0; i < expected.size(); ++i) {
        const double at = static_cast<double>(audio.played[i].utcTicks - origin.InstantTicks()) / 1e7;
        EXPECT_EQ(audio.played[i].clip, expected[i].clip) << i;
        EXPECT_GT(at, expected[i].at) << i;
        EXPECT_LE(at, expected[i].at + 1.0 / 60 + 0.002) << i;
    }
    EXPECT_LT(frames, 40); // two around each cue, where sixty a second would be 600

    sound.StopMetronome();
    EXPECT_TRUE(sound.NextFrameDue().IsNone());
    sound.PlayReminderSound(In(-1));
    EXPECT_TRUE(sound.NextFrameDue().IsEveryFrame()); // a cue already due sounds at the next frame
}

// A voice with a clock of its own, as a browser's audio: it remembers what it was handed to
// play later, and what was withdrawn before it sounded.
class AheadVoice final : public AudioVoice {
  public:
    struct Later {
        std::string clip;
        double at; // seconds from when the voice was made
        LaterCues kind;
    };
    explicit AheadVoice(const ManualClock& clock) : clock_(clock), origin_(clock.UtcNowTicks()) {}
    void Play(const SoundClip& clip) override { now.push_back(clip.name); }
    bool PlayAt(const SoundClip& clip, int64_t utcTicks, LaterCues kind) override {
        later.push_back({clip.name, static_cast<double>(utcTicks - origin_) / 1e7, kind});
        return true;
    }
    void CancelLater(LaterCues kind) override {
        std::erase_if(later, [&](const Later& l) { return l.kind == kind && l.at > Seconds(); });
    }
    // From when the voice was made.
    double Seconds() const { return static_cast<double>(clock_.UtcNowTicks() - origin_) / 1e7; }
    std::vector<std::string> now;
    std::vector<Later> later;

  private:
    const ManualClock& clock_;
    int64_t origin_;
};

TEST(SoundManagerAhead, AHiddenPagesCuesAndTicksSoundOnTheVoicesClockAndOnlyThere) {
    ManualClock clock;
    AheadVoice voice(clock);
    SoundManager sound{voice, clock, Named("single"), Named("double"), Named("tick")};
    const double origin = voice.Seconds();
    const DateTime now = DateTime::Now(clock);
    // A 1 s beat whose start lies 4.5 s ahead, the start cue there, a reminder at 70 s.
    sound.StartMetronome(1.0f, now.AddSeconds(4.5));
    sound.PlayTimerStart(now.AddSeconds(4.5));
    sound.PlayReminderSound(now.AddSeconds(70));
    sound.HandAhead(10);
    std::vector<std::pair<std::string, double>> handed;
    for (const auto& l : voice.later)
        handed.emplace_back(l.clip, l.at - origin);
    std::sort(handed.begin(), handed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::vector<std::pair<std::string, double>> expected = {
        {"tick", 0.5}, {"tick", 1.5}, {"tick", 2.5}, {"tick", 3.5}, {"single", 4.5},
        {"tick", 5.5}, {"tick", 6.5}, {"tick", 7.5}, {"tick", 8.5}, {"tick", 9.5}};
    ASSERT_EQ(handed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(handed[i].first, expected[i].first) << i;
        EXPECT_NEAR(handed[i].second, expected[i].second, 1e-6) << i;
    }
    ASSERT_EQ(sound.ScheduledSounds().size(), 1u) << "the reminder lies beyond what was handed";

    // Frames a second apart, as a hidden page gets them: nothing handed sounds again, and the
    // next call hands on from where the last one stopped.
    for (int i = 0; i < 9; ++i) {
        clock.StepFrame(1.0);
        sound.Update();
    }
    EXPECT_TRUE(voice.now.empty()) << ::testing::PrintToString(voice.now);
    sound.HandAhead(10);
    EXPECT_EQ(voice.later.size(), expected.size() + 9) << "ticks at 10.5 ... 18.5 s";

    // Stopping withdraws what has not sounded, each kind by its own stop.
    sound.StopScheduledSounds();
    EXPECT_EQ(voice.later.size(), expected.size() + 9) << "no cue was still waiting";
    sound.StopMetronome();
    for (const auto& l : voice.later)
        EXPECT_LE(l.at, voice.Seconds()) << l.clip << " at " << l.at - origin;
}

TEST(SoundManagerAhead, AnEndAScreenToldGoesAheadAndItsPlayAtTheFrameStaysSilent) {
    ManualClock clock;
    AheadVoice voice(clock);
    SoundManager sound{voice, clock, Named("single"), Named("double"), Named("tick")};
    const DateTime now = DateTime::Now(clock);
    using End = SoundManager::End;
    // A count-down ending in 3 s, told each frame as its screen does; hidden frames a second apart.
    sound.ExpectEnd(End::Timer, now.AddSeconds(3));
    sound.HandAhead(10);
    ASSERT_EQ(voice.later.size(), 1u);
    EXPECT_EQ(voice.later[0].clip, "double");
    EXPECT_NEAR(voice.later[0].at, 3.0, 1e-6);
    for (int i = 0; i < 3; ++i) {
        clock.StepFrame(1.0);
        sound.ExpectEnd(End::Timer, now.AddSeconds(3));
        sound.HandAhead(10);
    }
    EXPECT_EQ(voice.later.size(), 1u) << "handed once";
    clock.StepFrame(0.8); // the frame after the end
    sound.PlayTimerEnd();
    EXPECT_TRUE(voice.now.empty()) << "it sounded on the voice's clock already";
    sound.PlayTimerEnd();
    EXPECT_EQ(voice.now, std::vector<std::string>{"double"}) << "a second end is a new one";

    // A break's end that moves is handed again at its new moment; one no longer told (its
    // screen was left) is withdrawn before it sounds; in front nothing goes ahead at all.
    voice.later.clear();
    sound.ExpectEnd(End::Break, DateTime::Now(clock).AddSeconds(5));
    sound.HandAhead(10);
    sound.ExpectEnd(End::Break, DateTime::Now(clock).AddSeconds(8));
    sound.HandAhead(10);
    ASSERT_EQ(voice.later.size(), 1u);
    EXPECT_NEAR(voice.later[0].at - voice.Seconds(), 8.0, 1e-6);
    clock.StepFrame(1.0);
    sound.HandAhead(10);
    EXPECT_TRUE(voice.later.empty());
    sound.ExpectEnd(End::Break, DateTime::Now(clock));
    clock.StepFrame(0.1);
    sound.PlayBreakEnd();
    EXPECT_EQ(voice.now.back(), "single");
}

} // namespace
