#pragma once

// The tag editor, a sub-panel of the exercise editor: one toggle button per known tag (the
// exercise's own tags first, then every other tag any exercise has), an input for new tags, and
// the buttons laid out in wrapped rows. It works on a temporary copy of the exercise's tags; the
// exercise editor writes them into the record only when the user saves.
//
// Tags are exact, case-sensitive strings.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/EditTagButton.h"
#include "platform/ui/Container.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PanelLifecycle.h"

class Exercise;
class ExerciseManager;
class MobileVibrate;

struct EditTagsInterfaceWidgets {
    Widget* panel = nullptr; // showing it rebuilds the buttons
    InputField* tagNameInput = nullptr;
    Container* tagButtonParent = nullptr;
    std::shared_ptr<const Widget> tagButtonPrefab; // a Button
    // The size of a tag's button as the layout draws it, and the width the rows may fill.
    std::function<Vec2(const std::string& tag)> measureButton;
    float rowWidth = 0;
};

class EditTagsInterface {
  public:
    static constexpr float spacing = 10;
    static constexpr const char* rowName = "TagRow";

    EditTagsInterface(const EditTagsInterfaceWidgets& widgets, ExerciseManager& store,
                      MobileVibrate& mobileVibrate);
    ~EditTagsInterface();
    EditTagsInterface(const EditTagsInterface&) = delete;
    EditTagsInterface& operator=(const EditTagsInterface&) = delete;

    void Init(const Exercise& exercise);
    std::vector<std::string> GetTags() const { return editingExerciseTags; }
    std::string GetTagsString() const;
    void AddNewTags();
    void ToggleTag(EditTagButton& button);
    void ClearTemporaryTags();

    // Where each button lies after the last layout, relative to the container, in button order:
    // left to right, rows `spacing` apart; a button that does not fit starts the next row.
    static std::vector<Vec2> WrappedPositions(const std::vector<Vec2>& sizes, float width);

    const std::vector<std::string>& allTagsList() const { return allTags; }
    const std::vector<std::shared_ptr<EditTagButton>>& buttons() const { return buttons_; }
    const std::vector<Vec2>& buttonPositions() const { return positions_; }

  private:
    void UpdateTags();
    void ClearTags();
    void GenerateTagButtons();
    void UpdateChildLayout();

    EditTagsInterfaceWidgets w;
    ExerciseManager& store;
    MobileVibrate& mobileVibrate;

    std::vector<std::string> allTags;
    std::vector<std::string> editingExerciseTags;
    std::vector<std::shared_ptr<EditTagButton>> buttons_;
    std::vector<Vec2> positions_;
    // Last, so that it lets go of the panel before the members its handlers use.
    PanelLifecycle lifecycle_;
};
