/*
 * Assembles the main screen: widgets first, then the controller that works on them, then the
 * button bindings, and finally the mounting with its reaction to the app's presence. Build returns
 * plain pointers into the panel, which Create passes to the controller together with the templates
 * and factories from ListLayout. Bind finds the buttons again by path instead of using those
 * pointers, so a button renamed or moved in Build needs the same change in Bind. MountMainScreen
 * hands the finished controller over to the screen controllers.
 */
#include "app/layout/MainScreenLayout.h"

#include "app/AppServices.h"
#include "app/ScreenMounts.h"
#include "app/layout/ExerciseListLayout.h"
#include "app/layout/LayoutKit.h"
#include "platform/FrameClock.h"
#include "platform/ui/Image.h"

namespace {

using namespace LayoutKit;

// A panel shown instead of the list: a friendly sentence and the button that fills the gap.
Widget& AddEmptyPanel(Widget& parent, const char* name, const char* sentence, const char* buttonName,
                      const char* caption) {
    // The panel starts hidden and is returned so that the controller can be given a pointer to it.
    // Its button is found later as the panel's name, a slash and buttonName, so both names are
    // part of the binding paths.
    Widget& panel = parent.Add<Panel>(name);
    panel.Add<Image>("Space", Color::Clear()).preferredSize = {0, 200};
    AddLabel(panel, "Message", sentence, Theme::dimTextColor, 1.2f);
    AddGap(panel, 60);
    AddButton(panel, buttonName, caption, Theme::addColor, Theme::wideButton);
    panel.SetShown(false);
    return panel;
}

// Takes a member function pointer, so one helper serves every button of this screen; the handler
// is called on the controller that OnTap passes in.
void BindClick(Widget& root, const char* path, MainInterface& controller, void (MainInterface::*handler)()) {
    OnTap(root, path, controller, [handler](MainInterface& main) { (main.*handler)(); });
}

} // namespace

MainInterfaceWidgets MainScreenLayout::Build(Widget& mainPanel) {
    MainInterfaceWidgets w;
    w.panel = &mainPanel;

    Widget& top = AddRow(mainPanel, "TopBar");
    w.title = &AddLabel(AddWideColumn(top, "TitleArea"), "Title", "Exercises", Color::White(), 1.6f);
    AddButton(top, "ButtonAddExercise", "+ Exercise", Theme::addColor, Theme::barButton);
    w.addRoutineButton = &AddButton(top, "ButtonAddRoutine", "+ Routine", Theme::addColor, Theme::barButton);
    w.addSavedExerciseSetButton =
        &AddButton(top, "ButtonAddSavedExerciseSet", "+ Set", Theme::addColor, Theme::barButton);
    AddButton(top, "ButtonTools", "Tools", Theme::quietButtonColor, Theme::narrowBarButton);

    // The sort bar is left empty here; the template for its buttons travels separately, in
    // ListLayout.
    w.sortBar = &AddRow(mainPanel, "SortBar");

    w.noExercisesPanel = &AddEmptyPanel(mainPanel, "NoExercisesPanel",
                                        "Nothing to train yet. Add your first exercise: a plank, push-ups, "
                                        "a stretch – anything you want to time or count.",
                                        "ButtonAddFirstExercise", "Add an exercise");
    w.noRoutinesPanel = &AddEmptyPanel(mainPanel, "NoRoutinesPanel",
                                       "No routines yet. A routine plays your exercises and sets one after "
                                       "another, and shows how far you got.",
                                       "ButtonAddFirstRoutine", "Add a routine");
    w.noSavedExerciseSetsPanel =
        &AddEmptyPanel(mainPanel, "NoSavedExerciseSetsPanel",
                       "No sets yet. A set is a circuit of exercises played for several rounds, with a "
                       "break between them.",
                       "ButtonAddFirstSavedExerciseSet", "Add a set");

    auto& scroll = mainPanel.Add<ScrollView>("ExerciseListScroll");
    w.scrollView = &scroll;
    w.list = &scroll.Add<Container>("ExerciseList");
    return w;
}

MainListLayout MainScreenLayout::ListLayout() {
    MainListLayout layout;
    // The order matters: the entry template comes first and the header template second.
    layout.templates = {ExerciseListLayout::BuildEntryTemplate(), ExerciseListLayout::BuildHeaderTemplate()};
    layout.sortButtonPrefab = ExerciseListLayout::BuildSortButtonTemplate();
    layout.rowFactory = ExerciseListLayout::MainRows();
    layout.headerFactory = ExerciseListLayout::MainHeaders();
    layout.disabledSortings = {ExerciseList::Sorting::SavedSetsAsItems};
    return layout;
}

// The button in an empty panel calls the same handler as its counterpart in the top bar, so adding
// the first exercise takes the same path as adding a later one.
void MainScreenLayout::Bind(Widget& mainPanel, MainInterface& controller) {
    BindClick(mainPanel, "TopBar/ButtonAddExercise", controller, &MainInterface::AddExercise);
    BindClick(mainPanel, "TopBar/ButtonAddRoutine", controller, &MainInterface::AddRoutine);
    BindClick(mainPanel, "TopBar/ButtonAddSavedExerciseSet", controller, &MainInterface::AddSavedExerciseSet);
    BindClick(mainPanel, "TopBar/ButtonTools", controller, &MainInterface::OpenTools);
    BindClick(mainPanel, "NoExercisesPanel/ButtonAddFirstExercise", controller, &MainInterface::AddExercise);
    BindClick(mainPanel, "NoRoutinesPanel/ButtonAddFirstRoutine", controller, &MainInterface::AddRoutine);
    BindClick(mainPanel, "NoSavedExerciseSetsPanel/ButtonAddFirstSavedExerciseSet", controller,
              &MainInterface::AddSavedExerciseSet);
}

std::unique_ptr<MainInterface>
MainScreenLayout::Create(Widget& mainPanel, const ExerciseListServices& services, Navigation& navigation) {
    // These pointers refer to children of mainPanel and own nothing, so they are good only while
    // the panel keeps those children.
    const MainInterfaceWidgets widgets = Build(mainPanel);
    auto controller = std::make_unique<MainInterface>(widgets, ListLayout(), services, navigation);
    Bind(mainPanel, *controller);
    return controller;
}

// The main screen in the main scene. Its list rebuilds when the app returns to the foreground.
void MountMainScreen(Screen, Widget& panel, const AppServices& services, ScreenControllers& controllers,
                     ScreenNavigator&) {
    const ExerciseListServices listServices{
        services.store, services.stringTools, services.preferences, services.mobileVibrate,
        services.clock, services.culture,     services.log};
    auto main = MainScreenLayout::Create(panel, listServices, services.navigation);
    // The reference is taken before the move below, which leaves main null. The controller itself
    // does not move, so the callback can go on using it as long as the mounted controller exists.
    MainInterface& controller = *main;
    const FrameClock& frames = services.frameClock;
    controllers.Mount(panel, std::move(main),
                      {.everyFrame = {}, .presenceChanged = [&controller, &frames](AppPresence presence) {
                           // Other presence changes are ignored. The list receives the number of
                           // the frame before the current one: at frame 120 it gets 119.
                           if (presence == AppPresence::Foreground)
                               controller.exerciseList().OnApplicationReturned(frames.FrameCount() - 1);
                       }});
}
