// Every button the layouts build is drawn in one of the Theme's button colours, so a colour
// written again by hand, a shade off, shows here before it shows in a screenshot.
#include "app/layout/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/layout/BreakScreenLayout.h"
#include "app/layout/EditExerciseScreenLayout.h"
#include "app/layout/EditExerciseSetScreenLayout.h"
#include "app/layout/ExerciseListLayout.h"
#include "app/layout/ExerciseScreenLayout.h"
#include "app/layout/LogScreenLayout.h"
#include "app/layout/MainScreenLayout.h"
#include "app/layout/SceneLayout.h"
#include "app/layout/SessionListLayout.h"
#include "app/layout/ToolsScreenLayout.h"
#include "platform/ui/Button.h"

namespace {

// Walks the tree depth first and notes the path of each button whose colour is not in the list,
// such as Main/Row/Ok for a button two levels below Main. It collects instead of asserting, so one
// run names them all.
void CollectButtons(const Widget& widget, const std::string& path, std::vector<std::string>& offColour) {
    // The list is kept by hand: a button colour added to Theme has to be added here too, or the
    // buttons that use it are reported.
    constexpr Color buttonColors[] = {Theme::quietButtonColor, Theme::saveColor, Theme::addColor,
                                      Theme::deleteColor,      Theme::stopColor, Theme::sortTabColor};
    if (const auto* button = dynamic_cast<const Button*>(&widget)) {
        if (std::find(std::begin(buttonColors), std::end(buttonColors), button->color) ==
            std::end(buttonColors))
            offColour.push_back(path);
    }
    // The walk goes on below a button as well, since a button is itself a widget and can hold
    // others.
    for (const auto& child : widget.Children())
        CollectButtons(*child, path + "/" + child->Name(), offColour);
}

TEST(ThemeTest, EveryLaidOutButtonHasAThemeColour) {
    // Shared ownership keeps the trees alive until the walk at the end; a panel made in the lambda
    // below would otherwise be gone when it returns.
    std::vector<std::shared_ptr<const Widget>> built;
    auto panel = [&built](const char* name, const std::function<void(Widget&)>& build) {
        auto made = Widget::Create(name);
        build(*made);
        built.push_back(made);
    };
    built.push_back(SceneLayout::BuildMainScene());
    panel("Main", [](Widget& p) { MainScreenLayout::Build(p); });
    // Build also hands back a prefab, which becomes a root of its own, so its buttons are checked
    // even if it does not hang under the panel. The set screen and the tools screen are treated
    // the same way.
    panel("EditExercise",
          [&built](Widget& p) { built.push_back(EditExerciseScreenLayout::Build(p).tags.tagButtonPrefab); });
    panel("EditExerciseSet",
          [&built](Widget& p) { built.push_back(EditExerciseSetScreenLayout::Build(p).exerciseListPrefab); });
    panel("Break", [](Widget& p) { BreakScreenLayout::Build(p); });
    panel("Exercise", [](Widget& p) { ExerciseScreenLayout::Build(p); });
    panel("Log", [](Widget& p) { LogScreenLayout::Build(p); });
    panel("Tools", [&built](Widget& p) { built.push_back(ToolsScreenLayout::Build(p).backupRowTemplate); });
    for (const auto& row :
         {ExerciseListLayout::BuildEntryTemplate(), ExerciseListLayout::BuildHeaderTemplate(),
          ExerciseListLayout::BuildSortButtonTemplate(), ExerciseListLayout::BuildAddExerciseEntryTemplate(),
          ExerciseListLayout::BuildAddExerciseHeaderTemplate(), SessionListLayout::BuildSetTemplate(),
          SessionListLayout::BuildEditableRowTemplate(), SessionListLayout::BuildDetailedRowTemplate()})
        built.push_back(row);

    std::vector<std::string> offColour;
    for (const auto& root : built)
        CollectButtons(*root, root->Name(), offColour);
    // Compared with an empty list, so that a failure prints the paths.
    EXPECT_EQ(offColour, std::vector<std::string>{});
}

} // namespace
