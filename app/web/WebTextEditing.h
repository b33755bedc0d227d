#pragma once

// The widget side of the page's text input (DomLayer): tells the page which text field lies
// under a tap, and carries what the page's input reports into that field. While the input
// holds a field, the field shows what is typed there (its text follows every change, as the
// desktop's field shows its edit), and the end of the edit is the field's EndEdit, raised only
// when something was typed, as ImGui raises it. A field that goes away or is hidden meanwhile
// loses the edit, as on the desktop; Escape puts back the text from before it. A field the app
// focuses by itself is offered to the page's input, which takes it where the browser allows.
//
// It does not draw: the window is told which field is edited elsewhere (Edited) and draws it
// from its text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/WidgetRenderer.h"
#include "platform/web/DomLayer.h"

class InputField;
class Widget;

class WebTextEditing {
  public:
    using RectOf = std::function<std::optional<WidgetRect>(const Widget&)>;
    WebTextEditing(DomLayer& layer, RectOf rectOf);

    // Before the frame is drawn: what the page reported since the last one reaches the field.
    void ApplyEdits(Widget& root);
    // After it was drawn: the input follows the field, or lets go of one that went.
    void Follow(Widget& root);
    const Widget* Edited() const { return edited_.lock().get(); }
    // The page's caret or selection in the edited field's text, in bytes.
    size_t SelectionStart() const { return selection_[0]; }
    size_t SelectionEnd() const { return selection_[1]; }

    static uint32_t IdOf(const Widget& widget);
    // The shown text field of that id in the tree, if any.
    static InputField* FieldOf(const Widget& root, uint32_t id);

  private:
    std::optional<DomField> Describe(const InputField& field) const;
    void Stop();
    void OfferFocused(const Widget& root);

    DomLayer& layer_;
    RectOf rectOf_;
    const Widget* root_ = nullptr; // as last drawn, for the page's questions between frames
    std::weak_ptr<Widget> edited_;
    bool editing_ = false; // edited_ may expire while the page still edits it
    std::string before_;
    bool typed_ = false;
    size_t selection_[2] = {0, 0};
    std::optional<WidgetRect> placed_;
    uint32_t offered_ = 0; // the focused field last offered to the page
};
