/*
 * Passes text fields, accessibility nodes and announcements to the page's script as JSON or plain
 * text, and takes its reports back through exported C functions. Those functions find the layer
 * through DomLayer::Current(). Reports are queued in edits_ and presses_ and wake the frame loop,
 * which empties the queues with TakeEdits and TakePresses; only the field questions are answered
 * on the spot. In a page without Module.blDom the outgoing calls do nothing.
 */
#include "platform/web/DomLayer.h"

#include <cstdio>
#include <utility>

#include <emscripten.h>

// clang-format off
EM_JS(void, bl_dom_place_input, (float x, float y, float width, float height), {
    if (Module.blDom) Module.blDom.place(x, y, width, height);
});
EM_JS(void, bl_dom_offer_input, (const char* json), { if (Module.blDom) Module.blDom.offer(UTF8ToString(json)); });
EM_JS(void, bl_dom_stop_input, (), { if (Module.blDom) Module.blDom.stop(); });
EM_JS(void, bl_dom_mirror, (const char* json), { if (Module.blDom) Module.blDom.mirror(UTF8ToString(json)); });
EM_JS(void, bl_dom_announce, (const char* text), { if (Module.blDom) Module.blDom.announce(UTF8ToString(text)); });
// clang-format on

namespace {

void AppendRect(std::string& out, const DomRect& rect) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, ",\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f", rect.x, rect.y,
                  rect.width, rect.height);
    out += numbers;
}

// With no default branch, a compiler that checks enum switches can point out a mode added later.
// Text leaves the switch for the last return, which also serves a value outside the enum.
const char* ModeName(DomInputMode mode) {
    switch (mode) {
    case DomInputMode::Numeric:
        return "numeric";
    case DomInputMode::Decimal:
        return "decimal";
    case DomInputMode::Text:
        break;
    }
    return "text";
}

const char* RoleName(DomRole role) {
    switch (role) {
    case DomRole::Button:
        return "button";
    case DomRole::TextBox:
        return "textbox";
    case DomRole::List:
        return "list";
    case DomRole::ListItem:
        return "listitem";
    case DomRole::Text:
        break;
    }
    return "text";
}

// The page gets a bare pointer, so the text must outlive this call; the static string holds it
// until the next question overwrites it. The page has to copy it before asking again.
const char* Answer(const std::optional<DomField>& field) {
    static std::string json;
    json = DomLayer::Describe(field);
    return json.c_str();
}

} // namespace

DomLayer* DomLayer::current_ = nullptr;

// The newest layer answers the page. The destructor clears current_ only if it is still its own,
// so an older layer that goes later does not cut off the newer one.
DomLayer::DomLayer() {
    current_ = this;
}

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

DomLayer::~DomLayer() {
    if (current_ == this) current_ = nullptr;
}

std::string DomLayer::Describe(const std::optional<DomField>& field) {
    if (!field) return "null";
    std::string json = "{\"id\":" + std::to_string(field->id) + ",\"name\":";
    AppendJsonString(json, field->name);
    json += ",\"text\":";
    AppendJsonString(json, field->text);
    json += ",\"mode\":\"";
    json += ModeName(field->mode);
    json += '"';
    // Left out when false, so the page must read a missing "secret" as no.
    if (field->secret) json += ",\"secret\":true";
    AppendRect(json, field->rect);
    json += '}';
    return json;
}

void DomLayer::PlaceInput(const DomRect& rect) {
    bl_dom_place_input(rect.x, rect.y, rect.width, rect.height);
}

void DomLayer::OfferInput(const DomField& field) {
    bl_dom_offer_input(Describe(field).c_str());
}

void DomLayer::StopInput() {
    bl_dom_stop_input();
}

std::vector<DomTextEdit> DomLayer::TakeEdits() {
    // Hands over the edits in order of arrival and leaves the queue empty, so each is seen once.
    return std::exchange(edits_, {});
}

void DomLayer::Arrived(DomTextEdit edit) {
    edits_.push_back(std::move(edit));
    // The edit is queued before the wake, so the woken loop finds it.
    if (wake) wake();
}

void DomLayer::Publish(const std::vector<DomNode>& nodes) {
    std::string json = "[";
    for (const DomNode& node : nodes) {
        // The opening bracket alone is one character, so only the first node goes without a comma.
        // An empty list is still sent, as [].
        if (json.size() > 1) json += ',';
        json += "{\"i\":" + std::to_string(node.id) + ",\"p\":" + std::to_string(node.parent) + ",\"r\":\"";
        json += RoleName(node.role);
        json += "\",\"n\":";
        AppendJsonString(json, node.name);
        if (!node.value.empty()) {
            json += ",\"v\":";
            AppendJsonString(json, node.value);
        }
        if (node.disabled) json += ",\"d\":1";
        if (node.rect) AppendRect(json, *node.rect);
        json += '}';
    }
    json += ']';
    bl_dom_mirror(json.c_str());
}

void DomLayer::Announce(const std::string& text) {
    bl_dom_announce(text.c_str());
}

std::vector<uint32_t> DomLayer::TakePresses() {
    return std::exchange(presses_, {});
}

void DomLayer::Pressed(uint32_t id) {
    presses_.push_back(id);
    if (wake) wake();
}

// The page's questions and reports (dom-layer.js). Texts arrive as UTF-8.
extern "C" {
// Nothing in C++ calls these functions; EMSCRIPTEN_KEEPALIVE stops the linker from dropping them.
EMSCRIPTEN_KEEPALIVE const char* bl_text_field_at(float x, float y) {
    DomLayer* layer = DomLayer::Current();
    return Answer(layer && layer->fieldAt ? layer->fieldAt(x, y) : std::nullopt);
}
EMSCRIPTEN_KEEPALIVE const char* bl_text_field_by_id(uint32_t id) {
    DomLayer* layer = DomLayer::Current();
    return Answer(layer && layer->fieldById ? layer->fieldById(id) : std::nullopt);
}
EMSCRIPTEN_KEEPALIVE void bl_text_input_report(int kind, uint32_t field, const char* text,
                                               uint32_t selectionStart, uint32_t selectionEnd) {
    DomLayer* layer = DomLayer::Current();
    // The page sends the kind as a number in the enum's order, 0 for Began to 4 for Selected.
    // Reordering the enum changes what its reports mean, and a kind added after Selected is
    // refused until this bound moves.
    if (!layer || kind < 0 || kind > static_cast<int>(DomTextEdit::Kind::Selected)) return;
    layer->Arrived(
        {static_cast<DomTextEdit::Kind>(kind), field, text ? text : "", selectionStart, selectionEnd});
}
EMSCRIPTEN_KEEPALIVE void bl_accessible_press(uint32_t id) {
    if (DomLayer* layer = DomLayer::Current()) layer->Pressed(id);
}
}
