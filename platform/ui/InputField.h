#pragma once

// A one-line text entry. Setting `text` from code raises nothing; the user's edit (or a test
// standing in for the user) goes through EndEdit, which stores the text and raises onEndEdit.
#include "platform/ui/Widget.h"

enum class InputContent { Standard, Integer, Decimal };

class InputField : public Widget {
  public:
    explicit InputField(std::string name, std::string initialText = {})
        : Widget(std::move(name), WidgetKind::InputField), text(std::move(initialText)) {}

    void EndEdit(const std::string& edited) {
        auto keepAlive = weak_from_this().lock();
        text = edited;
        focused = false;
        const std::string value = text; // a listener may change `text` while others still read it
        onEndEdit.Invoke(value);
    }
    void Focus() { focused = true; }

    Signal<const std::string&> onEndEdit;

    std::string text;
    std::string placeholder;
    Color textColor = Color::White();
    bool interactable = true;
    bool focused = false;
    InputContent content = InputContent::Standard;
    // A secret (a password): drawn as dots and never printed by a script's dump.
    bool masked = false;
    // Why the text cannot be taken as it stands ("Whole numbers only."); empty while it can.
    // A field with a problem is drawn marked, in `markColor`; the line that says why is the
    // owner's to show.
    std::string problem;
    Color markColor{0.90f, 0.36f, 0.32f, 1};

  protected:
    InputField(const InputField&) = default;
    std::shared_ptr<Widget> CloneSelf() const override {
        return std::shared_ptr<Widget>(new InputField(*this));
    }
};
