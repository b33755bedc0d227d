#pragma once

// The editable session row of the exercise screen: corrects the session's duration, count or
// amount in place with press-and-hold buttons, and deletes it after a confirmation.
//
// A change goes into the store's own session record at once, so every screen sees it; the file
// is written and the history regrouped when the panels close. Its panels form a small state
// machine: closed (edit button) -> choosing (edit panel) -> editing one value, or confirming a
// delete. A held correction button repeats in the rhythm of every held step button.
//
// It does not lay anything out or bind its buttons: the screen layout does.
#include <memory>
#include <string>

#include "history/SessionListItemBase.h"
#include "input/HeldButtonRepeat.h"
#include "platform/ui/Button.h"

class SessionList;
class SessionListSet;

class SessionListItem final : public SessionListItemBase {
  public:
    static constexpr const char* editButtonName = "EditButton";
    static constexpr const char* editPanelName = "EditPanel";
    static constexpr const char* editExtraLabelName = "EditExtraLabel";
    static constexpr const char* editTimeButtonName = "EditTimeButton";
    static constexpr const char* editCountButtonName = "EditCountButton";
    static constexpr const char* editAmountButtonName = "EditAmountButton";
    static constexpr const char* editTimePanelName = "EditTimePanel";
    static constexpr const char* editCountPanelName = "EditCountPanel";
    static constexpr const char* editAmountPanelName = "EditAmountPanel";
    static constexpr const char* deletePanelName = "DeletePanel";

    // `owner` is the list that made the row (rebuilt after a delete); `header` the block's header.
    SessionListItem(Widget& row, const SessionListServices& services, SessionList& owner,
                    std::weak_ptr<SessionListSet> header);

    void UpdateDisplay() override;
    void AllowEditting(bool allow) override;
    void Update() override;
    bool HasUnsavedChanges() const override { return modifiedSession; }

    void ShowEditPanel();
    void ShowEditTimePanel();
    void ShowEditCountPanel();
    void ShowEditAmountPanel();
    void OnModifyTimeButtonDown(float modification) { OnModifyButtonDown("time", modification); }
    void OnModifyCountButtonDown(float modification) { OnModifyButtonDown("count", modification); }
    void OnModifyAmountButtonDown(float modification) { OnModifyButtonDown("amount", modification); }
    void OnModifyButtonUp();
    void SaveModificationsAndShowEditButton();
    void VerifyDelete();
    void CancelDelete();
    void Delete();
    void ButtonVibrate();

    Button* editButton() const { return LockedAs<Button>(editButton_); }
    Widget* editPanel() const { return editPanel_.lock().get(); }
    Label* editExtraLabel() const { return LockedAs<Label>(editExtraLabel_); }
    Button* editTimeButton() const { return LockedAs<Button>(editTimeButton_); }
    Button* editCountButton() const { return LockedAs<Button>(editCountButton_); }
    Button* editAmountButton() const { return LockedAs<Button>(editAmountButton_); }
    Widget* editTimePanel() const { return editTimePanel_.lock().get(); }
    Widget* editCountPanel() const { return editCountPanel_.lock().get(); }
    Widget* editAmountPanel() const { return editAmountPanel_.lock().get(); }
    Widget* deletePanel() const { return deletePanel_.lock().get(); }

    bool ModifyButtonHeld() const { return modifyRepeat_.IsHeld(); }

    bool modifiedSession = false;
    std::string modifyType;

  private:
    void OnModifyButtonDown(const std::string& t, float modification);
    void ModifySession(float modification);
    bool DeleteConfirmationOpen() const;

    SessionList& owner_;
    std::weak_ptr<SessionListSet> header_;
    HeldButtonRepeat modifyRepeat_;
    // Mirrors the list's edit switch, so no path shows the edit button while a timer runs.
    bool editingAllowed_ = true;

    std::weak_ptr<Widget> editButton_;
    std::weak_ptr<Widget> editPanel_;
    std::weak_ptr<Widget> editExtraLabel_;
    std::weak_ptr<Widget> editTimeButton_;
    std::weak_ptr<Widget> editCountButton_;
    std::weak_ptr<Widget> editAmountButton_;
    std::weak_ptr<Widget> editTimePanel_;
    std::weak_ptr<Widget> editCountPanel_;
    std::weak_ptr<Widget> editAmountPanel_;
    std::weak_ptr<Widget> deletePanel_;
};
