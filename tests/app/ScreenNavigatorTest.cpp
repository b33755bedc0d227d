// The app's navigation: a switch asked for while another runs waits for it.
#include "app/ScreenNavigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/InterfaceManager.h"
#include "platform/headless/RecordingLog.h"

namespace {

class ScreenNavigatorTest : public ::testing::Test {
  protected:
    ScreenNavigatorTest() {
        navigator.OpenMainInterface();
        events.clear();
    }

    // Panel0 ... Panel6 in the order of the Screen names; each records its showing and hiding.
    InterfacePanels RecordingPanels() {
        InterfacePanels made;
        int n = 0;
        for (Widget** slot : {&made.mainPanel, &made.editExercisePanel, &made.exercisePanel, &made.breakPanel,
                              &made.editExerciseSetPanel, &made.toolsPanel, &made.logPanel}) {
            const std::string name = "Panel" + std::to_string(n++);
            Widget& panel = root->Add<Widget>(name);
            panel.onShown.Add([this, name] { events.push_back("show " + name); });
            panel.onHidden.Add([this, name] { events.push_back("hide " + name); });
            *slot = &panel;
        }
        return made;
    }

    std::vector<Screen> Shown() const {
        std::vector<Screen> shown;
        for (Screen s : {Screen::Main, Screen::EditExercise, Screen::Exercise, Screen::ExerciseBreak,
                         Screen::EditExerciseSet, Screen::Tools, Screen::Log})
            if (manager.PanelOf(s)->IsShown()) shown.push_back(s);
        return shown;
    }

    std::shared_ptr<Widget> root = Widget::Create("Root");
    std::vector<std::string> events;
    InterfacePanels panels = RecordingPanels();
    SafeArea safeArea;
    InterfaceManager manager{panels, safeArea};
    RecordingLog log;
    ScreenNavigator navigator{manager, log};
};

TEST_F(ScreenNavigatorTest, ASwitchAskedForDuringAnotherIsDoneAfterItAndNotInsideIt) {
    // The break panel shows before the exercise panel hides; a break that hands straight back to
    // the exercise screen from its showing must not have the exercise panel hidden after it.
    navigator.OpenInterface(Screen::Exercise);
    panels.breakPanel->onShown.Add([this] {
        EXPECT_TRUE(navigator.IsSwitching());
        navigator.OpenInterface(Screen::Exercise);
        events.push_back("asked for the exercise screen");
    });
    events.clear();
    navigator.OpenInterface(Screen::ExerciseBreak);

    EXPECT_EQ(Shown(), std::vector<Screen>{Screen::Exercise});
    EXPECT_FALSE(navigator.IsSwitching());
    const std::vector<std::string> expected = {
        "show Panel3", "asked for the exercise screen",
        "hide Panel2",                // the break switch, whole
        "hide Panel3", "show Panel2", // then the one asked for in it
    };
    EXPECT_EQ(events, expected);
}

TEST_F(ScreenNavigatorTest, QueuedSwitchesRunInTheOrderAskedAndEachSeesTheLastOnesResult) {
    panels.toolsPanel->onShown.Add([this] {
        navigator.OpenInterface(Screen::Log);
        navigator.OpenMainInterface();
    });
    panels.logPanel->onShown.Add(
        [this] { events.push_back(Shown().size() == 1 ? "log alone" : "log with others"); });
    events.clear();
    navigator.OpenInterface(Screen::Tools);
    EXPECT_EQ(Shown(), std::vector<Screen>{Screen::Main});
    const std::vector<std::string> expected = {
        "hide Panel0", "show Panel5",              // tools
        "hide Panel5", "show Panel6", "log alone", // then the log
        "show Panel0", "hide Panel6",              // then the main screen
    };
    EXPECT_EQ(events, expected);
}

TEST_F(ScreenNavigatorTest, AHandOverToAScreenNotMountedStillOpensItsPanel) {
    navigator.OpenExercise(4);
    EXPECT_EQ(Shown(), std::vector<Screen>{Screen::Exercise});
    EXPECT_EQ(log.Count("There is no exercise screen to hand the exercise to."), 1);
}

} // namespace
