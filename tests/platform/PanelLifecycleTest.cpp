/*
 * Checks that a lifecycle object hooked to a panel passes on show and hide, keeps a flag in step
 * with them, and lets go on destruction. Either side may be destroyed first, so both orders are
 * tried.
 */
#include "platform/ui/PanelLifecycle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui/Widget.h"

namespace {

TEST(PanelLifecycleTest, HandlersRunWhileTheMemberLivesAndNeverAfter) {
    auto root = Widget::Create("Main");
    Widget& panel = root->Add<Widget>("Panel");
    std::string seen;
    // Optional, so that the test can destroy it while the panel lives on.
    auto lifecycle = std::make_optional<PanelLifecycle>();
    // The handlers read the flag themselves: it must already have its new value when they run, or
    // the other wording lands in `seen`.
    lifecycle->Hook(
        &panel, [&] { seen += lifecycle->Shown() ? "show " : "show-before-the-flag "; },
        [&] { seen += lifecycle->Shown() ? "hide-before-the-flag " : "hide "; });
    EXPECT_TRUE(lifecycle->Shown()) << "a panel shown when hooked counts as shown";
    panel.SetShown(false);
    EXPECT_FALSE(lifecycle->Shown());
    panel.SetShown(true);
    // No leading "show ": hooking a visible panel sets the flag without calling the handler.
    EXPECT_EQ(seen, "hide show ");
    EXPECT_TRUE(lifecycle->Shown());

    lifecycle.reset();
    panel.SetShown(false);
    panel.SetShown(true);
    EXPECT_EQ(seen, "hide show ");
    // The hooks themselves are gone, not merely silent.
    EXPECT_EQ(panel.onShown.Count(), 0u);
    EXPECT_EQ(panel.onHidden.Count(), 0u);
}

TEST(PanelLifecycleTest, AMissingHandlerOrPanelHooksNothingAndAPanelGoneFirstIsLeftAlone) {
    auto panel = Widget::Create("Panel");
    int hidden = 0;
    {
        PanelLifecycle hideOnly;
        hideOnly.Hook(panel.get(), {}, [&] { ++hidden; });
        panel->SetShown(false);
        panel->SetShown(true);
        EXPECT_TRUE(hideOnly.Shown()) << "the flag follows the panel without a show handler";
    }
    // Only the hide was counted; showing again had no handler to call.
    EXPECT_EQ(hidden, 1);

    auto hiddenRoot = Widget::Create("Hidden");
    Widget& inside = hiddenRoot->Add<Widget>("Panel");
    hiddenRoot->SetShown(false);
    PanelLifecycle hookedHidden;
    hookedHidden.Hook(&inside, {});
    EXPECT_FALSE(hookedHidden.Shown()) << "hidden by an ancestor when hooked";

    PanelLifecycle none;
    none.Hook(nullptr, [] { FAIL() << "no panel, no handler"; });
    EXPECT_FALSE(none.Shown());

    auto outlived = std::make_optional<PanelLifecycle>();
    outlived->Hook(
        panel.get(), [] {}, [] {});
    panel.reset();
    outlived.reset(); // must not reach for the destroyed panel
}

} // namespace
