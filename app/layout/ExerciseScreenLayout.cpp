#include "app/layout/ExerciseScreenLayout.h"

#include <cassert>
#include <span>

#include "app/layout/LayoutKit.h"
#include "platform/ui/Container.h"
#include "platform/ui/ScrollView.h"

namespace ExerciseScreenLayout {
namespace {

using namespace LayoutKit;

struct Step {
    const char* name;
    const char* caption;
    float value;
};

// Seconds for the time buttons, repetitions and units of amount for the others.
constexpr Step timeSteps[] = {
    {"ButtonTimeMinus10", "-10 s", -10},
    {"ButtonTimeMinus1", "-1 s", -1},
    {"ButtonTimePlus1", "+1 s", 1},
    {"ButtonTimePlus10", "+10 s", 10},
};
constexpr Step countSteps[] = {
    {"ButtonCountMinus5", "-5", -5},
    {"ButtonCountMinus1", "-1", -1},
    {"ButtonCountPlus1", "+1", 1},
    {"ButtonCountPlus5", "+5", 5},
};
// The controller turns these captions into the sign and the exercise's unit ("+kg").
constexpr Step amountSteps[] = {{"ButtonAmountMinus", "-", -1}, {"ButtonAmountPlus", "+", 1}};

// Widths of 0 share the row evenly.
constexpr Vec2 modifyButton{0, 160};

std::vector<Button*> AddSteps(Widget& parent, const char* rowName, std::span<const Step> steps) {
    Widget& row = AddRow(parent, rowName);
    std::vector<Button*> buttons;
    for (const Step& step : steps)
        buttons.push_back(&AddButton(row, step.name, step.caption, Theme::quietButtonColor, modifyButton));
    return buttons;
}

void BindSteps(const std::vector<Button*>& buttons, std::span<const Step> steps,
               ExerciseInterface& controller, void (ExerciseInterface::*down)(float)) {
    assert(buttons.size() == steps.size() && "modify buttons must be those the layout built");
    for (size_t i = 0; i < buttons.size(); ++i) {
        const float value = steps[i].value;
        buttons[i]->onPressDown.Add([&controller, down, value] { (controller.*down)(value); });
        buttons[i]->onRelease.Add([&controller] { controller.OnModifyButtonUp(); });
    }
}

} // namespace

ExerciseInterfaceWidgets Build(Widget& panel) {
    ExerciseInterfaceWidgets w;
    w.panel = &panel;

    Widget& top = AddRow(panel, "PanelBackNameEdit");
    w.panelBackNameEdit = &top;
    w.backButton = &AddButton(top, "ButtonBack", "Back", Theme::quietButtonColor, Theme::barButton);
    // Between the two buttons, which are as wide as each other, so centred on the screen too.
    w.exerciseLabel = &top.Add<Label>("ExerciseName");
    w.exerciseLabel->fontScale = 1.6f;
    w.exerciseLabel->centered = true;
    w.exerciseLabel->elide = true;
    w.editButton = &AddButton(top, "ButtonEdit", "Edit", Theme::quietButtonColor, Theme::barButton);

    Widget& question = panel.Add<Widget>("PanelSaveDiscard");
    w.panelSaveDiscard = &question;
    Label& ask = question.Add<Label>("Question", "Save this session before leaving?");
    ask.fontScale = 1.3f;
    ask.centered = true;
    Widget& answers = AddRow(question, "Answers");
    w.buttonSaveSession =
        &AddButton(answers, "ButtonSaveSession", "Save", Theme::saveColor, Theme::bigButton);
    w.buttonDiscardSession =
        &AddButton(answers, "ButtonDiscardSession", "Discard", Theme::quietButtonColor, Theme::bigButton);
    question.SetShown(false);

    w.noteLabel = &panel.Add<Label>("Notes");
    w.noteLabel->color = Color::Grey();

    w.counterLabel = &panel.Add<Label>("Counter");
    w.counterLabel->fontScale = 5.0f;
    w.counterLabel->centered = true;
    w.descriptionLabel = &panel.Add<Label>("Description");
    w.descriptionLabel->fontScale = 1.3f;
    w.descriptionLabel->centered = true;
    w.infoLabel = &panel.Add<Label>("WorkoutInfo");
    w.infoLabel->color = Color::Grey();
    w.infoLabel->centered = true;

    Widget& modify = panel.Add<Widget>("ModificationButtons");
    w.modificationButtons = &modify;
    w.modifyTimeButtons = AddSteps(modify, "TimeButtons", timeSteps);
    w.modifyCountButtons = AddSteps(modify, "CountButtons", countSteps);
    w.modifyAmountButtons = AddSteps(modify, "AmountButtons", amountSteps);

    Widget& actions = AddRow(panel, "ActionButtons");
    w.startButton = &AddButton(actions, "ButtonStart", "Start", Theme::saveColor, Theme::bigButton);
    w.stopButton = &AddButton(actions, "ButtonStop", "Stop", Theme::stopColor, Theme::bigButton);
    w.saveButton = &AddButton(actions, "ButtonSave", "Save", Theme::saveColor, Theme::bigButton);
    w.resetButton = &AddButton(actions, "ButtonReset", "Reset", Theme::quietButtonColor, Theme::bigButton);
    // While the save-or-discard question is asked, its answers are the only choice: no second
    // Save below it. The controller shows and hides the buttons themselves, never their row.
    question.onShown.Add([&actions] { actions.SetShown(false); });
    question.onHidden.Add([&actions] { actions.SetShown(true); });

    Widget& setBar = panel.Add<Widget>("ExerciseSetPanel");
    w.exerciseSetPanel = &setBar;
    w.setInfoLabel = &setBar.Add<Label>("SetInfo");
    w.setInfoLabel->centered = true;
    Widget& moves = AddRow(setBar, "SetButtons");
    w.exerciseSetButtonPrev =
        &AddButton(moves, "ButtonPrevious", "Previous Exercise", Theme::quietButtonColor, Theme::wideButton);
    w.exerciseSetButtonNext =
        &AddButton(moves, "ButtonNext", "Next Exercise", Theme::quietButtonColor, Theme::wideButton);
    // The caption the controller writes; the renderer draws the button's own caption, which the
    // controller keeps equal to it.
    w.exerciseSetButtonNextLabel = &w.exerciseSetButtonNext->Add<Label>("Label", "Next Exercise");
    setBar.SetShown(false);

    auto& scroll = panel.Add<ScrollView>("SessionListScroll");
    // The rest of the screen, down to its bottom edge (a height of 0).
    scroll.Add<Container>("SessionList");
    w.sessionListScroll = &scroll;
    return w;
}

void Bind(const ExerciseInterfaceWidgets& w, ExerciseInterface& c) {
    using C = ExerciseInterface;
    OnTap(w.backButton, c, [](C& e) { e.VerifyBackToMainInterface(); });
    OnTap(w.editButton, c, [](C& e) { e.VerifyEditExercise(); });
    OnTap(w.startButton, c, [](C& e) { e.OnPressedStart(); });
    OnTap(w.stopButton, c, [](C& e) { e.OnPressedStop(); });
    OnTap(w.saveButton, c, [](C& e) { e.SaveSession(); });
    OnTap(w.resetButton, c, [](C& e) { e.OnPressedReset(); });
    OnTap(w.exerciseSetButtonPrev, c, [](C& e) { e.PreviousExcerciseInSet(); });
    OnTap(w.exerciseSetButtonNext, c, [](C& e) { e.NextExerciseInSet(); });
    // The answers themselves are bound by the controller when it asks.
    w.buttonSaveSession->AddClickAction([&c] { c.ButtonVibrate(); });
    w.buttonDiscardSession->AddClickAction([&c] { c.ButtonVibrate(); });
    BindSteps(w.modifyTimeButtons, timeSteps, c, &ExerciseInterface::OnModifyTimeButtonDown);
    BindSteps(w.modifyCountButtons, countSteps, c, &ExerciseInterface::OnModifyCountButtonDown);
    BindSteps(w.modifyAmountButtons, amountSteps, c, &ExerciseInterface::OnModifyAmountButtonDown);
}

} // namespace ExerciseScreenLayout
