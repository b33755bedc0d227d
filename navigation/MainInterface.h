#pragma once

// The main screen, the home of the app: the exercise list under a title and its sort bar,
// buttons to add an exercise, a saved set or a routine, a way to the tools screen, and a panel
// with a friendly sentence instead of the list when there is nothing to list. It remembers the
// chosen sorting and, per sorting, how far the list was scrolled, in the preference store.
//
// It is also the host of the list's rows: it keeps only one row at a time with its options
// open, and it and its rows send the user on through the app's navigation, by record ids.
#include <memory>

#include "exerciselist/ExerciseList.h"
#include "exerciselist/ExerciseListRowHost.h"
#include "exerciselist/ExerciseListSortInterface.h"
#include "platform/ui/Button.h"
#include "platform/ui/Container.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanelLifecycle.h"
#include "platform/ui/ScrollView.h"

class ExerciseListItem;
class ExerciseListSet;
class Navigation;

// The widgets of the screen, made by the screen layout; all of them must outlive the controller.
struct MainInterfaceWidgets {
    Widget* panel = nullptr; // the full-screen panel whose showing rebuilds the list
    Label* title = nullptr;
    Button* addRoutineButton = nullptr;
    Button* addSavedExerciseSetButton = nullptr;
    ScrollView* scrollView = nullptr;
    Container* list = nullptr; // the list's root, inside the scroll view
    Widget* sortBar = nullptr;
    Widget* noExercisesPanel = nullptr;
    Widget* noRoutinesPanel = nullptr;
    Widget* noSavedExerciseSetsPanel = nullptr;
};

// What the layout gives the list: the row templates and the factories that bind their buttons.
struct MainListLayout {
    ExerciseList::Templates templates;
    std::shared_ptr<const Widget> sortButtonPrefab;
    ExerciseList::RowFactory rowFactory;
    ExerciseList::HeaderFactory headerFactory;
    // Sortings the main sort bar leaves out.
    std::vector<ExerciseList::Sorting> disabledSortings;
};

class MainInterface final : public ExerciseListRowHost {
  public:
    using Sorting = ExerciseList::Sorting;

    static constexpr const char* sortingKey = "ExerciseListSorting";
    static constexpr const char* unknownSortingMessage =
        "Unknown sorting string found, defaulting to LastDone.";
    // The key of a sorting's stored scroll position ("LastDone-verticalNormalizedPosition").
    static std::string ScrollPositionKey(Sorting sorting);

    // Reads the stored sorting at once; the list is built when the panel is first shown.
    MainInterface(const MainInterfaceWidgets& widgets, MainListLayout layout,
                  const ExerciseListServices& services, Navigation& navigation);
    ~MainInterface() override;
    MainInterface(const MainInterface&) = delete;
    MainInterface& operator=(const MainInterface&) = delete;

    void OnShow();
    void LoadListSortingFromDisk();
    void SaveScrollPosition();
    void AfterSorting(Sorting sorting);
    void AddExercise();
    void AddSavedExerciseSet();
    void AddRoutine();
    void OpenTools();
    void ButtonVibrate();

    // ---- Row services ---------------------------------------------------------------------------
    void SetOpenOptions(ExerciseListItemBase& item) override;
    void SetOpenOptions(ExerciseListSet& set) override;
    void OpenExerciseForExerciseListItem(const ExerciseListItemBase& item) override;
    Navigation* RowNavigation() const override { return &navigation; }

    ExerciseList& exerciseList() { return *exerciseList_; }
    ExerciseListSortInterface& sortInterface() { return *sortInterface_; }
    const MainInterfaceWidgets& widgets() const { return w; }

  private:
    void UpdateInterfaceAfterSorting();
    void CloseCurrentOptions();

    MainInterfaceWidgets w;
    ExerciseListServices services;
    Navigation& navigation;
    std::unique_ptr<ExerciseList> exerciseList_;
    std::unique_ptr<ExerciseListSortInterface> sortInterface_;
    Signal<Sorting>::ListenerId beforeListener_ = 0;
    Signal<Sorting>::ListenerId afterListener_ = 0;
    std::weak_ptr<ExerciseListItemBase> currentItemOpenOptions;
    std::weak_ptr<ExerciseListSet> currentSetOpenOptions;
    // Last, so that it lets go of the panel before the members its handlers use.
    PanelLifecycle lifecycle_;
};
