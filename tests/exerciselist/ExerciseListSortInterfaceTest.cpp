/*
 * Presses and reconfigures a sort bar over a list that does no sorting, so the bar's effects can
 * be read from the fake's fields, the captions and the mark colours. SortBarBed owns what the bar
 * is built on. Each test makes the bar after the bed, because the bar enters itself in the list
 * when built and takes itself out when destroyed, so the list must outlive it.
 */
#include "exerciselist/ExerciseListSortInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/MobileVibrate.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/ui/ScrollView.h"

namespace {

using Sorting = ExerciseListSorting;

// A list that only records what the bar asks of it, so the bar is seen on its own.
class FakeSortedList : public ExerciseListSortTarget {
  public:
    Sorting CurrentSorting() const override { return shown; }
    // Also updates what CurrentSorting reports, so that a second press on the same button finds
    // its sorting already shown.
    void SetSorting(Sorting sorting) override {
        shown = sorting;
        switches.push_back(sorting);
    }
    ScrollView* scroll() const override { return scrollView.get(); }
    void SetSortInterface(ExerciseListSortInterface* bar) override { seat = bar; }
    ExerciseListSortInterface* sortBar() const override { return seat; }

    Sorting shown = Sorting::LastDone;
    std::vector<Sorting> switches;
    std::shared_ptr<ScrollView> scrollView = Widget::Create<ScrollView>("Scroll");
    ExerciseListSortInterface* seat = nullptr;
};

struct SortBarBed {
    SortBarBed() {
        auto button = Widget::Create<Button>("Button");
        button->Add<Image>("Image");
        prefab = button;
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (size_t i = 0; i < barWidget->ChildCount(); ++i)
            captions.push_back(dynamic_cast<Button*>(barWidget->Child(i))->caption);
        return captions;
    }
    Button& ButtonOf(ExerciseListSortInterface& bar, Sorting sorting) const {
        // Goes from the mark back to its button: the map holds weak pointers to the images, and an
        // image's parent is the button to click.
        return *dynamic_cast<Button*>(bar.buttonImages().at(sorting).lock()->Parent());
    }
    Color MarkOf(ExerciseListSortInterface& bar, Sorting sorting) const {
        return dynamic_cast<Image*>(bar.buttonImages().at(sorting).lock().get())->color;
    }

    std::shared_ptr<Widget> barWidget = Widget::Create("SortBar");
    std::shared_ptr<const Widget> prefab;
    FakeSortedList list;
    RecordingVibrator vibrator{true};
    // Built from the address of vibrator, so it has to stay declared after it.
    MobileVibrate haptics{&vibrator};
};

TEST(ExerciseListSortInterfaceTest, BuildsItsButtonsInOrderAndMarksTheListsSorting) {
    SortBarBed bed;
    // Set before the bar exists and different from the fake's default, LastDone: the white Tag
    // mark shows that the list's sorting counts from the start, without a press.
    bed.list.shown = Sorting::Tag;
    {
        ExerciseListSortInterface bar(*bed.barWidget, bed.prefab, bed.list, bed.haptics, nullptr);
        EXPECT_EQ(bed.list.sortBar(), &bar);
        EXPECT_EQ(bed.Captions(),
                  (std::vector<std::string>{"A-Z", "Tags", "Last done", "Routines", "Sets", "Sets"}));
        EXPECT_EQ(bed.MarkOf(bar, Sorting::Tag), Color::White());
        EXPECT_EQ(bed.MarkOf(bar, Sorting::LastDone), Color::Black());

        bar.SetSortingEnabled(Sorting::Routine, false);
        EXPECT_EQ(bed.Captions(), (std::vector<std::string>{"A-Z", "Tags", "Last done", "Sets", "Sets"}));
    }
    EXPECT_EQ(bed.list.sortBar(), nullptr);
}

TEST(ExerciseListSortInterfaceTest, APressSwitchesTheListOrScrollsTheShownSortingToTheTop) {
    SortBarBed bed;
    ExerciseListSortInterface bar(*bed.barWidget, bed.prefab, bed.list, bed.haptics, nullptr);
    std::vector<std::string> events;
    bar.beforeSorting.Add(
        [&](Sorting s) { events.push_back("before " + std::to_string(static_cast<int>(s))); });
    bar.afterSorting.Add(
        [&](Sorting s) { events.push_back("after " + std::to_string(static_cast<int>(s))); });

    bed.ButtonOf(bar, Sorting::Alphabetical).Click();
    EXPECT_EQ(bed.list.switches, std::vector<Sorting>{Sorting::Alphabetical});
    EXPECT_EQ(events, (std::vector<std::string>{"before 2", "after 2"}));

    // Moved off the top, so that the 1.0 below can come from the second press alone.
    bed.list.scrollView->SetVerticalNormalizedPosition(0.25f);
    events.clear();
    bed.ButtonOf(bar, Sorting::Alphabetical).Click();
    EXPECT_EQ(bed.list.switches.size(), 1u);
    EXPECT_EQ(bed.list.scrollView->VerticalNormalizedPosition(), 1.0f);
    // A press on the sorting shown still announces itself and vibrates, but no "after" follows: a
    // listener can't count on the two events coming in pairs.
    EXPECT_EQ(events, std::vector<std::string>{"before 2"});
    EXPECT_EQ(bed.vibrator.requests.size(), 2u);
}

} // namespace
