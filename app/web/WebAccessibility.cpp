/*
 * Mirrors the shown widgets into a flat list of DomNodes for a DomLayer, and turns presses on
 * those nodes back into presses of the real buttons. Update walks the tree once to hash it and
 * collect timer texts, and a second time to build nodes only when the hash differs from the last
 * published one. ApplyPresses resolves ids through the button table kept from that last build.
 * Nodes name their parent by id, with 0 at the top.
 */
#include "app/web/WebAccessibility.h"

#include <cctype>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"

namespace {

// FNV-1a, over what the mirror would show.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void Text(const std::string& text) {
        Bytes(text.data(), text.size());
        // The closing zero byte marks where a text ends; without it "ab" then "c" would feed the
        // same bytes as "a" then "bc".
        Bytes("", 1);
    }
    // Hashes the bytes as they lie in memory, so T must be a plain type without padding.
    template <typename T> void Plain(T number) { Bytes(&number, sizeof number); }
};

// "ButtonAddFirstExercise" as "Add first exercise", for a button with nothing else to say.
std::string FromWidgetName(const std::string& name) {
    std::string_view rest = name;
    if (rest.rfind("Button", 0) == 0 && rest.size() > 6) rest.remove_prefix(6);
    std::string words;
    for (const char c : rest) {
        // A capital starts a new word in lower case, except at the very beginning:
        // "ButtonStopSync" loses its prefix and becomes "Stop sync". Square brackets are dropped.
        if (std::isupper(static_cast<unsigned char>(c)) && !words.empty()) {
            words += ' ';
            words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (c != '[' && c != ']') {
            words += c;
        }
    }
    return words;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

struct WebAccessibility::Walk {
    // False for the comparing walk, which fills only the hash and the timers; nodes and buttons
    // are filled when it is true.
    bool build = false;
    Hash hash;
    std::vector<DomNode> nodes;
    std::unordered_map<uint32_t, std::weak_ptr<Widget>> buttons;
    std::unordered_map<uint32_t, std::string> timers;
};

WebAccessibility::WebAccessibility(DomLayer& layer, WebTextEditing::RectOf rectOf,
                                   std::vector<std::string> timerLabels)
    : layer_(layer), rectOf_(std::move(rectOf)), timerLabels_(timerLabels.begin(), timerLabels.end()) {}

// True for a time whose last field is "00", as in "12:00", "-1:00" or "1:02:00". "12:05" fails the
// last test, and ":00" is refused because nothing stands before the colon.
bool WebAccessibility::AtWholeMinute(const std::string& text) {
    const std::string trimmed = Trimmed(text);
    std::string_view rest = trimmed;
    if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
    const size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || rest.size() - colon != 3) return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != colon && !std::isdigit(static_cast<unsigned char>(rest[i])) && rest[i] != ':') return false;
    return rest.substr(colon + 1) == "00";
}

// Adds a widget to the walk before its children, so a parent's node comes ahead of theirs. Kinds
// that pass on their own parent's id, such as labels, leave their children hanging from the
// nearest ancestor that has a node.
void WebAccessibility::Visit(const Widget& widget, uint32_t parent, Walk& walk) const {
    const uint32_t id = WebTextEditing::IdOf(widget);
    const auto rect = rectOf_(widget);
    // The hash takes what the element is made from, as it stands: the walk that only compares
    // makes no text.
    walk.hash.Plain(id);
    walk.hash.Plain(parent);
    walk.hash.Plain(widget.Kind());
    // Sides are hashed rounded, so a move from 10.2 to 10.4 alone does not cause a new build; the
    // node itself gets the unrounded rectangle.
    if (rect)
        for (const float side : {rect->x, rect->y, rect->width, rect->height})
            walk.hash.Plain(static_cast<int32_t>(std::lround(side)));
    DomNode node;
    node.id = id;
    node.parent = parent;
    if (rect) node.rect = DomRect{rect->x, rect->y, rect->width, rect->height};
    // Moves node into the list, so it may be called only once in a visit.
    auto add = [&](DomRole role, std::string name, std::string value, bool disabled) {
        node.role = role;
        node.name = std::move(name);
        node.value = std::move(value);
        node.disabled = disabled;
        walk.nodes.push_back(std::move(node));
    };
    auto children = [&](uint32_t under, bool items) {
        for (const auto& child : widget.Children()) {
            if (!child->IsShown()) continue;
            if (!items) {
                Visit(*child, under, walk);
                continue;
            }
            // Flips the top bit: a child with id 5 gets the list item 0x80000005, and its own
            // nodes go under that.
            const uint32_t item = WebTextEditing::IdOf(*child) ^ 0x80000000u; // beside the row's own
            if (walk.build) {
                DomNode row;
                row.id = item;
                row.parent = under;
                row.role = DomRole::ListItem;
                walk.nodes.push_back(std::move(row));
            }
            Visit(*child, item, walk);
        }
    };
    switch (widget.Kind()) {
    case WidgetKind::Button: {
        const auto& button = static_cast<const Button&>(widget);
        walk.hash.Text(button.caption);
        walk.hash.Plain(button.interactable);
        // A caption drawn by a label inside the button.
        const Label* inner = nullptr;
        for (const auto& child : widget.Children())
            if (!inner && child->IsShown() && child->Kind() == WidgetKind::Label)
                inner = static_cast<const Label*>(child.get());
        // Hashed even when the caption is what gets shown. The name is the caption, else this
        // first shown label, else one made from the widget's name. The button's children are not
        // visited, so the label makes no node of its own.
        if (inner) walk.hash.Text(inner->text);
        if (!walk.build) return;
        std::string name = RichText::Strip(button.caption);
        if (name.empty() && inner) name = RichText::Strip(inner->text);
        if (name.empty()) name = FromWidgetName(widget.Name());
        walk.buttons[id] = const_cast<Widget&>(widget).Handle();
        add(DomRole::Button, std::move(name), {}, !button.interactable);
        return;
    }
    case WidgetKind::Label: {
        const auto& label = static_cast<const Label&>(widget);
        walk.hash.Text(label.text);
        if (timerLabels_.count(widget.Name())) walk.timers[id] = label.text;
        if (walk.build) {
            std::string text = RichText::Strip(label.text);
            // A label of spaces alone makes no node, though its text still counts in the hash.
            if (!Trimmed(text).empty()) add(DomRole::Text, std::move(text), {}, false);
        }
        children(parent, false);
        return;
    }
    case WidgetKind::InputField: {
        // Its name is its row's label, which hashes itself.
        const auto& field = static_cast<const InputField&>(widget);
        // A masked field's real text is hashed too, so an edit leads to a new build, although the
        // mirror gets eight asterisks for any length above zero.
        walk.hash.Text(field.text);
        walk.hash.Text(field.placeholder);
        walk.hash.Plain(field.interactable);
        if (!walk.build) return;
        std::string name;
        if (const Widget* row = widget.Parent())
            for (const auto& sibling : row->Children())
                if (name.empty() && sibling->IsShown() && sibling->Kind() == WidgetKind::Label)
                    name = RichText::Strip(static_cast<const Label&>(*sibling).text);
        if (name.empty()) name = field.placeholder;
        // A password is read out as dots, never as its text.
        add(DomRole::TextBox, std::move(name),
            field.masked ? std::string(field.text.empty() ? 0 : 8, '*') : field.text, !field.interactable);
        return;
    }
    case WidgetKind::Container:
    case WidgetKind::DragList:
        if (walk.build) add(DomRole::List, {}, {}, false);
        children(id, true);
        return;
    default:
        children(parent, false);
        return;
    }
}

void WebAccessibility::ApplyPresses() {
    for (const uint32_t id : layer_.TakePresses()) {
        const auto found = buttons_.find(id);
        if (found == buttons_.end()) continue;
        auto* button = LockedAs<Button>(found->second);
        // Checked again at the time of the press, since the button may have been removed, disabled
        // or hidden after the mirror was published.
        if (!button || !button->interactable || !button->IsShownInHierarchy()) continue;
        // As a quick tap raises them: a step button takes its step on the press.
        auto keepAlive = button->Handle().lock();
        // A handler may remove its own button; the handle locked above keeps it alive until Click
        // has returned.
        button->PressDown();
        button->Release();
        button->Click();
    }
}

void WebAccessibility::Update(const Widget& root) {
    Walk walk;
    for (const auto& child : root.Children())
        if (child->IsShown()) Visit(*child, 0, walk);
    // Timers are followed every frame, the mirror only when it changed.
    for (const auto& [id, text] : walk.timers) {
        const auto last = timerTexts_.find(id);
        // Speaks only when a known timer's text changes to a whole minute, so a timer that has
        // just appeared stays silent and one standing at "1:00" is announced once.
        if (last != timerTexts_.end() && last->second != text && AtWholeMinute(text))
            layer_.Announce(Trimmed(text));
    }
    // Comes before the early return, so the next frame compares with this one even when the mirror
    // is unchanged.
    timerTexts_ = std::move(walk.timers);
    if (published_ && walk.hash.value == shown_) return;
    Walk full;
    full.build = true;
    for (const auto& child : root.Children())
        if (child->IsShown()) Visit(*child, 0, full);
    layer_.Publish(full.nodes);
    // Replaced together with the published nodes, so a press is looked up among the buttons of the
    // mirror it was made on.
    buttons_ = std::move(full.buttons);
    shown_ = walk.hash.value;
    published_ = true;
}
