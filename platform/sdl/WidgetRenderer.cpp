#include "platform/sdl/WidgetRenderer.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <span>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "platform/sdl/ImGuiFontSizes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Chart.h"
#include "platform/ui/DragList.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollView.h"

namespace {

ImVec4 ToImGui(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// A button under the pointer or pressed is its own colour a little lighter: the theme's one
// hover colour would turn a green or red button grey-blue, which reads as disabled.
ImVec4 Lighter(Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}
constexpr float hoverLift = 0.12f;
constexpr float pressLift = 0.24f;
// The smallest a caption is drawn to fit its button, relative to the normal size.
constexpr float minCaptionScale = 0.5f;
// ... and a caption that may be cut instead, which stays easy to read.
constexpr float minCutCaptionScale = 0.85f;

// Kind is tested first because the cast is valid only for an Image. DrawChildren and DrawRow leave
// such an image out of the layout.
bool IsBackground(const Widget& widget) {
    return widget.Kind() == WidgetKind::Image && static_cast<const Image&>(widget).background;
}

// The first shown background wins; a second one is not drawn, since the layout skips every
// background image.
Widget* BackgroundOf(const Widget& panel) {
    for (const auto& child : panel.Children())
        if (child->IsShown() && IsBackground(*child)) return child.get();
    return nullptr;
}

// A plain label gives exactly one run, even for an empty text, so an empty list can only come from
// Parse. The runs are copies: Elide may cut them without touching the label.
std::vector<TextRun> RunsOf(const Label& label) {
    return label.richText ? RichText::Parse(label.text, label.color)
                          : std::vector<TextRun>{{label.text, label.color}};
}

// Measures with ImGui's current font and window font scale, so the label's own font must be set
// before the call.
float RunsWidth(const std::vector<TextRun>& runs) {
    float width = 0;
    for (const TextRun& run : runs)
        width += ImGui::CalcTextSize(run.text.c_str()).x;
    return width;
}

// Cuts the runs, at whole UTF-8 characters, so that they and an ellipsis fit in `room`.
void Elide(std::vector<TextRun>& runs, float room) {
    static const char ellipsis[] = "\u2026";
    const float ellipsisWidth = ImGui::CalcTextSize(ellipsis).x;
    float used = 0;
    // With room 100, an ellipsis of 10 and runs 70 and 50 wide, the first is kept (70 + 10 fits);
    // the second is cut until it is at most 20 wide, so that 70 + 20 + 10 fits.
    for (size_t i = 0; i < runs.size(); ++i) {
        std::string& text = runs[i].text;
        const float width = ImGui::CalcTextSize(text.c_str()).x;
        if (used + width + ellipsisWidth <= room || (i + 1 == runs.size() && used + width <= room)) {
            used += width;
            continue;
        }
        // Takes one character off per pass and measures again. When not even the ellipsis fits,
        // the text ends up empty and the ellipsis is added all the same.
        while (!text.empty() && used + ImGui::CalcTextSize(text.c_str()).x + ellipsisWidth > room) {
            // The last character: its continuation bytes, then its first byte.
            while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
                text.pop_back();
            // For "é" (C3 A9) the inner loop removed A9 and this removes C3. The check covers a
            // text that held nothing but continuation bytes.
            if (!text.empty()) text.pop_back();
        }
        // Spaces before the cut would leave a gap in front of the ellipsis.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        text += ellipsis;
        // The runs after the cut are dropped, and the ellipsis takes the colour of the run it
        // ends.
        runs.resize(i + 1);
        return;
    }
}

void WantSizesBelow(const Widget& widget, ImGuiFontSizes& fonts) {
    switch (widget.Kind()) {
    case WidgetKind::Label: {
        const auto& label = static_cast<const Label&>(widget);
        fonts.Want(label.fontScale);
        fonts.WantCharacters(label.text);
        break;
    }
    case WidgetKind::Button:
        fonts.WantCharacters(static_cast<const Button&>(widget).caption);
        break;
    case WidgetKind::InputField: {
        const auto& field = static_cast<const InputField&>(widget);
        fonts.WantCharacters(field.text);
        fonts.WantCharacters(field.placeholder);
        break;
    }
    case WidgetKind::Chart: {
        const auto& chart = static_cast<const Chart&>(widget);
        fonts.Want(WidgetRenderer::ChartTextScale);
        fonts.WantCharacters(chart.emptyText);
        for (const ChartAxis* axis : {&chart.xAxis, &chart.yAxis}) {
            fonts.WantCharacters(axis->title);
            for (const ChartTick& tick : axis->ticks)
                fonts.WantCharacters(tick.label);
        }
        for (const ChartSeries& series : chart.series)
            fonts.WantCharacters(series.name);
        break;
    }
    default:
        break;
    }
    for (const auto& child : widget.Children())
        WantSizesBelow(*child, fonts);
}

} // namespace

std::string WidgetRenderer::BreakAtSeparators(const std::string& text, float room) {
    std::string out;
    out.reserve(text.size() + 8);
    size_t lineStart = 0;                 // in `out`
    size_t lastBreak = std::string::npos; // in `out`: the character a line may end after
    float lineWidth = 0;
    // Unrounded, unlike ImGui::CalcTextSize, so that widths add up.
    auto width = [font = ImGui::GetFont(), size = ImGui::GetFontSize()](const char* begin, const char* end) {
        return font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
    };
    for (size_t i = 0; i < text.size();) {
        // One whole UTF-8 character at a time.
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        const size_t at = out.size();
        out.append(text, i, next - i);
        i = next;
        const char first = out[at];
        if (first == '\n') {
            lineStart = out.size();
            lastBreak = std::string::npos;
            lineWidth = 0;
            continue;
        }
        lineWidth += width(out.c_str() + at, out.c_str() + out.size());
        // A space may hang past the end: it becomes the line's end.
        if (first != ' ' && lineWidth > room && lastBreak != std::string::npos) {
            if (out[lastBreak] == ' ') {
                out[lastBreak] = '\n';
                lineStart = lastBreak + 1;
            } else {
                out.insert(lastBreak + 1, 1, '\n');
                lineStart = lastBreak + 2;
            }
            lastBreak = std::string::npos;
            lineWidth = width(out.c_str() + lineStart, out.c_str() + out.size());
        }
        if (first == ' ' || first == '/') lastBreak = out.size() - 1;
    }
    return out;
}

void WidgetRenderer::WantTextSizes(const Widget& root, ImGuiFontSizes& fonts) const {
    WantSizesBelow(root, fonts);
    // What is being typed is not in the tree until the edit ends.
    for (const auto& [widget, text] : editBuffers_)
        fonts.WantCharacters(text);
}

// The result is a font and the scale still to be applied to it. A null font stands for ImGui's
// current one, which then takes the whole text scale; callers handle both cases by multiplying
// with the scale.
WidgetRenderer::LabelFont WidgetRenderer::FontFor(float textScale) const {
    if (fonts_) {
        const ImGuiFontSizes::Choice choice = fonts_->Font(textScale);
        if (choice.font) return {choice.font, choice.scale};
    }
    return {nullptr, textScale};
}

WidgetRenderer::LabelFont WidgetRenderer::FontOf(const Label& label) const {
    return FontFor(label.fontScale);
}

// The queue holds a weak handle, so an event for a widget destroyed in the meantime is dropped.
// While the event runs, the locked handle keeps its widget alive.
void WidgetRenderer::Defer(Widget& widget, std::function<void(Widget&)> event) {
    events_.push_back([handle = widget.Handle(), event = std::move(event)] {
        if (auto alive = handle.lock()) event(*alive);
    });
}

void WidgetRenderer::DispatchEvents() {
    answerPending_ = false;
    std::vector<std::function<void()>> events;
    events.swap(events_);
    for (auto& event : events)
        event();
}

// Empty for a widget that the last finished Draw did not reach. The address is only a key here and
// is not followed.
std::optional<WidgetRect> WidgetRenderer::LastRect(const Widget& widget) const {
    auto found = rects_.find(&widget);
    if (found == rects_.end()) return std::nullopt;
    return found->second;
}

void WidgetRenderer::Draw(Widget& root, float scale, float displayWidth, float displayHeight) {
    scale_ = scale;
    focusPending_ = false;
    seenFocusRequests_.clear();
    seenBuffers_.clear();
    seenScroll_.clear();
    seenRects_.clear();
    FollowFinger();
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    for (const auto& layer : root.Children()) {
        if (!layer->IsShown()) continue;
        ImGui::SetNextWindowPos({layer->anchoredPosition.x * scale, -layer->anchoredPosition.y * scale});
        // A layer with a height of its own (a banner) covers only that much of the screen.
        const float height = layer->preferredSize.y > 0 ? layer->preferredSize.y * scale : displayHeight;
        ImGui::SetNextWindowSize({displayWidth, height});
        ImGui::PushID(layer.get());
        // ImGui puts a window made with NoBringToFrontOnFocus behind every other; a banner that
        // first shows after the panels must stay over them instead.
        const ImGuiWindowFlags layerFlags =
            layer->preferredSize.y > 0 ? flags & ~ImGuiWindowFlags_NoBringToFrontOnFocus : flags;
        if (ImGui::Begin(layer->Name().c_str(), nullptr, layerFlags)) DrawWidget(*layer);
        ImGui::End();
        ImGui::PopID();
    }
    editBuffers_.swap(seenBuffers_);
    focusRequests_.swap(seenFocusRequests_);
    // Tab (or a focus request) moves the keyboard in ImGui's next frame, and in the frame
    // between no field takes what is typed.
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    focusPending_ = focusPending_ || context.NavMoveSubmitted || context.NavNextActivateId != 0;
    scrollPositions_.swap(seenScroll_);
    rects_.swap(seenRects_);
    if (auto list = dragList_.lock(); list && ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
        const int target = dropTarget_;
        Defer(*list, [target](Widget& w) { static_cast<DragList&>(w).Drop(target); });
        dragList_.reset();
    }
}

void WidgetRenderer::FollowFinger() {
    const ImGuiIO& io = ImGui::GetIO();
    const double now = ImGui::GetTime();
    fingerPressedThisFrame_ = false;
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        // A new press stops a glide, whatever presses.
        touchScroll_.Stop();
        touchScrollView_.reset();
        touchPressedButton_ = 0;
        if (pressIsTouch_) {
            touchScroll_.Press(io.MousePos.y, now);
            fingerPressedThisFrame_ = true;
        }
        return;
    }
    if (!touchScroll_.Pressed()) return;
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        const bool wasDragging = touchScroll_.Dragging();
        touchScroll_.Move(io.MousePos.y, now);
        if (!wasDragging && touchScroll_.Dragging()) {
            // The drag is the scroll view's only if the finger began on a button or on
            // nothing (ImGui holds a press on a window's empty part as the window's own); a
            // field, a scroll bar or a handle keeps what it was given.
            const ImGuiContext& context = *ImGui::GetCurrentContext();
            const ImGuiID active = context.ActiveId;
            const bool onNothing =
                active == 0 || (context.ActiveIdWindow && active == context.ActiveIdWindow->MoveId);
            if (touchScrollView_.expired() || (!onNothing && active != touchPressedButton_))
                touchScroll_.Stop();
            else if (active != 0)
                ImGui::ClearActiveID();
        }
    }
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) touchScroll_.Release(now);
}

void WidgetRenderer::ScrollUnderFinger(Widget& view) {
    if (touchScrollView_.lock().get() != &view) return;
    if (!touchScroll_.Dragging() && !touchScroll_.Gliding()) {
        touchScrollY_ = ImGui::GetScrollY();
        return;
    }
    const float offset = touchScroll_.TakeOffset(ImGui::GetTime());
    if (offset == 0) return;
    const float maxY = ImGui::GetScrollMaxY();
    const float y = std::clamp(touchScrollY_ + offset, 0.0f, maxY);
    // A glide ends at either end of the list; a drag goes on following the finger.
    if (touchScroll_.Gliding() && (y == 0 || y == maxY)) touchScroll_.Stop();
    touchScrollY_ = y;
    ImGui::SetScrollY(y);
    if (maxY <= 0) return;
    // The widget model follows at once, so the next frame does not take the old position for
    // one set from code.
    const float position = 1.0f - y / maxY;
    seenScroll_[&view] = position;
    Defer(view,
          [position](Widget& w) { static_cast<ScrollView&>(w).SetVerticalNormalizedPosition(position); });
}

void WidgetRenderer::DrawChildren(Widget& widget) {
    if (widget.childLayout == ChildLayout::Row) {
        DrawRow(widget);
        return;
    }
    // Every child of a column gets the full slot, whatever the one before it did with slotWidth_.
    const float outerSlot = slotWidth_;
    for (const auto& child : widget.Children()) {
        if (child->IsShown() && !IsBackground(*child)) DrawWidget(*child);
        slotWidth_ = outerSlot;
    }
}

// Predicts a child's height before it is drawn, because DrawRow needs all heights to align the
// baselines. Where nothing can be computed, the height of the last frame is taken; a child not
// drawn before counts as 0 and gets its real height in the next frame.
float WidgetRenderer::RowChildHeight(Widget& child, float width) const {
    if (child.preferredSize.y > 0) return child.preferredSize.y * scale_;
    if (child.Kind() == WidgetKind::Button) return DefaultButtonHeight * scale_;
    const auto last = rects_.find(&child);
    if (child.Kind() == WidgetKind::Label) {
        auto& label = static_cast<Label&>(child);
        const LabelFont lf = FontOf(label);
        ImFont* font = lf.font ? lf.font : ImGui::GetFont();
        // The size is passed to the font explicitly, so measuring needs no PushFont. It has to
        // match what DrawLabel sets, or rows would be laid out for another text size.
        const float size = font->FontSize * ImGui::GetIO().FontGlobalScale * lf.scale;
        float textWidth = 0;
        // A rich text without '<' is measured as it is, which saves parsing it each frame.
        if (!label.richText || label.text.find('<') == std::string::npos) {
            textWidth = font->CalcTextSizeA(size, FLT_MAX, 0.0f, label.text.c_str()).x;
        } else {
            for (const TextRun& run : RunsOf(label))
                textWidth += font->CalcTextSizeA(size, FLT_MAX, 0.0f, run.text.c_str()).x;
        }
        // A text that wraps takes the height it took last time.
        if (!label.elide && textWidth > width && last != rects_.end()) return last->second.height;
        return size;
    }
    return last != rects_.end() ? last->second.height : 0.0f;
}

float WidgetRenderer::TextMiddle(const Widget& child, float height) const {
    switch (child.Kind()) {
    case WidgetKind::Button:
        return height * 0.5f; // ImGui centres a caption
    case WidgetKind::InputField:
        return ImGui::GetFrameHeight() * 0.5f;
    case WidgetKind::Label: {
        const LabelFont lf = FontOf(static_cast<const Label&>(child));
        const float size =
            (lf.font ? lf.font : ImGui::GetFont())->FontSize * ImGui::GetIO().FontGlobalScale * lf.scale;
        // A label with a height of its own has its text in the middle of it.
        return child.preferredSize.y > 0 ? std::max(height, size) * 0.5f : size * 0.5f;
    }
    case WidgetKind::Panel:
    case WidgetKind::Container: {
        // A column of texts (a name over a result) lines up by its first text, as it was
        // drawn last time; the first frame it is centred whole.
        if (child.childLayout != ChildLayout::Column) return -1;
        const auto self = rects_.find(&child);
        if (self == rects_.end()) return -1;
        for (const auto& part : child.Children()) {
            if (!part->IsShown() || IsBackground(*part)) continue;
            const WidgetKind kind = part->Kind();
            if (kind != WidgetKind::Label && kind != WidgetKind::Button && kind != WidgetKind::InputField)
                continue;
            const auto drawn = rects_.find(part.get());
            if (drawn == rects_.end()) return -1;
            return drawn->second.y - self->second.y + TextMiddle(*part, drawn->second.height);
        }
        return -1;
    }
    default:
        return -1;
    }
}

void WidgetRenderer::DrawRow(Widget& row) {
    const float outerSlot = slotWidth_;
    const float available = outerSlot > 0 ? outerSlot : ImGui::GetContentRegionAvail().x;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    struct Slot {
        Widget* child;
        // Hidden but keeping its place: only its width is taken.
        bool placeOnly = false;
        float width = 0, height = 0;
        // From the top to the middle of its (first) line of text; none for children without.
        float middle = -1;
    };
    std::vector<Slot> slots;
    int flexible = 0;
    float fixed = 0;
    for (const auto& child : row.Children()) {
        if (IsBackground(*child)) continue;
        const bool placeOnly = !child->IsShown() && child->keepsPlaceWhenHidden && child->preferredSize.x > 0;
        if (!child->IsShown() && !placeOnly) continue;
        slots.push_back({child.get(), placeOnly});
        if (child->preferredSize.x > 0)
            fixed += child->preferredSize.x * scale_;
        else
            ++flexible;
    }
    if (slots.empty()) {
        ImGui::Dummy({0, 0});
        return;
    }
    const float gaps = spacing * static_cast<float>(slots.size() - 1);
    const float share =
        flexible > 0 ? std::max(1.0f, (available - fixed - gaps) / static_cast<float>(flexible)) : 0.0f;
    // Texts share one centre line: a button's caption, an input's text and each label's (or
    // column of labels') first line. The row is as tall as that needs; other children are
    // centred on its height.
    float centre = 0;
    for (Slot& slot : slots) {
        slot.width = slot.child->preferredSize.x > 0 ? slot.child->preferredSize.x * scale_ : share;
        if (slot.placeOnly) continue;
        slot.height = RowChildHeight(*slot.child, slot.width);
        if (slot.child->Kind() == WidgetKind::InputField)
            slot.height = std::max(slot.height, ImGui::GetFrameHeight());
        slot.middle = TextMiddle(*slot.child, slot.height);
        if (slot.middle >= 0) centre = std::max(centre, slot.middle);
    }
    float rowHeight = 0;
    for (const Slot& slot : slots)
        rowHeight = std::max(rowHeight, (slot.middle >= 0 ? centre - slot.middle : 0.0f) + slot.height);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    float x = origin.x;
    for (const Slot& slot : slots) {
        if (!slot.placeOnly) {
            const float y = slot.middle >= 0 ? centre - slot.middle : (rowHeight - slot.height) * 0.5f;
            ImGui::SetCursorScreenPos({x, origin.y + y});
            slotWidth_ = slot.width;
            DrawWidget(*slot.child);
        }
        x += slot.width + spacing;
    }
    // The whole width and height, so what follows goes below the row.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy({available, rowHeight});
    ImGui::EndGroup();
    slotWidth_ = outerSlot;
}

void WidgetRenderer::DrawBackgroundPanel(Widget& panel, Widget& background) {
    // The content goes on the upper layer; the tint, whose size is known only afterwards, below.
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // A splitter of its own for each panel, because the draw list's built-in one cannot be nested
    // and a tinted panel may contain another.
    ImDrawListSplitter splitter;
    splitter.Split(drawList, 2);
    splitter.SetCurrentChannel(drawList, 1);
    const float margin = ImGui::GetStyle().FramePadding.x * 0.5f;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float outerSlot = slotWidth_;
    const float width = outerSlot > 0 ? outerSlot : ImGui::GetContentRegionAvail().x;
    ImGui::BeginGroup();
    ImGui::SetCursorScreenPos({at.x + margin, at.y + margin});
    // The inner group exists to measure the content alone; the outer one includes the margins and
    // becomes the item whose rectangle DrawWidget records.
    ImGui::BeginGroup();
    slotWidth_ = std::max(1.0f, width - 2 * margin);
    DrawChildren(panel);
    slotWidth_ = outerSlot;
    ImGui::EndGroup();
    // Must be read right after the inner EndGroup: the Dummy below becomes the last item.
    const ImVec2 contentMax = ImGui::GetItemRectMax();
    // The tint fills the given width but grows with content that is wider.
    const ImVec2 max{std::max(at.x + width, contentMax.x + margin), contentMax.y + margin};
    ImGui::Dummy({0, margin});
    ImGui::EndGroup();
    splitter.SetCurrentChannel(drawList, 0);
    drawList->AddRectFilled(at, max,
                            ImGui::ColorConvertFloat4ToU32(ToImGui(static_cast<Image&>(background).color)),
                            ImGui::GetStyle().FrameRounding * 0.5f);
    splitter.Merge(drawList);
    // The background never passes through DrawWidget, so its rectangle is recorded here for
    // LastRect.
    seenRects_[&background] = {at.x, at.y, max.x - at.x, max.y - at.y};
}

void WidgetRenderer::DrawLabel(Label& label) {
    const LabelFont lf = FontOf(label);
    if (lf.font) ImGui::PushFont(lf.font);
    ImGui::SetWindowFontScale(lf.scale);
    std::vector<TextRun> runs = RunsOf(label);
    const float room = slotWidth_ > 0 ? slotWidth_ : ImGui::GetContentRegionAvail().x;
    float width = RunsWidth(runs);
    if (label.elide && width > room) {
        Elide(runs, room);
        width = RunsWidth(runs);
    }
    // One line when it is cut or fits; otherwise wrapped at the width it has.
    const bool wrap = !label.elide && width > room && runs.size() == 1;
    if (wrap) runs[0].text = BreakAtSeparators(runs[0].text, room);
    // A label with a height of its own keeps it whatever its text (a line that comes and goes
    // moves nothing below it), its text in the middle.
    const float minHeight = label.preferredSize.y * scale_;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    if (minHeight > 0) {
        ImGui::BeginGroup();
        const float textHeight =
            runs.empty() ? ImGui::GetTextLineHeight()
                         : ImGui::CalcTextSize(runs[0].text.c_str(), nullptr, false, wrap ? room : -1.0f).y;
        ImGui::SetCursorScreenPos({top.x, top.y + std::max(0.0f, (minHeight - textHeight) * 0.5f)});
    }
    if (width < room && (label.centered || label.rightAligned))
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (room - width) * (label.centered ? 0.5f : 1.0f));
    if (runs.empty()) {
        ImGui::TextUnformatted("");
    } else if (runs.size() == 1) {
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(runs[0].color));
        if (wrap) ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + room);
        ImGui::TextUnformatted(runs[0].text.c_str());
        if (wrap) ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    } else {
        ImGui::BeginGroup();
        for (size_t i = 0; i < runs.size(); ++i) {
            if (i > 0) ImGui::SameLine(0.0f, 0.0f);
            ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(runs[i].color));
            ImGui::TextUnformatted(runs[i].text.c_str());
            ImGui::PopStyleColor();
        }
        ImGui::EndGroup();
    }
    if (minHeight > 0) {
        ImGui::SetCursorScreenPos(top);
        ImGui::Dummy({1.0f, minHeight});
        ImGui::EndGroup();
    }
    ImGui::SetWindowFontScale(1.0f);
    if (lf.font) ImGui::PopFont();
}

// Centred in the last item as ImGui centres a label, within the frame padding and clipped to
// the frame, in the current text colour (faded when disabled).
void WidgetRenderer::DrawCaption(const std::string& caption) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec2 text = ImGui::CalcTextSize(caption.c_str());
    const ImVec2 at{min.x + padding.x + std::max(0.0f, (max.x - min.x - 2 * padding.x - text.x) * 0.5f),
                    min.y + padding.y + std::max(0.0f, (max.y - min.y - 2 * padding.y - text.y) * 0.5f)};
    const ImVec4 clip{min.x, min.y, max.x, max.y};
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at,
                                        ImGui::GetColorU32(ImGuiCol_Text), caption.data(),
                                        caption.data() + caption.size(), 0.0f, &clip);
}

void WidgetRenderer::DrawWidget(Widget& widget) {
    ImGui::PushID(&widget);
    const ImVec2 size{widget.preferredSize.x * scale_, widget.preferredSize.y * scale_};
    switch (widget.Kind()) {
    case WidgetKind::Panel:
    case WidgetKind::Container:
        if (Widget* background = BackgroundOf(widget);
            background && widget.childLayout == ChildLayout::Column) {
            DrawBackgroundPanel(widget, *background);
        } else {
            ImGui::BeginGroup();
            DrawChildren(widget);
            ImGui::EndGroup();
        }
        break;
    case WidgetKind::Label:
        DrawLabel(static_cast<Label&>(widget));
        break;
    case WidgetKind::Button: {
        auto& button = static_cast<Button&>(widget);
        ImGui::BeginDisabled(!button.interactable);
        ImGui::PushStyleColor(ImGuiCol_Button, ToImGui(button.color));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, Lighter(button.color, hoverLift));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, Lighter(button.color, pressLift));
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(button.captionColor));
        std::string caption = button.caption.empty() ? button.Name() : button.caption;
        // Large touch targets: the full width (or the row's share) and a finger's height.
        const ImVec2 extent{size.x > 0 ? size.x : (slotWidth_ > 0 ? slotWidth_ : -FLT_MIN),
                            size.y > 0 ? size.y : DefaultButtonHeight * scale_};
        // ImGui keeps a caption below the frame padding; in a short button that pushes it low.
        const ImVec2 padding = ImGui::GetStyle().FramePadding;
        // A caption wider than its button (a narrow window, a long word) first takes the side
        // padding, then is drawn smaller to fit: never cut, never spilled over the next button.
        const float width = extent.x > 0 ? extent.x : ImGui::GetContentRegionAvail().x;
        const float captionWidth = ImGui::CalcTextSize(caption.c_str()).x;
        const float sidePadding = std::clamp((width - captionWidth) * 0.5f, 2.0f * scale_, padding.x);
        const float room = width - 2 * sidePadding;
        const bool shrunk = room > 0 && captionWidth > room;
        ImGui::PushStyleVar(
            ImGuiStyleVar_FramePadding,
            {sidePadding, std::clamp((extent.y - ImGui::GetFontSize()) * 0.5f, 0.0f, padding.y)});
        if (shrunk) {
            const float smallest = button.elideCaption ? minCutCaptionScale : minCaptionScale;
            ImGui::SetWindowFontScale(std::max(room / captionWidth, smallest));
            // Too long even at the smallest size (a tag of many words): cut, with an ellipsis.
            if (room / captionWidth < smallest) {
                std::vector<TextRun> runs{{caption, button.captionColor}};
                Elide(runs, room);
                caption = runs.front().text;
            }
        }
        // The caption is drawn as plain text over a button without a label: ImGui reads "##"
        // in a label as the start of its id and would cut a tag such as "a##b" there.
        const bool clicked = ImGui::Button("##button", extent);
        DrawCaption(caption);
        if (shrunk) ImGui::SetWindowFontScale(1.0f);
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(4);
        ImGui::EndDisabled();
        if (ImGui::IsItemActivated()) {
            if (fingerPressedThisFrame_) touchPressedButton_ = ImGui::GetItemID();
            Defer(widget, [](Widget& w) { static_cast<Button&>(w).PressDown(); });
        }
        if (ImGui::IsItemDeactivated()) Defer(widget, [](Widget& w) { static_cast<Button&>(w).Release(); });
        if (clicked) Defer(widget, [](Widget& w) { static_cast<Button&>(w).Click(); });
        if (clicked || ImGui::IsItemDeactivated()) answerPending_ = true;
        break;
    }
    case WidgetKind::InputField: {
        auto& field = static_cast<InputField&>(widget);
        // While the user edits, ImGui keeps the text and we keep a copy of it between frames,
        // exact UTF-8 both ways. The copy outlives the edit by a frame: Tab or a click on a
        // field drawn before this one ends the edit before this field is drawn again, and
        // the end of the edit hands on what was typed, not the text from before.
        const ImGuiID id = ImGui::GetID("##text");
        // Taken over by the page's own element: ImGui lets go (the tap that started it may
        // have activated the field here too) and shows the model's text, read-only.
        const bool elsewhere = &widget == editedElsewhere_;
        if (elsewhere && ImGui::GetActiveID() == id) ImGui::ClearActiveID();
        auto found = elsewhere ? editBuffers_.end() : editBuffers_.find(&widget);
        const bool editedLastFrame = found != editBuffers_.end();
        std::string buffer = editedLastFrame ? found->second : field.text;
        // The widget model gives the field the keyboard (a new exercise's name): ImGui takes
        // it over a frame or two, while keys wait (KeyboardFocusSettling). A field ImGui has
        // just let go of (Tab, a click elsewhere) keeps it let go.
        if (field.focused && field.interactable && !elsewhere && ImGui::GetActiveID() != id &&
            !editedLastFrame) {
            // Asked once; a field that has not taken it a few frames on stops holding keys back.
            const auto asked = focusRequests_.find(&widget);
            const int frames = asked != focusRequests_.end() ? asked->second + 1 : 0;
            if (frames == 0) ImGui::SetKeyboardFocusHere();
            focusPending_ = focusPending_ || frames < FocusFrames;
            seenFocusRequests_[&widget] = frames;
        }
        // No character filter for numbers: ImGui's would drop a decimal comma, and the field's
        // owner reads the text in the user's culture and marks what it cannot take.
        ImGuiInputTextFlags flags = 0;
        if (!field.interactable || elsewhere) flags |= ImGuiInputTextFlags_ReadOnly;
        if (field.masked) flags |= ImGuiInputTextFlags_Password;
        const bool marked = !field.problem.empty();
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(field.textColor));
        if (marked) {
            ImGui::PushStyleColor(ImGuiCol_Border, ToImGui(field.markColor));
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(2.0f, 3.0f * scale_));
        }
        ImGui::SetNextItemWidth(size.x > 0 ? size.x : (slotWidth_ > 0 ? slotWidth_ : -1.0f));
        ImGui::InputTextWithHint("##text", field.placeholder.c_str(), &buffer, flags);
        if (marked) {
            ImGui::PopStyleVar();
            ImGui::PopStyleColor();
        }
        ImGui::PopStyleColor();
        if (elsewhere) {
            // The page's keyboard may take the lower part of the screen: its field stays in view.
            if (!ImGui::IsItemVisible()) ImGui::SetScrollHereY(0.5f);
            // Its caret or selection, where the page's element has it.
            const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
            const ImVec2 padding = ImGui::GetStyle().FramePadding;
            const std::string& text = field.text;
            const size_t from = std::min(elsewhereSelection_[0], text.size());
            const size_t to = std::min(elsewhereSelection_[1], text.size());
            auto xAt = [&](size_t offset) {
                return min.x + padding.x + ImGui::CalcTextSize(text.data(), text.data() + offset).x;
            };
            const float top = min.y + padding.y, bottom = top + ImGui::GetFontSize();
            ImDrawList* draw = ImGui::GetWindowDrawList();
            draw->PushClipRect(min, max, true);
            if (from < to)
                draw->AddRectFilled({xAt(from), top}, {xAt(to), bottom},
                                    ImGui::GetColorU32(ImGuiCol_TextSelectedBg));
            else
                draw->AddLine({xAt(to), top}, {xAt(to), bottom},
                              ImGui::ColorConvertFloat4ToU32(ToImGui(field.textColor)),
                              std::max(1.0f, 2.0f * scale_));
            draw->PopClipRect();
        }
        const bool active = ImGui::IsItemActive();
        if (ImGui::IsItemDeactivated()) field.focused = false;
        if (ImGui::IsItemDeactivatedAfterEdit())
            Defer(widget, [edited = buffer](Widget& w) { static_cast<InputField&>(w).EndEdit(edited); });
        if (ImGui::IsItemActivated()) field.focused = true;
        if (active) seenBuffers_[&widget] = buffer;
        break;
    }
    case WidgetKind::Image: {
        auto& image = static_cast<Image&>(widget);
        const ImVec2 extent{size.x > 0 ? size.x
                                       : (slotWidth_ > 0 ? slotWidth_ : ImGui::GetContentRegionAvail().x),
                            std::max(1.0f, size.y > 0 ? size.y : 4.0f * scale_)};
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled(at, {at.x + extent.x, at.y + extent.y},
                                                  ImGui::ColorConvertFloat4ToU32(ToImGui(image.color)));
        ImGui::Dummy(extent);
        break;
    }
    case WidgetKind::ScrollView: {
        auto& view = static_cast<ScrollView&>(widget);
        ImGui::BeginChild("scroll", {size.x, size.y > 0 ? size.y : 0.0f}, false);
        // Asked before the content is drawn: a button under the finger becomes active in it.
        if (fingerPressedThisFrame_ &&
            ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) {
            touchScrollView_ = widget.Handle();
            touchScrollY_ = ImGui::GetScrollY();
        }
        DrawChildren(widget);
        const float maxY = ImGui::GetScrollMaxY();
        const auto last = scrollPositions_.find(&widget);
        const float model = view.VerticalNormalizedPosition();
        if (last != scrollPositions_.end() && last->second != model) {
            ImGui::SetScrollY((1.0f - model) * maxY); // moved from code since the last frame
        } else if (maxY > 0) {
            const float seen = 1.0f - ImGui::GetScrollY() / maxY;
            if (seen != model)
                Defer(widget,
                      [seen](Widget& w) { static_cast<ScrollView&>(w).SetVerticalNormalizedPosition(seen); });
        }
        seenScroll_[&widget] = model;
        ScrollUnderFinger(widget);
        ImGui::EndChild();
        break;
    }
    case WidgetKind::DragList:
        DrawDragList(widget);
        break;
    case WidgetKind::Chart:
        DrawChart(static_cast<Chart&>(widget));
        break;
    }
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    seenRects_[&widget] = {min.x, min.y, max.x - min.x, max.y - min.y};
    ImGui::PopID();
}

void WidgetRenderer::DrawDragList(Widget& list) {
    auto& dragList = static_cast<DragList&>(list);
    const Widget* dragged = dragList.DraggedRow();
    const int count = static_cast<int>(list.ChildCount());
    // While a row is carried it is drawn where it would land, and the others make room for it.
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    const bool carrying = dragged && !dragList_.expired();
    if (carrying && dropTarget_ >= 0) {
        const int from = dragged->GetSiblingIndex();
        order.erase(order.begin() + from);
        order.insert(order.begin() + std::clamp(dropTarget_, 0, count - 1), from);
    }
    const ImVec4 carriedColor{1.0f, 0.65f, 0.0f, 1.0f};
    const float handleWidth = DragHandleWidth * scale_;
    const float handleHeight = DefaultButtonHeight * scale_;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float outerSlot = slotWidth_;
    const float width = outerSlot > 0 ? outerSlot : ImGui::GetContentRegionAvail().x;
    const float pointerY = ImGui::GetIO().MousePos.y;
    int target = 0;
    ImGui::BeginGroup();
    for (int place = 0; place < count; ++place) {
        Widget& row = *list.Child(static_cast<size_t>(order[static_cast<size_t>(place)]));
        if (!row.IsShown()) continue;
        ImGui::PushID(&row);
        const bool isCarried = &row == dragged;
        const ImVec2 top = ImGui::GetCursorScreenPos();
        if (pointerY >= top.y) target = place;
        // The row after its handle; the handle, as tall as a row's buttons, in the middle of it.
        ImGui::SetCursorScreenPos({top.x + handleWidth + spacing, top.y});
        slotWidth_ = std::max(1.0f, width - handleWidth - spacing);
        DrawWidget(row);
        slotWidth_ = outerSlot;
        const float height = std::max(ImGui::GetItemRectMax().y - top.y, handleHeight);
        ImGui::SetCursorScreenPos({top.x, top.y + (height - handleHeight) * 0.5f});
        const ImVec4 handleColor = isCarried ? carriedColor : ImVec4{0.20f, 0.24f, 0.30f, 1.0f};
        ImGui::PushStyleColor(ImGuiCol_Button, handleColor);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered,
                              isCarried ? handleColor : ImVec4{0.26f, 0.31f, 0.39f, 1.0f});
        ImGui::PushStyleColor(ImGuiCol_ButtonActive,
                              isCarried ? handleColor : ImVec4{0.30f, 0.36f, 0.45f, 1.0f});
        ImGui::Button("=", {handleWidth, handleHeight});
        ImGui::PopStyleColor(3);
        if (ImGui::IsItemActivated() && !dragList.IsDragging()) {
            const int index = row.GetSiblingIndex();
            dragList_ = list.Handle();
            dropTarget_ = index;
            Defer(list, [index](Widget& w) { static_cast<DragList&>(w).PickUp(index); });
        }
        if (isCarried) {
            // Inside the row's own area: a scroll view clips whatever lies outside it.
            const float thickness = std::max(1.0f, 6.0f * scale_);
            const float inset = thickness * 0.5f;
            ImGui::GetWindowDrawList()->AddRect(
                {top.x + inset, top.y + inset}, {top.x + width - inset, top.y + height - inset},
                ImGui::ColorConvertFloat4ToU32(carriedColor), ImGui::GetStyle().FrameRounding, 0, thickness);
        }
        ImGui::SetCursorScreenPos(top);
        ImGui::Dummy({width, height});
        ImGui::PopID();
    }
    ImGui::EndGroup();
    // The place under the pointer is where the row lands: above the list the first, below it the last.
    if (carrying) dropTarget_ = target;
}

void WidgetRenderer::DrawChart(Chart& chart) {
    const float width = chart.preferredSize.x > 0 ? chart.preferredSize.x * scale_
                        : slotWidth_ > 0          ? slotWidth_
                                                  : ImGui::GetContentRegionAvail().x;
    const float height = chart.preferredSize.y > 0 ? chart.preferredSize.y * scale_ : width * 0.6f;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy({std::max(width, 1.0f), std::max(height, 1.0f)});
    // Scrolled out of its view: nothing of it would be seen.
    if (!ImGui::IsItemVisible() || width < 8 || height < 8) return;

    const ImGuiIO& io = ImGui::GetIO();
    const LabelFont chartFont = FontFor(ChartTextScale);
    ImFont* font = chartFont.font ? chartFont.font : ImGui::GetFont();
    const float fontScale = chartFont.scale;
    const float textSize = font->FontSize * io.FontGlobalScale * fontScale;
    auto textWidth = [&](const std::string& text) {
        return font->CalcTextSizeA(textSize, FLT_MAX, 0.0f, text.c_str()).x;
    };
    auto colour = [](Color c) { return ImGui::ColorConvertFloat4ToU32(ToImGui(c)); };
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImU32 labelColour = colour(chart.labelColor);
    const ImU32 gridColour = colour(chart.gridColor);
    const float pad = textSize * 0.5f;

    // The legend (and the value axis's unit) on top, the value labels on the left, the dates below.
    float labelWidth = textWidth(chart.yAxis.title);
    for (const ChartTick& tick : chart.yAxis.ticks)
        labelWidth = std::max(labelWidth, textWidth(tick.label));
    const float thickness = std::max(1.5f, 7.0f * scale_);
    const float radius = std::max(2.0f, 11.0f * scale_);
    // How far a dot on the plot's edge reaches past it, its antialiased rim included: the plot
    // leaves that much room inside the chart, so no dot is cut by its clipping or the window's.
    const float reach = radius + 1.5f;
    const ImVec2 plotMin{at.x + labelWidth + pad, at.y + std::max(textSize * 1.6f, reach)};
    const ImVec2 plotMax{at.x + width - std::max(pad, reach), at.y + height - textSize * 1.5f};
    if (plotMax.x - plotMin.x < 4 || plotMax.y - plotMin.y < 4) return;

    drawList->AddText(font, textSize, {at.x, at.y}, labelColour, chart.yAxis.title.c_str());
    float legendX = plotMax.x;
    for (auto it = chart.series.rbegin(); it != chart.series.rend(); ++it) {
        legendX -= textWidth(it->name);
        drawList->AddText(font, textSize, {legendX, at.y}, colour(it->color), it->name.c_str());
        legendX -= textSize * 0.8f;
        drawList->AddRectFilled({legendX, at.y + textSize * 0.3f},
                                {legendX + textSize * 0.5f, at.y + textSize * 0.8f}, colour(it->color));
        legendX -= textSize;
    }

    const double xSpan = chart.xAxis.max - chart.xAxis.min;
    const double ySpan = chart.yAxis.max - chart.yAxis.min;
    const float plotWidth = plotMax.x - plotMin.x;
    const float plotHeight = plotMax.y - plotMin.y;
    // Per point a multiply and an add: a dense series visits every point of its range each frame.
    const double xScale = xSpan > 0 ? plotWidth / xSpan : 0.0;
    const double xOffset = xSpan > 0 ? plotMin.x - chart.xAxis.min * xScale : plotMin.x + plotWidth * 0.5;
    const double yScale = ySpan > 0 ? -plotHeight / ySpan : 0.0;
    const double yOffset = plotMax.y - chart.yAxis.min * yScale;
    auto toX = [=](double x) { return static_cast<float>(x * xScale + xOffset); };
    auto toY = [=](double y) { return static_cast<float>(y * yScale + yOffset); };

    for (const ChartTick& tick : chart.yAxis.ticks) {
        const float y = toY(tick.at);
        if (y < plotMin.y - 1 || y > plotMax.y + 1) continue;
        drawList->AddLine({plotMin.x, y}, {plotMax.x, y}, gridColour, 1.0f);
        drawList->AddText(font, textSize, {plotMin.x - pad - textWidth(tick.label), y - textSize * 0.5f},
                          labelColour, tick.label.c_str());
    }
    for (const ChartTick& tick : chart.xAxis.ticks) {
        const float x = toX(tick.at);
        if (x < plotMin.x - 1 || x > plotMax.x + 1) continue;
        drawList->AddLine({x, plotMin.y}, {x, plotMax.y + pad * 0.5f}, gridColour, 1.0f);
        const float w = textWidth(tick.label);
        const float left = std::clamp(x - w * 0.5f, at.x, at.x + width - w);
        drawList->AddText(font, textSize, {left, plotMax.y + pad * 0.6f}, labelColour, tick.label.c_str());
    }

    if (!chart.HasVisiblePoints()) {
        const float w = textWidth(chart.emptyText);
        drawList->AddText(font, textSize,
                          {plotMin.x + (plotWidth - w) * 0.5f, plotMin.y + (plotHeight - textSize) * 0.5f},
                          labelColour, chart.emptyText.c_str());
        return;
    }

    drawList->PushClipRect({plotMin.x - reach, plotMin.y - reach}, {plotMax.x + reach, plotMax.y + reach},
                           true);
    for (const ChartSeries& series : chart.series) {
        const std::span<const ChartPoint> points = chart.Visible(series);
        if (points.empty()) continue;
        const ImU32 lineColour = colour(series.color);
        // One pixel column at a time: its lowest and its highest point, in the order they come.
        chartLine_.clear();
        int column = INT_MIN;
        ImVec2 low, high;
        int lowAt = 0, highAt = 0, count = 0;
        auto flush = [&] {
            if (column == INT_MIN) return;
            chartLine_.push_back(lowAt <= highAt ? low : high);
            if (lowAt != highAt) chartLine_.push_back(lowAt <= highAt ? high : low);
        };
        for (const ChartPoint& point : points) {
            const ImVec2 p{toX(point.x), toY(point.y)};
            // Truncation, not floor: the same columns wherever the panel is on screen, except
            // the one at the window's edge while a panel slides past it, which only merges two.
            const int c = static_cast<int>(p.x);
            if (c != column) {
                flush();
                column = c;
                low = high = p;
                lowAt = highAt = count = 0;
                continue;
            }
            ++count;
            // Screen y grows downwards: the lowest value has the largest y.
            if (p.y > low.y) {
                low = p;
                lowAt = count;
            }
            if (p.y < high.y) {
                high = p;
                highAt = count;
            }
        }
        flush();
        if (chartLine_.size() > 1)
            drawList->AddPolyline(chartLine_.data(), static_cast<int>(chartLine_.size()), lineColour, 0,
                                  thickness);
        // Points far enough apart to be told apart get a dot each.
        if (static_cast<float>(points.size()) * radius * 4 <= plotWidth)
            for (const ImVec2& p : chartLine_)
                drawList->AddCircleFilled(p, radius, lineColour, 12);
    }
    drawList->PopClipRect();
}
