#pragma once

// The exercise editor's panel written in code: the main view with the name, notes, kind, the
// inputs of each kind with their unit words, the metronome and reminder switches, the tags line
// and the save, cancel and delete row with its confirmation; the view of the kind choices; and
// the tag editor with its input, its wrapped tag buttons and its done button.
#include <memory>

#include "editors/EditExerciseInterface.h"

class EditExerciseScreenLayout {
  public:
    // The width the tag buttons' rows may fill, and the size of one tag's button.
    static constexpr float tagRowWidth = 1880;
    static Vec2 TagButtonSize(const std::string& tag);

    static EditExerciseInterfaceWidgets Build(Widget& panel);
    static void Bind(Widget& panel, EditExerciseInterface& controller);
    static std::unique_ptr<EditExerciseInterface> Create(Widget& panel,
                                                         const EditExerciseInterfaceServices& services);
};
