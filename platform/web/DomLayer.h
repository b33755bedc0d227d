#pragma once

// The page's own elements over the canvas, for what a canvas cannot do; dom-layer.js builds
// them, this is the app's side of them.
//  - the text input: a hidden <input> that mirrors the text field being edited, so a phone
//    shows its keyboard and an IME composes into it. The page focuses it inside the tap's own
//    event (iOS shows a keyboard only then), asking the app which field lies under the tap
//    (FieldAt). What is typed, and the end of the edit (Enter, the input losing the focus,
//    Escape to cancel), come back queued, for the frame loop to hand to the field
//  - the accessibility mirror: a tree of real elements (role, name, value, state, place) that
//    screen readers read and press, published whole and reconciled by the page element by
//    element, so what did not change keeps its element; presses come back queued. A live
//    region speaks what Announce is given
// It knows no widget: the app describes its fields and widgets in these plain terms. One layer
// at a time answers the page.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct DomRect {
    float x = 0, y = 0, width = 0, height = 0; // CSS pixels from the page's top left
};

enum class DomInputMode { Text, Numeric, Decimal };

// A field as the text input takes it over.
struct DomField {
    uint32_t id = 0;
    std::string name; // what a screen reader calls it
    std::string text;
    DomInputMode mode = DomInputMode::Text;
    bool secret = false; // a password: the input masks it, and no keyboard learns or suggests it
    DomRect rect;
};

// What the page's input reports of its edit of a field: it took the field over (Began), what
// it holds after each change, its caret or selection moved (Selected), and how the edit ended.
// The selection is in bytes of the UTF-8 text, on character boundaries.
struct DomTextEdit {
    enum class Kind { Began, Changed, Ended, Cancelled, Selected };
    Kind kind = Kind::Changed;
    uint32_t field = 0;
    std::string text;
    size_t selectionStart = 0, selectionEnd = 0;
};

enum class DomRole { Button, Text, TextBox, List, ListItem };

struct DomNode {
    uint32_t id = 0;
    uint32_t parent = 0; // 0: the mirror's root; a parent comes before its children
    DomRole role = DomRole::Text;
    std::string name;
    std::string value;
    bool disabled = false;
    std::optional<DomRect> rect;
};

// Appends `text` as a JSON string, the form the page's scripts parse.
void AppendJsonString(std::string& out, const std::string& text);

class DomLayer {
  public:
    DomLayer();
    ~DomLayer();
    DomLayer(const DomLayer&) = delete;
    DomLayer& operator=(const DomLayer&) = delete;

    // The page asks these while the frame loop waits: they only look.
    std::function<std::optional<DomField>(float x, float y)> fieldAt;
    std::function<std::optional<DomField>(uint32_t id)> fieldById;
    // Called when something arrives from the page, so a sleeping frame loop wakes for it.
    std::function<void()> wake;

    // The app gave the field the keyboard by itself: the input takes it where the browser
    // lets it (reported as Began).
    void OfferInput(const DomField& field);
    // The input follows its field while the edit lasts.
    void PlaceInput(const DomRect& rect);
    // Ends the page's edit without a word back (its field went away).
    void StopInput();
    std::vector<DomTextEdit> TakeEdits();

    void Publish(const std::vector<DomNode>& nodes);
    void Announce(const std::string& text);
    std::vector<uint32_t> TakePresses();

    // What the exported page entry points reach; none while no layer is open.
    static DomLayer* Current() { return current_; }
    void Arrived(DomTextEdit edit);
    void Pressed(uint32_t id);
    // The field as JSON for the page, or "null".
    static std::string Describe(const std::optional<DomField>& field);

  private:
    static DomLayer* current_;
    std::vector<DomTextEdit> edits_;
    std::vector<uint32_t> presses_;
};
