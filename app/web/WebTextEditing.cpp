/*
 * Carries edits between the page's text input and the widget tree in two steps a frame: ApplyEdits
 * drains the layer's queued edits into the field before drawing, and Follow reads the drawn
 * rectangles afterwards to move the input. Both renew root_, which the two callbacks given to the
 * layer search when the page asks between frames. Fields cross to the page as numeric ids,
 * resolved again by a walk of the shown tree.
 */
#include "app/web/WebTextEditing.h"

#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"

namespace {

// Left and top edges count, right and bottom do not: with x 10 and width 20, 10 is inside and 30
// is outside, so touching neighbours never share a point.
bool Contains(const WidgetRect& rect, float x, float y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// Depth first in drawing order, shown widgets only.
template <typename Visit> void EachShown(const Widget& widget, const Visit& visit) {
    for (const auto& child : widget.Children()) {
        // Skipping here drops the whole subtree, so a shown child of a hidden panel is not visited
        // either.
        if (!child->IsShown()) continue;
        visit(*child);
        EachShown(*child, visit);
    }
}

DomInputMode ModeOf(const InputField& field) {
    switch (field.content) {
    case InputContent::Integer:
        return DomInputMode::Numeric;
    case InputContent::Decimal:
        return DomInputMode::Decimal;
    case InputContent::Standard:
        break;
    }
    return DomInputMode::Text;
}

bool Editable(const Widget& widget) {
    return widget.Kind() == WidgetKind::InputField && static_cast<const InputField&>(widget).interactable;
}

} // namespace

WebTextEditing::WebTextEditing(DomLayer& layer, RectOf rectOf) : layer_(layer), rectOf_(std::move(rectOf)) {
    // The page asks between frames, about the scene it shows.
    layer_.fieldAt = [this](float x, float y) -> std::optional<DomField> {
        if (!root_) return std::nullopt;
        // What is drawn later lies on top: a button over a field takes the tap.
        const Widget* hit = nullptr;
        EachShown(*root_, [&](const Widget& widget) {
            if (widget.Kind() != WidgetKind::InputField && widget.Kind() != WidgetKind::Button) return;
            const auto rect = rectOf_(widget);
            // Each later match replaces the earlier one, so the topmost widget remains. A button
            // or a field that is not interactable also wins here, and the page then gets no field
            // at all.
            if (rect && Contains(*rect, x, y)) hit = &widget;
        });
        return hit && Editable(*hit) ? Describe(static_cast<const InputField&>(*hit)) : std::nullopt;
    };
    layer_.fieldById = [this](uint32_t id) -> std::optional<DomField> {
        const InputField* field = root_ ? FieldOf(*root_, id) : nullptr;
        return field && field->interactable ? Describe(*field) : std::nullopt;
    };
}

uint32_t WebTextEditing::IdOf(const Widget& widget) {
    // The low 32 bits of the address: an id means something only while its widget lives, and
    // OfferFocused uses 0 for no field.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&widget));
}

InputField* WebTextEditing::FieldOf(const Widget& root, uint32_t id) {
    InputField* found = nullptr;
    EachShown(root, [&](const Widget& widget) {
        if (widget.Kind() == WidgetKind::InputField && IdOf(widget) == id)
            found = const_cast<InputField*>(static_cast<const InputField*>(&widget));
    });
    return found;
}

std::optional<DomField> WebTextEditing::Describe(const InputField& field) const {
    DomField described;
    described.id = IdOf(field);
    described.text = field.text;
    described.mode = ModeOf(field);
    described.secret = field.masked;
    if (const auto rect = rectOf_(field)) described.rect = {rect->x, rect->y, rect->width, rect->height};
    // A field is named by the label of its row ("Name"), else by what it asks for.
    if (const Widget* row = field.Parent())
        for (const auto& sibling : row->Children())
            if (sibling->Kind() == WidgetKind::Label && sibling->IsShown()) {
                described.name = RichText::Strip(static_cast<const Label&>(*sibling).text);
                break;
            }
    if (described.name.empty()) described.name = field.placeholder;
    return described;
}

void WebTextEditing::ApplyEdits(Widget& root) {
    root_ = &root;
    for (DomTextEdit& edit : layer_.TakeEdits()) {
        // Looked up anew for each edit, because a Began or an end earlier in the same batch
        // changes edited_.
        auto* edited = LockedAs<InputField>(edited_);
        if (edit.kind == DomTextEdit::Kind::Began) {
            InputField* field = FieldOf(root, edit.field);
            if (!field || !field->interactable) {
                layer_.StopInput();
                continue;
            }
            edited_ = field->Handle();
            editing_ = true;
            // Kept for every way out that discards the edit: a cancel, an end without typing, or
            // the field going away.
            before_ = field->text;
            typed_ = false;
            placed_.reset();
            selection_[0] = edit.selectionStart;
            selection_[1] = edit.selectionEnd;
            continue;
        }
        if (!edited || IdOf(*edited) != edit.field) continue; // an edit of a field that went
        switch (edit.kind) {
        case DomTextEdit::Kind::Changed:
            edited->text = edit.text;
            typed_ = true;
            selection_[0] = edit.selectionStart;
            selection_[1] = edit.selectionEnd;
            break;
        case DomTextEdit::Kind::Selected:
            selection_[0] = edit.selectionStart;
            selection_[1] = edit.selectionEnd;
            break;
        case DomTextEdit::Kind::Ended:
            // Stop clears neither typed_ nor before_, so both can still be read below; further
            // edits in the batch are dropped until the next Began.
            Stop();
            if (typed_) {
                edited->EndEdit(edit.text);
            } else {
                edited->text = before_;
                edited->focused = false;
            }
            break;
        case DomTextEdit::Kind::Cancelled:
            Stop();
            edited->text = before_;
            edited->focused = false;
            break;
        case DomTextEdit::Kind::Began:
            break;
        }
    }
}

void WebTextEditing::Stop() {
    // Only this side's state is cleared. When the page did not end the edit itself, the caller
    // must also call StopInput, as Follow does.
    edited_.reset();
    editing_ = false;
    placed_.reset();
}

void WebTextEditing::Follow(Widget& root) {
    root_ = &root;
    // Tests editing_ and not edited_, so that an expired field still reaches the branch below that
    // stops the page's input.
    if (!editing_) {
        OfferFocused(root);
        return;
    }
    auto* edited = LockedAs<InputField>(edited_);
    if (!edited || !edited->IsShownInHierarchy() || !edited->interactable) {
        if (edited) edited->text = before_;
        Stop();
        layer_.StopInput();
        return;
    }
    const auto rect = rectOf_(*edited);
    if (!rect) return;
    // Spares the page a call on frames where the field stayed put. Began resets placed_, so a new
    // edit is placed at least once.
    if (placed_ && placed_->x == rect->x && placed_->y == rect->y && placed_->width == rect->width &&
        placed_->height == rect->height)
        return;
    placed_ = rect;
    layer_.PlaceInput({rect->x, rect->y, rect->width, rect->height});
}

void WebTextEditing::OfferFocused(const Widget& root) {
    const InputField* focused = nullptr;
    EachShown(root, [&](const Widget& widget) {
        if (!focused && Editable(widget) && static_cast<const InputField&>(widget).focused)
            focused = static_cast<const InputField*>(&widget);
    });
    // Offered once for each time a field is given the keyboard.
    const uint32_t id = focused ? IdOf(*focused) : 0;
    // A field focused for five frames is offered on the first; losing focus sets offered_ to 0, so
    // focusing it again offers it again.
    if (id == offered_) return;
    offered_ = id;
    if (focused)
        if (const auto field = Describe(*focused)) layer_.OfferInput(*field);
}
