#include "navigation/InterfaceManager.h"

#include <gtest/gtest.h>

#include "navigation/ApplicationManager.h"
#include "platform/headless/HeadlessFrameRate.h"

namespace {

// The anchors of the interface's size: the default window's 960 pixels of height map to 1600,
// and every 82 pixels more or less move it by 25, whatever the width, until the screen is at
// least twice as tall as wide; from there it is 2048 whatever the height.
TEST(InterfaceManagerTest, ReferenceResolutionFollowsTheScreenShape) {
    constexpr int step = 82;
    struct Case {
        int width, height;
        float referenceHeight;
    };
    for (const Case& c : {
             Case{540, 960, 1600.0f},              // the default window
             Case{1080, 960 + 12 * step, 1900.0f}, // a phone, q = 1
             Case{1400, 960 + 20 * step, 2100.0f}, // a tablet, q = 1
             Case{1055, 960 + 14 * step, 1950.0f}, // two pixels short of twice as tall: q = 1
             Case{2000, 960 + 2 * step, 1650.0f},  // landscape, q = 0
             Case{540, 960 - 4 * step, 1500.0f},   // shorter than the default
             Case{0, 960 + 5 * step, 1725.0f},     // no width: q = 0, not a division by zero
             Case{1080, 2160, 2048.0f},            // exactly twice as tall
             Case{1000, 2600, 2048.0f},            // taller still
             Case{1080, 960 + 40 * step, 2048.0f}, // and not the 2600 of the slope
         }) {
        const Vec2 r = InterfaceManager::ReferenceResolution(c.width, c.height);
        EXPECT_EQ(r.x, 2048.0f) << c.width << "x" << c.height;
        EXPECT_NEAR(r.y, c.referenceHeight, 0.01f) << c.width << "x" << c.height;
    }
}

TEST(InterfaceManagerTest, HandsTheReferenceResolutionToTheSafeAreaOnCreationAndOnEveryChange) {
    SafeArea safeArea;
    safeArea.ReportScreenSize(1080, 1944);
    {
        InterfaceManager manager({}, safeArea);
        EXPECT_NEAR(safeArea.ReferenceHeight(), 1900.0f, 0.01f);
        safeArea.ReportScreenSize(1080, 2340);
        EXPECT_EQ(safeArea.ReferenceHeight(), 2048.0f);
        EXPECT_NEAR(safeArea.InterfaceScale(), 1080.0f / 2048.0f, 1e-6f);
    }
    // Gone managers no longer listen.
    EXPECT_EQ(safeArea.onResolutionChanged.Count(), 0u);
    safeArea.ReportScreenSize(1920, 1080);
    EXPECT_EQ(safeArea.ReferenceHeight(), 2048.0f);
}

// Seven panels whose show / hide handlers write to one journal, like the screens' handlers.
class OpenInterfaceTest : public ::testing::Test {
  protected:
    // The panels are added to the root in the same order as they are listed in InterfacePanels.
    // The main screen is opened first and the journal cleared after it, so each test starts from
    // the main panel and reads only the changes it causes.
    OpenInterfaceTest() {
        const char* names[] = {"MainPanel",     "EditExercisePanel", "EditExerciseSetPanel",
                               "ExercisePanel", "BreakPanel",        "ToolsPanel",
                               "LogPanel"};
        for (const char* name : names) {
            Widget& panel = root->Add<Widget>(name);
            panel.onShown.Add([this, name] { journal.push_back(std::string("show ") + name); });
            panel.onHidden.Add([this, name] { journal.push_back(std::string("hide ") + name); });
        }
        manager.emplace(InterfacePanels{root->Find("MainPanel"), root->Find("EditExercisePanel"),
                                        root->Find("EditExerciseSetPanel"), root->Find("ExercisePanel"),
                                        root->Find("BreakPanel"), root->Find("ToolsPanel"),
                                        root->Find("LogPanel")},
                        safeArea);
        manager->OpenInterface(Screen::Main);
        journal.clear();
    }
    // Lists names in the order the panels were added to the root, not the order in which they were
    // shown.
    std::vector<std::string> Visible() const {
        std::vector<std::string> out;
        for (const auto& child : root->Children())
            if (child->IsShown()) out.push_back(child->Name());
        return out;
    }

    std::shared_ptr<Widget> root = Widget::Create("Main");
    // Declared before the manager, so it outlives the manager that listens to it.
    SafeArea safeArea;
    std::optional<InterfaceManager> manager;
    std::vector<std::string> journal;
};

TEST_F(OpenInterfaceTest, SetsThePanelsInItsFixedOrderAndRunsOnlyRealChanges) {
    manager->OpenInterface(Screen::Exercise);
    EXPECT_EQ(journal, (std::vector<std::string>{"hide MainPanel", "show ExercisePanel"}));
    journal.clear();

    manager->OpenInterface(Screen::ExerciseBreak);
    // The break panel comes before the exercise panel in the order: shown before the other hides.
    EXPECT_EQ(journal, (std::vector<std::string>{"show BreakPanel", "hide ExercisePanel"}));
    journal.clear();

    // Opening the screen that is already open changes no panel, so no handler runs again.
    manager->OpenInterface(Screen::ExerciseBreak);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Visible(), std::vector<std::string>{"BreakPanel"});
}

TEST_F(OpenInterfaceTest, AllFlagsFollowTheParameterOrder) {
    // The second, fifth and seventh flags are set. The fifth belongs to the exercise set panel,
    // although InterfacePanels lists that panel third, so the two orders must not be mixed up.
    manager->OpenInterface(false, true, false, false, true, false, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"hide MainPanel", "show EditExercisePanel",
                                                 "show EditExerciseSetPanel", "show LogPanel"}));
    EXPECT_EQ(Visible(), (std::vector<std::string>{"EditExercisePanel", "EditExerciseSetPanel", "LogPanel"}));
}

TEST_F(OpenInterfaceTest, EveryScreenOpensAloneFromEveryOther) {
    const Screen screens[] = {
        Screen::Main,  Screen::EditExercise, Screen::Exercise, Screen::ExerciseBreak, Screen::EditExerciseSet,
        Screen::Tools, Screen::Log};
    // Runs all 49 pairs, including a screen opened from itself.
    for (Screen from : screens)
        for (Screen to : screens) {
            manager->OpenInterface(from);
            manager->OpenInterface(to);
            EXPECT_EQ(Visible(), std::vector<std::string>{manager->PanelOf(to)->Name()});
        }
}

TEST_F(OpenInterfaceTest, AHandlerThatSendsTheUserBackCompletesBeforeTheOuterCallGoesOn) {
    // The exercise screen, shown with nothing handed over, opens the main screen at once.
    root->Find("ExercisePanel")->onShown.Add([this] { manager->OpenInterface(Screen::Main); });
    // Starts away from the main screen, so that the inner call's showing of the main panel is a
    // real change and reaches the journal.
    manager->OpenInterface(Screen::EditExerciseSet);
    journal.clear();

    manager->OpenInterface(Screen::Exercise);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "hide EditExerciseSetPanel", "show ExercisePanel",
                           // inner call
                           "show MainPanel", "hide ExercisePanel",
                           // the outer call goes on with tools and log, already hidden
                       }));
    // The outer call had already dealt with the main panel before it showed the exercise panel, so
    // it does not hide it again.
    EXPECT_EQ(Visible(), std::vector<std::string>{"MainPanel"});
}

TEST_F(OpenInterfaceTest, AHandlerThatOpensAPanelLaterInTheOrderIsOverruledByTheOuterCall) {
    // Shown from inside the main panel's handler, the tools panel is hidden again by the outer
    // call that continues after it: the last word is the outer call's.
    root->Find("MainPanel")->onShown.Add([this] { manager->OpenInterface(Screen::Tools); });
    // Leaves the main panel hidden, since its handler runs only when it is really shown.
    manager->OpenInterface(Screen::Log);
    journal.clear();
    manager->OpenInterface(Screen::Main);
    EXPECT_EQ(journal, (std::vector<std::string>{"show MainPanel", "hide MainPanel", "show ToolsPanel",
                                                 "hide LogPanel", "hide ToolsPanel"}));
    // The inner call hid the main panel after the outer one had passed it, and the outer call then
    // hid the tools panel, so nothing is left.
    EXPECT_TRUE(Visible().empty());
}

TEST_F(OpenInterfaceTest, MissingPanelsAreSkipped) {
    // The main panel is still open from the fixture. Opening a screen whose own panel is null must
    // still hide it.
    InterfaceManager partial({root->Find("MainPanel"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                             safeArea);
    partial.OpenInterface(Screen::Tools);
    EXPECT_FALSE(root->Find("MainPanel")->IsShown());
}

TEST(ApplicationManagerTest, SetsSixtyFramesPerSecondAndTheClockFormat) {
    HeadlessFrameRate frameRate;
    ApplicationManager settings(frameRate);
    EXPECT_EQ(frameRate.targetFrameRate, 60);
    EXPECT_STREQ(ApplicationManager::timeFormat, "H:mm");
}

} // namespace
