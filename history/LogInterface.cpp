#include "history/LogInterface.h"

#include <string>

#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "player/MobileVibrate.h"
#include "store/ExerciseManager.h"

namespace {
std::weak_ptr<Widget> PartOf(Widget& root, const char* name) {
    Widget* found = root.FindDescendant(name);
    return found ? found->Handle() : std::weak_ptr<Widget>();
}

std::string Counted(int count, const char* unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}
} // namespace

LogInterface::LogInterface(Widget& panel, SessionList& sessionList, ExerciseManager& store,
                           InterfaceManager& interfaceManager, MobileVibrate& mobileVibrate)
    : panel_(panel.Handle()), sessionList_(sessionList), store_(store), interfaceManager_(interfaceManager),
      mobileVibrate_(mobileVibrate), nameLabel_(PartOf(panel, nameLabelName)),
      descriptionLabel_(PartOf(panel, descriptionLabelName)),
      noSessionsPanel_(PartOf(panel, noSessionsPanelName)), scroll_(PartOf(panel, scrollName)) {
    shownListener_ = panel.onShown.Add([this] { OnShow(); });
}

LogInterface::~LogInterface() {
    if (auto panel = panel_.lock()) panel->onShown.Remove(shownListener_);
}

void LogInterface::OnShow() {
    if (!routine && !savedExerciseSet) {
        interfaceManager_.OpenInterface(Screen::Main);
        return;
    }
    if (ScrollView* view = scroll()) view->SetVerticalNormalizedPosition(1.0f);

    std::vector<std::shared_ptr<SessionSet>> sets;
    std::string name;
    std::string description;
    if (routine) {
        name = "Routine: " + routine->name;
        description = Counted(routine->ExerciseCount(store_), "exercise");
        sets = store_.Queries().GetSessionSetsForRoutine(routine->id);
    } else {
        name = "Set: " + savedExerciseSet->name;
        description = Counted(savedExerciseSet->defaultReps, "repetition") + " of " +
                      Counted(static_cast<int>(savedExerciseSet->exerciseIds.size()), "exercise");
        sets = store_.Queries().GetSessionSetsForSavedExerciseSet(savedExerciseSet->id);
    }
    if (Label* label = nameLabel()) label->text = name;
    if (Label* label = descriptionLabel()) label->text = description;

    if (sets.empty()) {
        EnableNoSessionsPanel(true);
        return;
    }
    EnableNoSessionsPanel(false);
    sessionList_.GenerateListFromSets(std::move(sets), routine ? nullptr : savedExerciseSet, routine, false);
}

void LogInterface::OnBack() {
    interfaceManager_.OpenInterface(Screen::Main);
    routine = nullptr;
    savedExerciseSet = nullptr;
}

void LogInterface::ButtonVibrate() {
    mobileVibrate_.Tap();
}

void LogInterface::EnableNoSessionsPanel(bool enable) {
    if (Widget* panel = noSessionsPanel()) panel->SetShown(enable);
    if (Widget* view = scroll()) view->SetShown(!enable);
}
