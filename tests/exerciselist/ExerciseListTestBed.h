/*
 * Gives each test a fresh ExerciseList over a started store and turns its rows into text that can
 * be compared. A test saves records through store, builds the list through its own methods, then
 * reads Entries and Keys, or counts the children of root. The list works on the fixture's other
 * members, so their order of declaration matters.
 */
#pragma once

// An exercise list on its own, with plain templates and the base controllers, over a store test
// bed: which rows there are and what each stands for, without any screen.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exerciselist/ExerciseList.h"
#include "exerciselist/ExerciseListItemBase.h"
#include "exerciselist/ExerciseListRowHost.h"
#include "exerciselist/ExerciseListSet.h"
#include "input/MobileVibrate.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/ui/Label.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"
#include "text/StringTools.h"

// A list whose rows lead nowhere, as in the set editor's add panel.
class NoWhere final : public ExerciseListRowHost {
  public:
    void SetOpenOptions(ExerciseListItemBase&) override {}
    void SetOpenOptions(ExerciseListSet&) override {}
    void OpenExerciseForExerciseListItem(const ExerciseListItemBase&) override {}
    Navigation* RowNavigation() const override { return nullptr; }
};

class ExerciseListTest : public ::testing::Test {
  protected:
    ExerciseListTest() {
        // The store is started before the list is made over it.
        store.Start();
        auto header = Widget::Create("Header");
        // The children carry the names ExerciseListSet declares for its parts, so renaming one
        // there carries over to this template.
        header->Add<Label>(ExerciseListSet::setLabelTopName);
        header->Add<Label>(ExerciseListSet::setLabelBottomName);
        header->Add<Widget>(ExerciseListSet::collapseArrowDownName);
        header->Add<Widget>(ExerciseListSet::collapseArrowRightName);
        header->Add<Container>(ExerciseListSet::itemParentName);
        list.emplace(*root, scroll.get(), ExerciseList::Templates{Widget::Create("Entry"), header}, nullptr,
                     nullptr, services, host);
    }

    // "exercise Plank", "set Core @0", ...: what each entry stands for, in the order made.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (const auto& item : list->items()) {
            const Exercise* e = item->exercise();
            const SavedExerciseSet* set = item->savedExerciseSet();
            // An exercise goes before a set: Plank inside Core reads "exercise Plank in set Core
            // @0", while an entry with a set and no exercise reads "set Core". With neither it is
            // "nothing".
            std::string text = e ? "exercise " + e->name : set ? "set " + set->name : "nothing";
            if (e && set) text += " in set " + set->name;
            if (item->routine()) text += " in routine " + item->routine()->name;
            // A negative position means the entry has no place in a group, so no @ is added; place
            // 0 is a real one.
            if (item->GetListPosition() >= 0) text += " @" + std::to_string(item->GetListPosition());
            out.push_back(text);
        }
        return out;
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> out;
        for (const auto& header : list->headers())
            out.push_back(header->collapsePreferenceKey());
        return out;
    }

    StoreTestBed bed;
    ExerciseManager& store = bed.store();
    StringTools texts{bed.clock, bed.culture, store, store.Queries()};
    RecordingVibrator vibrator;
    MobileVibrate mobileVibrate{&vibrator};
    ExerciseListServices services{store,     texts,       bed.preferences, mobileVibrate,
                                  bed.clock, bed.culture, bed.log};
    NoWhere host;
    std::shared_ptr<ScrollView> scroll = Widget::Create<ScrollView>("Scroll");
    std::shared_ptr<Container> root = Widget::Create<Container>("List");
    // Optional because it can be made only in the constructor's body, once the store runs and the
    // header template is complete. Declared last, it is destroyed first, while the widgets,
    // services and host it was given still exist.
    std::optional<ExerciseList> list;
};
