#pragma once

// One session row of a history list: its result text and a background tint that alternates
// within a session set. The subclasses decide what else a row shows and offers.
//
// A row holds its widgets weakly: once a rebuild has destroyed them, the row draws nothing and
// its buttons are gone, but it stays a valid object for whoever still holds it.
#include <memory>
#include <string_view>

#include "history/SessionListServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class Exercise;
class Session;

class SessionListItemBase : public std::enable_shared_from_this<SessionListItemBase> {
  public:
    static constexpr const char* valueLabelName = "ValueLabel";
    static constexpr const char* backgroundName = "Background";

    SessionListItemBase(Widget& row, const SessionListServices& services);
    virtual ~SessionListItemBase() = default;
    SessionListItemBase(const SessionListItemBase&) = delete;
    SessionListItemBase& operator=(const SessionListItemBase&) = delete;

    // The store's own record, which stays at its address as long as the store does.
    virtual void SetSession(Session* s);
    virtual void UpdateDisplay();
    virtual void AllowEditting(bool allow);
    // Once per frame while the list is on screen.
    virtual void Update() {}
    // A correction made in place that has not been written yet.
    virtual bool HasUnsavedChanges() const { return false; }

    void SetAlternatingBackground(int index);

    Session* session() const { return session_; }
    Widget* row() const { return row_.lock().get(); }
    Label* valueLabel() const { return LockedAs<Label>(valueLabel_); }
    Image* background() const { return LockedAs<Image>(background_); }

  protected:
    // None when the session's exercise is gone.
    const Exercise* SessionExercise() const;
    static std::weak_ptr<Widget> PartOf(Widget& row, std::string_view name);

    SessionListServices services;
    Session* session_ = nullptr;

  private:
    std::weak_ptr<Widget> row_;
    std::weak_ptr<Widget> valueLabel_;
    std::weak_ptr<Widget> background_;
};
