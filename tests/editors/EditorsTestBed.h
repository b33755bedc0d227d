/*
 * Puts a store, a scene, the navigation and both editors together, and gives tests short ways to
 * reach into them. A test adds records, opens one through the navigator and taps widgets by path;
 * the result can then be read from the records, the files or the widgets. The constructor has a
 * fixed order: start the store, build the editors, attach them to the navigator, then open the
 * main screen.
 */
#pragma once

// The editors as the app wires them: a started store on a temporary folder, the seven panels of
// the main scene with the real layouts and bindings of the two editors, the app's navigation
// and a recording vibrator. Records are added through the store, as the app would.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/ScreenMounts.h"
#include "app/ScreenNavigator.h"
#include "app/layout/EditExerciseScreenLayout.h"
#include "app/layout/EditExerciseSetScreenLayout.h"
#include "app/layout/SceneLayout.h"
#include "editors/EditExerciseInterface.h"
#include "editors/EditExerciseSetInterface.h"
#include "navigation/InterfaceManager.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "support/ScreenServicesBed.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"

class EditorsTestBed {
  public:
    using Type = Exercise::ExerciseType;

    EditorsTestBed() {
        store.Start();
        exerciseEditor_ = EditExerciseScreenLayout::Create(*panels.editExercisePanel,
                                                           EditExerciseInterfaceServicesOf(services));
        // The callback runs when a dragged row makes the back swipe wait, and counting it lets a
        // test see that. It captures this, so the bed must stay where it was built.
        setEditor_ = EditExerciseSetScreenLayout::Create(*panels.editExerciseSetPanel,
                                                         EditExerciseSetInterfaceServicesOf(services),
                                                         [this] { ++dragWaits; });
        // The navigator gets a plain pointer; the bed keeps ownership of both editors.
        navigator.Attach(exerciseEditor_.get());
        navigator.Attach(setEditor_.get());
        navigator.OpenMainInterface();
    }

    Exercise& AddExercise(const std::string& name, Type type = Type::EnduranceCount,
                          std::vector<std::string> tags = {}) {
        return SaveExercise(store, {.name = name, .type = type, .tags = std::move(tags)});
    }
    // Members are given by id, so the exercises have to be added first.
    SavedExerciseSet& AddSet(const std::string& name, std::vector<int> members) {
        return SaveSavedSet(store, {.name = name, .exerciseIds = std::move(members)});
    }
    // Items may mix exercise ids and saved set ids in one list, such as {a.id, set.id}.
    Routine& AddRoutine(const std::string& name, std::vector<int> items) {
        return SaveRoutine(store, {.name = name, .exerciseIds = std::move(items)});
    }

    Widget& ExercisePanel() { return *panels.editExercisePanel; }
    Widget& SetPanel() { return *panels.editExerciseSetPanel; }
    // A button inside a hidden parent counts as hidden and fails the test. The failed ASSERT
    // returns from here, but the calling test runs on.
    void Tap(Widget& panel, const std::string& path) {
        auto* button = panel.FindAs<Button>(path);
        ASSERT_TRUE(button) << path;
        ASSERT_TRUE(button->IsShownInHierarchy()) << path;
        button->Click();
    }
    void TapExercise(const std::string& path) { Tap(ExercisePanel(), path); }
    void TapSet(const std::string& path) { Tap(SetPanel(), path); }
    // Throws because ASSERT macros need a function that returns void. GoogleTest reports the
    // exception as a failure and ends the test.
    InputField& Input(Widget& panel, const std::string& path) {
        auto* input = panel.FindAs<InputField>(path);
        if (!input) throw std::runtime_error("no input at " + path);
        return *input;
    }
    Label& LabelAt(Widget& panel, const std::string& path) {
        auto* label = panel.FindAs<Label>(path);
        if (!label) throw std::runtime_error("no label at " + path);
        return *label;
    }
    // A path that leads nowhere gives false as well, so false does not tell a hidden widget from a
    // missing one.
    bool Shown(Widget& panel, const std::string& path) {
        Widget* widget = panel.Find(path);
        return widget && widget->IsShownInHierarchy();
    }

    EditExerciseInterface& exerciseEditor() { return *exerciseEditor_; }
    EditExerciseSetInterface& setEditor() { return *setEditor_; }
    // Returns the first shown panel in the order listed. Main is also the answer when none of them
    // is shown.
    Screen ShownScreen() const {
        for (Screen screen : {Screen::Main, Screen::EditExercise, Screen::EditExerciseSet, Screen::Exercise,
                              Screen::ExerciseBreak, Screen::Tools, Screen::Log})
            if (interfaceManager.PanelOf(screen)->IsShown()) return screen;
        return Screen::Main;
    }

    // The declaration order below is needed: store refers into bed, panels come from scene, and
    // the navigator and the services are built from what stands above them. Destruction runs the
    // other way, so the editors, declared last, go first while the things they were given still
    // exist.
    StoreTestBed bed;
    ExerciseManager& store = bed.store();
    RecordingVibrator vibrator;
    MobileVibrate mobileVibrate{&vibrator};
    std::shared_ptr<Widget> scene = SceneLayout::BuildMainScene();
    InterfacePanels panels = SceneLayout::PanelsOf(*scene);
    SafeArea safeArea;
    InterfaceManager interfaceManager{panels, safeArea};
    ScreenNavigator navigator{interfaceManager, bed.log};
    ScreenServicesBed screens{bed, mobileVibrate, navigator};
    const AppServices& services = screens.services;
    int dragWaits = 0;

  private:
    std::unique_ptr<EditExerciseInterface> exerciseEditor_;
    std::unique_ptr<EditExerciseSetInterface> setEditor_;
};
