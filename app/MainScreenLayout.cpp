/*
 * Builds the main screen and connects it to its controller. Build creates the widgets and collects
 * pointers to those the controller needs, ListLayout supplies the templates and factories for the
 * list's rows, and Bind attaches the click handlers by path. Create runs these in order, since the
 * controller needs the widgets and the handlers need the controller. MountMainScreen then hands
 * the controller over to the ScreenControllers and hooks it to the app's return to the foreground.
 */
#include "app/MainScreenLayout.h"

#include "app/ExerciseListLayout.h"
#include "app/ScreenMounts.h"
#include "platform/FrameClock.h"
#include "platform/ui/Image.h"
#include "services/AppServices.h"

namespace {

constexpr Color dimTextColor{0.63f, 0.63f, 0.63f, 1};
constexpr Color addColor{0.25f, 0.45f, 0.75f, 1};
// Shared by the three add buttons of the top bar; the Tools button gives its own, narrower size.
constexpr Vec2 barButton{400, 140};

// The parent holds the new button; the returned reference lets Build keep its address.
Button& AddButton(Widget& parent, const char* name, const char* caption, Vec2 size, Color color) {
    Button& button = parent.Add<Button>(name, caption);
    button.preferredSize = size;
    button.color = color;
    return button;
}

// A panel shown instead of the list: a friendly sentence and the button that fills the gap.
Widget& AddEmptyPanel(Widget& parent, const char* name, const char* sentence, const char* buttonName,
                      const char* caption) {
    Widget& panel = parent.Add<Panel>(name);
    // Clear images serve as spacers here: 200 high above the sentence and 60 between it and the
    // button.
    panel.Add<Image>("Space", Color::Clear()).preferredSize = {0, 200};
    Label& message = panel.Add<Label>("Message", sentence);
    message.fontScale = 1.2f;
    message.color = dimTextColor;
    panel.Add<Image>("Gap", Color::Clear()).preferredSize = {0, 60};
    AddButton(panel, buttonName, caption, {0, 180}, addColor);
    // Hidden at first, so a fresh screen shows none of the empty panels until one is asked for.
    panel.SetShown(false);
    return panel;
}

// A path without a Button is passed over silently, so a mistyped path leaves a button that does
// nothing. The lambdas hold the controller by reference and the handler by value; the controller
// must therefore live as long as the button can be clicked.
void BindClick(Widget& root, const char* path, MainInterface& controller, void (MainInterface::*handler)()) {
    auto* button = root.FindAs<Button>(path);
    if (!button) return;
    button->AddClickAction([&controller] { controller.ButtonVibrate(); });
    button->AddClickAction([&controller, handler] { (controller.*handler)(); });
}

} // namespace

// The returned pointers lead into mainPanel's tree and own nothing, so they are valid only while
// those widgets exist.
MainInterfaceWidgets MainScreenLayout::Build(Widget& mainPanel) {
    MainInterfaceWidgets w;
    w.panel = &mainPanel;

    Widget& top = mainPanel.Add<Panel>("TopBar");
    top.childLayout = ChildLayout::Row;
    // The title takes what the buttons leave, so they sit on the right.
    Widget& titleArea = top.Add<Panel>("TitleArea");
    titleArea.Add<Image>("Width", Color::Clear()).preferredSize = {0, 1};
    w.title = &titleArea.Add<Label>("Title", "Exercises");
    w.title->fontScale = 1.6f;
    AddButton(top, "ButtonAddExercise", "+ Exercise", barButton, addColor);
    // This button and the next are also kept as pointers for the controller, while "+ Exercise"
    // and "Tools" are reached only through their paths in Bind.
    w.addRoutineButton = &AddButton(top, "ButtonAddRoutine", "+ Routine", barButton, addColor);
    w.addSavedExerciseSetButton = &AddButton(top, "ButtonAddSavedExerciseSet", "+ Set", barButton, addColor);
    AddButton(top, "ButtonTools", "Tools", {300, 140}, Color{0.20f, 0.24f, 0.30f, 1});

    // Left empty here; the template for its buttons travels separately, as sortButtonPrefab in
    // ListLayout.
    w.sortBar = &mainPanel.Add<Panel>("SortBar");
    w.sortBar->childLayout = ChildLayout::Row;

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
    // The list's container sits inside the scroll view, so the top bar, the sort bar and the empty
    // panels stay put while the rows scroll.
    w.list = &scroll.Add<Container>("ExerciseList");
    return w;
}

MainListLayout MainScreenLayout::ListLayout() {
    MainListLayout layout;
    // The order counts: the entry template comes first, the header template second.
    layout.templates = {ExerciseListLayout::BuildEntryTemplate(), ExerciseListLayout::BuildHeaderTemplate()};
    layout.sortButtonPrefab = ExerciseListLayout::BuildSortButtonTemplate();
    layout.rowFactory = ExerciseListLayout::MainRows();
    layout.headerFactory = ExerciseListLayout::MainHeaders();
    layout.disabledSortings = {ExerciseList::Sorting::SavedSetsAsItems};
    return layout;
}

// Each path is the name of a panel and of a button as Build gave them. The button in an empty
// panel runs the same handler as its counterpart in the top bar, so "Add a routine" and "+
// Routine" both end in AddRoutine.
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
    const MainInterfaceWidgets widgets = Build(mainPanel);
    auto controller = std::make_unique<MainInterface>(widgets, ListLayout(), services, navigation);
    Bind(mainPanel, *controller);
    return controller;
}

// The main screen in the main scene. Its list rebuilds when the app returns to the foreground.
void MountMainScreen(Screen, Widget& panel, const AppServices& services, ScreenControllers& controllers,
                     ScreenNavigator&) {
    // Filled by position, so the order must match the fields of ExerciseListServices.
    const ExerciseListServices listServices{
        services.store, services.stringTools, services.preferences, services.mobileVibrate,
        services.clock, services.culture,     services.log};
    auto main = MainScreenLayout::Create(panel, listServices, services.navigation);
    // Taken before the move below empties `main`. The object itself stays where it is, so the hook
    // can keep using this reference.
    MainInterface& controller = *main;
    const FrameClock& frames = services.frameClock;
    controllers.Mount(panel, std::move(main),
                      {.everyFrame = {}, .presenceChanged = [&controller, &frames](AppPresence presence) {
                           // Going to the background is ignored. On return the list gets the
                           // number of the frame before the current one: at a FrameCount of 120 it
                           // is given 119.
                           if (presence == AppPresence::Foreground)
                               controller.exerciseList().OnApplicationReturned(frames.FrameCount() - 1);
                       }});
}
