/*
 * Presses window keys against a copy of the app's scene and counts which buttons' click actions
 * run. The fixture runs the app headless once, checks that the run ended well and then clones its
 * scene, so the test can add counting actions and hide panels without touching the app's own
 * widgets. The test walks through the panels in turn, changing what is shown before each press,
 * and compares both the return value of Press and the counters.
 */
#include "app/desktop/DesktopKeys.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/App.h"
#include "platform/headless/RecordingLog.h"
#include "platform/ui/Button.h"
#include "support/TempFolder.h"

namespace {

// A copy of the scene as the app builds it, every panel laid out, without the screens'
// controllers: the keys' taps are counted instead.
class DesktopKeysTest : public ::testing::Test {
  protected:
    // The log and both streams are handed over by address, so they are declared before the app and
    // outlive it. The check is an EXPECT because ASSERT macros cannot be used in a constructor.
    DesktopKeysTest() {
        AppEnvironment environment;
        environment.log = &log;
        environment.out = &out;
        environment.err = &err;
        app = std::make_unique<App>(std::move(environment));
        temp.Write("start.script", "expect-shown MainPanel\n");
        EXPECT_EQ(app->Run({"--headless", "--data-dir", temp.PathOf("data"), "--script",
                            temp.PathOf("start.script")}),
                  App::exitOk)
            << err.str();
        scene = app->scene()->Clone();
    }
    Widget& Scene() { return *scene; }
    // Throws on a wrong path, so the test ends with that path in its message rather than with a
    // null dereference.
    Button& ButtonAt(const std::string& path) {
        auto* button = Scene().FindAs<Button>(path);
        if (!button) throw std::runtime_error("no button " + path);
        return *button;
    }
    // Only the direct children of the root change; a name that matches none of them hides them
    // all.
    void Show(const std::string& panel) {
        for (const auto& child : Scene().Children())
            child->SetShown(child->Name() == panel);
    }

    TempFolder temp;
    RecordingLog log;
    std::ostringstream out, err;
    std::unique_ptr<App> app;
    std::shared_ptr<Widget> scene;
};

TEST_F(DesktopKeysTest, EachKeyTapsTheShownButtonItStandsForAndNothingElse) {
    Button& start = ButtonAt("ExercisePanel/ActionButtons/ButtonStart");
    Button& stop = ButtonAt("ExercisePanel/ActionButtons/ButtonStop");
    Button& skip = ButtonAt("BreakPanel/ButtonSkip");
    Button& save = ButtonAt("ExercisePanel/PanelSaveDiscard/Answers/ButtonSaveSession");
    int starts = 0, stops = 0, skips = 0, saves = 0;
    start.AddClickAction([&] { ++starts; });
    stop.AddClickAction([&] { ++stops; });
    skip.AddClickAction([&] { ++skips; });
    save.AddClickAction([&] { ++saves; });

    EXPECT_FALSE(DesktopKeys::Press(Scene(), WindowKey::Space)) << "on the main screen nothing";
    EXPECT_FALSE(DesktopKeys::Press(Scene(), WindowKey::Enter));

    Show("ExercisePanel");
    start.SetShown(true);
    stop.SetShown(false);
    EXPECT_TRUE(DesktopKeys::Press(Scene(), WindowKey::Space));
    start.SetShown(false);
    stop.SetShown(true);
    EXPECT_TRUE(DesktopKeys::Press(Scene(), WindowKey::Space));
    // One count each shows that the first Space reached only Start and the second only Stop.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    stop.SetShown(false);
    EXPECT_FALSE(DesktopKeys::Press(Scene(), WindowKey::Space)) << "stopped: Start and Stop are hidden";

    // Two parents up from the button is PanelSaveDiscard. The button's own shown flag is left
    // alone, so a hidden ancestor has to be enough to refuse Enter.
    save.Parent()->Parent()->SetShown(false); // the question is not asked
    EXPECT_FALSE(DesktopKeys::Press(Scene(), WindowKey::Enter));
    save.Parent()->Parent()->SetShown(true);
    EXPECT_TRUE(DesktopKeys::Press(Scene(), WindowKey::Enter));
    EXPECT_EQ(saves, 1);

    Show("BreakPanel");
    EXPECT_TRUE(DesktopKeys::Press(Scene(), WindowKey::Space));
    EXPECT_EQ(skips, 1);
    // The button stays shown here, so the refusal comes from the interactable flag alone.
    skip.interactable = false;
    EXPECT_FALSE(DesktopKeys::Press(Scene(), WindowKey::Space));
    EXPECT_FALSE(DesktopKeys::Press(Scene(), WindowKey::Back)) << "the back gesture is the App's";
}

} // namespace
