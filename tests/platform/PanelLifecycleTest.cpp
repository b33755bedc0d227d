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
    auto lifecycle = std::make_optional<PanelLifecycle>();
    lifecycle->Hook(
        &panel, [&] { seen += "show "; }, [&] { seen += "hide "; });
    panel.SetShown(false);
    root->SetShown(false);
    panel.SetShown(true); // an ancestor still hides it
    root->SetShown(true);
    EXPECT_EQ(seen, "hide show ");

    lifecycle.reset();
    panel.SetShown(false);
    panel.SetShown(true);
    EXPECT_EQ(seen, "hide show ");
    EXPECT_EQ(panel.onShown.Count(), 0u);
    EXPECT_EQ(panel.onHidden.Count(), 0u);
}

TEST(PanelLifecycleTest, AMissingHandlerOrPanelHooksNothingAndAPanelGoneFirstIsLeftAlone) {
    auto panel = Widget::Create("Panel");
    int hidden = 0;
    {
        PanelLifecycle hideOnly;
        hideOnly.Hook(panel.get(), {}, [&] { ++hidden; });
        EXPECT_EQ(panel->onShown.Count(), 0u);
        panel->SetShown(false);
        panel->SetShown(true);
    }
    EXPECT_EQ(hidden, 1);

    PanelLifecycle none;
    none.Hook(nullptr, [] { FAIL() << "no panel, no handler"; });

    auto outlived = std::make_optional<PanelLifecycle>();
    outlived->Hook(
        panel.get(), [] {}, [] {});
    panel.reset();
    outlived.reset(); // must not reach for the destroyed panel
}

} // namespace
