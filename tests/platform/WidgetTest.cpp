/*
 * Builds small widget trees in memory and works them through the calls an interface would make:
 * finding by path, showing, clicking, editing, scrolling and dragging. A parent keeps its children
 * alive, and tests hold weak handles to see when a row is really gone. Events are observed by
 * adding handlers that write to counters or journals. Rows are copied from a template widget that
 * stays outside the tree.
 */
#include "platform/ui/Widget.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Container.h"
#include "platform/ui/DragList.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace {

// Lists the child names in sibling order, which the tests on moving and dragging compare.
std::vector<std::string> Names(const Widget& parent) {
    std::vector<std::string> out;
    for (const auto& c : parent.Children())
        out.push_back(c->Name());
    return out;
}

TEST(WidgetTest, PathsFindDescendantsByNameFromTheWidgetDown) {
    auto root = Widget::Create("Main");
    Widget& options = root->Add<Widget>("OptionsPanel");
    auto& add = options.Add<Button>("ButtonQueueAdd", "+");
    options.Add<Widget>("Inner").Add<Label>("ButtonQueueAdd"); // same name deeper down
    root->Add<Widget>("OptionsPanel");                         // same name later: the first wins

    struct Case {
        const char* path;
        const Widget* expected;
    };
    // The empty path means the widget itself, but an empty part inside or at the end of a path
    // matches nothing.
    for (const Case& c : {
             Case{"OptionsPanel/ButtonQueueAdd", &add},
             Case{"OptionsPanel", &options},
             Case{"", root.get()},
             Case{"ButtonQueueAdd", nullptr}, // not a direct child
             Case{"OptionsPanel/Missing", nullptr},
             Case{"OptionsPanel//ButtonQueueAdd", nullptr},
             Case{"OptionsPanel/ButtonQueueAdd/", nullptr},
         })
        EXPECT_EQ(root->Find(c.path), c.expected) << c.path;

    EXPECT_EQ(root->FindAs<Button>("OptionsPanel/ButtonQueueAdd"), &add);
    // A widget of another type at the path gives null.
    EXPECT_EQ(root->FindAs<Label>("OptionsPanel/ButtonQueueAdd"), nullptr);
    // Unlike Find, this looks below the direct children. The label of the same name lies one level
    // deeper and is not the one returned.
    EXPECT_EQ(root->FindDescendant("ButtonQueueAdd"), &add);
    // The path leaves out the name of the root.
    EXPECT_EQ(add.Path(), "OptionsPanel/ButtonQueueAdd");
}

TEST(WidgetTest, ShownInHierarchyNeedsEveryAncestorShown) {
    auto root = Widget::Create("Root");
    Widget& panel = root->Add<Widget>("Panel");
    Widget& label = panel.Add<Label>("Label");
    EXPECT_TRUE(label.IsShownInHierarchy());
    panel.SetShown(false);
    // Hiding a parent leaves the child's own flag as it was.
    EXPECT_TRUE(label.IsShown());
    EXPECT_FALSE(label.IsShownInHierarchy());
}

TEST(WidgetTest, ShowAndHideHandlersRunOnlyOnChange) {
    auto panel = Widget::Create("Panel");
    int shown = 0, hidden = 0;
    panel->onShown.Add([&] { ++shown; });
    panel->onHidden.Add([&] { ++hidden; });
    // The panel is already shown, so this changes nothing. Of the four calls only the first hide
    // and the last show count.
    panel->SetShown(true);
    panel->SetShown(false);
    panel->SetShown(false);
    panel->SetShown(true);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
}

TEST(WidgetTest, RowHandlesExpireWhenTheRowIsDestroyed) {
    auto root = Widget::Create("Root");
    auto& list = root->Add<Container>("List");
    auto entryTemplate = Widget::Create("Entry");
    entryTemplate->Add<Label>("Title", "template");
    entryTemplate->SetShown(false);

    // Only a weak handle is kept, so the list is the row's owner and the handle tells when the
    // list lets go.
    std::weak_ptr<Widget> first = list.InstantiateRow(*entryTemplate).Handle();
    std::weak_ptr<Widget> second = list.InstantiateRow(*entryTemplate).Handle();
    ASSERT_FALSE(first.expired());
    EXPECT_TRUE(first.lock()->IsShown()) << "rows are shown even though the template is hidden";

    // The temporary pointer from lock keeps the row alive until this statement ends, so Destroy
    // can return. The handle is expired on the next line.
    first.lock()->Destroy();
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(second.expired());
    list.DestroyChildren();
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(list.ChildCount(), 0u);
    // The template is untouched and can make more rows.
    EXPECT_EQ(entryTemplate->FindAs<Label>("Title")->text, "template");
    EXPECT_EQ(list.InstantiateRow(*entryTemplate).Find("Title")->Name(), "Title");
}

TEST(WidgetTest, RowsCopyThePropertiesButNotTheListenersOfTheTemplate) {
    auto entryTemplate = Widget::Create("Entry");
    auto& button = entryTemplate->Add<Button>("ButtonOpen", "Open");
    button.interactable = false;
    int templateClicks = 0;
    button.AddClickAction([&] { ++templateClicks; });
    auto& field = entryTemplate->Add<InputField>("Name", "abc");
    field.content = InputContent::Integer;
    entryTemplate->Add<Widget>("Buttons").childLayout = ChildLayout::Row;

    auto root = Widget::Create<Container>("List");
    Widget& row = root->InstantiateRow(*entryTemplate);
    auto* copy = row.FindAs<Button>("ButtonOpen");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &button);
    EXPECT_EQ(copy->caption, "Open");
    EXPECT_FALSE(copy->interactable);
    // The listener of the template captured the template's own counter; a copied listener would
    // make a click on a row act on the template.
    EXPECT_EQ(copy->ClickActionCount(), 0u);
    copy->Click();
    EXPECT_EQ(templateClicks, 0);
    EXPECT_EQ(row.FindAs<InputField>("Name")->content, InputContent::Integer);
    EXPECT_EQ(row.FindAs<InputField>("Name")->text, "abc");
    EXPECT_EQ(row.Find("Buttons")->childLayout, ChildLayout::Row)
        << "a row of buttons in a template stays a row";
    // The row layout belongs to the inner widget and does not spread to the row around it.
    EXPECT_EQ(row.childLayout, ChildLayout::Column);
}

TEST(WidgetTest, AClickThatDestroysItsOwnRowFinishesSafely) {
    auto list = Widget::Create<Container>("List");
    auto entryTemplate = Widget::Create("Entry");
    entryTemplate->Add<Button>("ButtonDelete");
    Widget& row = list->InstantiateRow(*entryTemplate);
    auto* button = row.FindAs<Button>("ButtonDelete");
    // Taken before the click, because afterwards both the row reference and the button pointer
    // dangle and only the weak handle may be asked.
    std::weak_ptr<Widget> handle = row.Handle();
    int after = 0;
    button->AddClickAction([&] { list->DestroyChildren(); });
    button->AddClickAction([&] { ++after; }); // still runs: the button lives until the click returns
    button->Click();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(handle.expired());
}

TEST(WidgetTest, ClickActionsCanBeAddedAndRemovedEvenDuringAClick) {
    auto button = Widget::Create<Button>("Button");
    std::vector<int> calls;
    // Declared ahead of the first action, which captures it by reference and reads it only when
    // clicked; by then the id has been filled in.
    Button::ActionId second = 0;
    button->AddClickAction([&] {
        calls.push_back(1);
        button->RemoveClickAction(second);
        button->AddClickAction([&] { calls.push_back(3); }); // joins from the next click on
    });
    second = button->AddClickAction([&] { calls.push_back(2); });
    button->Click();
    // The second action was removed before its turn and the new one was added too late, so this
    // click runs only the first.
    EXPECT_EQ(calls, std::vector<int>{1});
    // An id that belongs to no action is ignored.
    button->RemoveClickAction(12345);
    calls.clear();
    // This click runs the action added during the first one. It also adds another copy, which
    // waits for a third click, hence one 3 and not two.
    button->Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(WidgetTest, HeldButtonsReportPressAndRelease) {
    auto button = Widget::Create<Button>("ButtonPlus");
    std::string journal;
    button->onPressDown.Add([&] { journal += "down "; });
    button->onRelease.Add([&] { journal += "up "; });
    button->AddClickAction([&] { journal += "click "; });
    button->PressDown();
    button->Release();
    button->Click();
    // Press, release and click are separate calls: releasing does not raise a click by itself.
    EXPECT_EQ(journal, "down up click ");
}

TEST(WidgetTest, SiblingIndexAndMovesKeepTheOtherRowsInOrder) {
    struct Case {
        int from, to;
        std::vector<std::string> expected;
    };
    // The target is the index the row has after the move, counted with the row taken out: moving 0
    // to 2 turns a b c d into b c a d.
    for (const Case& c : {
             Case{0, 2, {"b", "c", "a", "d"}}, Case{3, 0, {"d", "a", "b", "c"}},
             Case{1, 1, {"a", "b", "c", "d"}}, Case{1, 99, {"a", "c", "d", "b"}}, // clamped to the end
             Case{2, -5, {"c", "a", "b", "d"}},                                   // clamped to the start
             Case{7, 0, {"a", "b", "c", "d"}}, // no such row: nothing moves
         }) {
        auto list = Widget::Create<Container>("List");
        for (const char* name : {"a", "b", "c", "d"})
            list->Add<Widget>(name);
        list->MoveChild(c.from, c.to);
        EXPECT_EQ(Names(*list), c.expected) << c.from << "->" << c.to;
        // The stored positions must follow the move for every row, not just the moved one.
        for (size_t i = 0; i < list->ChildCount(); ++i)
            EXPECT_EQ(list->Child(i)->GetSiblingIndex(), static_cast<int>(i));
    }
}

TEST(WidgetTest, AddChildMovesAWidgetFromItsOldParent) {
    auto a = Widget::Create("A");
    auto b = Widget::Create("B");
    Widget& row = a->Add<Widget>("Row");
    std::weak_ptr<Widget> handle = row.Handle();
    // The shared pointer keeps the row alive between leaving the old parent and joining the new
    // one, so references and handles to it stay valid.
    b->AddChild(row.shared_from_this());
    EXPECT_EQ(a->ChildCount(), 0u);
    EXPECT_EQ(b->Find("Row"), &row);
    EXPECT_EQ(row.Parent(), b.get());
    EXPECT_FALSE(handle.expired());
}

TEST(WidgetTest, InputFieldEndEditStoresTheTextAndTellsTheListeners) {
    auto field = Widget::Create<InputField>("InputName");
    field->Focus();
    std::vector<std::string> seen;
    field->onEndEdit.Add([&](const std::string& text) {
        seen.push_back(text);
        field->text = "Corrected"; // a controller may rewrite what was typed
    });
    field->onEndEdit.Add([&](const std::string& text) { seen.push_back(text); });
    // The text is stored before the listeners run, so the correction made by the first one
    // survives.
    field->EndEdit("Plank");
    // The second listener still gets the typed text although the first has rewritten the field, so
    // the argument must not refer to the field's own text.
    EXPECT_EQ(seen, (std::vector<std::string>{"Plank", "Plank"}));
    EXPECT_EQ(field->text, "Corrected");
    EXPECT_FALSE(field->focused);
    field->text = "set from code"; // raises nothing
    EXPECT_EQ(seen.size(), 2u);
}

TEST(WidgetTest, ScrollPositionIsClampedAndReportsChanges) {
    auto view = Widget::Create<ScrollView>("Scroll");
    std::vector<float> changes;
    view->onValueChanged.Add([&](float v) { changes.push_back(v); });
    EXPECT_EQ(view->VerticalNormalizedPosition(), 1.0f) << "starts at the top";
    view->SetVerticalNormalizedPosition(0.25f);
    view->SetVerticalNormalizedPosition(0.25f);
    view->SetVerticalNormalizedPosition(-3.0f);
    view->SetVerticalNormalizedPosition(std::numeric_limits<float>::quiet_NaN());
    view->SetVerticalNormalizedPosition(7.0f);
    // Five calls give three reports: the repeated 0.25 changes nothing, -3 is clamped to 0, the
    // NaN is ignored and 7 is clamped to 1.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.0f, 1.0f}));
}

// Starts each test with four rows and a journal of drag events. An entry holds the row name
// followed by its indexes, so "drop a02" means that row a went from 0 to 2.
class DragListTest : public ::testing::Test {
  protected:
    DragListTest() {
        for (const char* name : {"a", "b", "c", "d"})
            list->Add<Widget>(name);
        list->onPickedUp.Add([this](const DragList::PickUpEvent& e) {
            journal.push_back("pick " + e.row.Name() + std::to_string(e.fromIndex));
        });
        list->onDropped.Add([this](const DragList::DropEvent& e) {
            journal.push_back("drop " + e.row.Name() + std::to_string(e.fromIndex) +
                              std::to_string(e.toIndex));
        });
    }
    std::shared_ptr<DragList> list = Widget::Create<DragList>("ExerciseListParent");
    std::vector<std::string> journal;
};

TEST_F(DragListTest, DropMovesTheRowAndReportsBothIndexes) {
    EXPECT_TRUE(list->PickUp(0));
    EXPECT_FALSE(list->PickUp(1)) << "one drag at a time";
    EXPECT_EQ(list->DraggedRow()->Name(), "a");
    EXPECT_TRUE(list->Drop(2));
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"b", "c", "a", "d"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"pick a0", "drop a02"}));
    EXPECT_FALSE(list->IsDragging());
    // A drop without a drag is refused.
    EXPECT_FALSE(list->Drop(1));
}

TEST_F(DragListTest, CancelPutsTheRowBackWithoutADrop) {
    list->PickUp(3);
    list->CancelDrag();
    // After a cancel there is nothing left to drop, and the journal keeps only the pick-up.
    EXPECT_FALSE(list->Drop(0));
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(journal, std::vector<std::string>{"pick d3"});
}

TEST_F(DragListTest, BadIndexesAndRowsDestroyedDuringTheDragAreHarmless) {
    EXPECT_FALSE(list->PickUp(-1));
    // With four rows, index 4 is one past the end.
    EXPECT_FALSE(list->PickUp(4));
    list->PickUp(1);
    // Destroying the dragged row itself ends the drag.
    list->Child(1)->Destroy();
    EXPECT_FALSE(list->IsDragging());
    EXPECT_FALSE(list->Drop(0));
    list->PickUp(2); // "d"
    list->Child(0)->Destroy();
    EXPECT_TRUE(list->Drop(99)); // reported from where the row really is now, clamped target
    // Row d was picked up at 2, but destroying row a moved it to 1. The target 99 is clamped to
    // the last index, also 1, so both indexes read 1.
    EXPECT_EQ(journal.back(), "drop d11");
}

} // namespace
