#include "platform/sdl/WidgetRenderer.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "platform/ui/Button.h"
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

} // namespace

void WidgetRenderer::Defer(Widget& widget, std::function<void(Widget&)> event) {
    events_.push_back([handle = widget.Handle(), event = std::move(event)] {
        if (auto alive = handle.lock()) event(*alive);
    });
}

void WidgetRenderer::DispatchEvents() {
    std::vector<std::function<void()>> events;
    events.swap(events_);
    for (auto& event : events)
        event();
}

std::optional<WidgetRect> WidgetRenderer::LastRect(const Widget& widget) const {
    auto found = rects_.find(&widget);
    if (found == rects_.end()) return std::nullopt;
    return found->second;
}

void WidgetRenderer::Draw(Widget& root, float scale, float displayWidth, float displayHeight) {
    scale_ = scale;
    seenBuffers_.clear();
    seenScroll_.clear();
    seenRects_.clear();
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    for (const auto& layer : root.Children()) {
        if (!layer->IsShown()) continue;
        ImGui::SetNextWindowPos({layer->anchoredPosition.x * scale, -layer->anchoredPosition.y * scale});
        // A layer with a height of its own (a banner) covers only that much of the screen.
        const float height = layer->preferredSize.y > 0 ? layer->preferredSize.y * scale : displayHeight;
        ImGui::SetNextWindowSize({displayWidth, height});
        ImGui::PushID(layer.get());
        if (ImGui::Begin(layer->Name().c_str(), nullptr, flags)) DrawWidget(*layer);
        ImGui::End();
        ImGui::PopID();
    }
    editBuffers_.swap(seenBuffers_);
    scrollPositions_.swap(seenScroll_);
    rects_.swap(seenRects_);
    if (auto list = dragList_.lock(); list && ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
        const int target = dropTarget_;
        Defer(*list, [target](Widget& w) { static_cast<DragList&>(w).Drop(target); });
        dragList_.reset();
    }
}

void WidgetRenderer::DrawChildren(Widget& widget) {
    if (widget.childLayout == ChildLayout::Row) {
        DrawRow(widget);
        return;
    }
    const float outerSlot = slotWidth_;
    for (const auto& child : widget.Children())
        if (child->IsShown()) DrawWidget(*child);
    slotWidth_ = outerSlot;
}

void WidgetRenderer::DrawRow(Widget& row) {
    const float outerSlot = slotWidth_;
    const float available = outerSlot > 0 ? outerSlot : ImGui::GetContentRegionAvail().x;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    int flexible = 0, shown = 0;
    float fixed = 0;
    for (const auto& child : row.Children()) {
        if (!child->IsShown()) continue;
        ++shown;
        if (child->preferredSize.x > 0)
            fixed += child->preferredSize.x * scale_;
        else
            ++flexible;
    }
    const float share = flexible > 0
                            ? std::max(1.0f, (available - fixed - spacing * static_cast<float>(shown - 1)) /
                                                 static_cast<float>(flexible))
                            : 0.0f;
    bool first = true;
    for (const auto& child : row.Children()) {
        if (!child->IsShown()) continue;
        if (!first) ImGui::SameLine();
        first = false;
        slotWidth_ = child->preferredSize.x > 0 ? child->preferredSize.x * scale_ : share;
        DrawWidget(*child);
    }
    slotWidth_ = outerSlot;
}

void WidgetRenderer::DrawWidget(Widget& widget) {
    ImGui::PushID(&widget);
    const ImVec2 size{widget.preferredSize.x * scale_, widget.preferredSize.y * scale_};
    switch (widget.Kind()) {
    case WidgetKind::Panel:
    case WidgetKind::Container:
        ImGui::BeginGroup();
        DrawChildren(widget);
        ImGui::EndGroup();
        break;
    case WidgetKind::Label: {
        auto& label = static_cast<Label&>(widget);
        ImGui::SetWindowFontScale(label.fontScale);
        const std::vector<TextRun> runs = label.richText ? RichText::Parse(label.text, label.color)
                                                         : std::vector<TextRun>{{label.text, label.color}};
        if (label.centered && runs.size() == 1) {
            const float textWidth = ImGui::CalcTextSize(runs[0].text.c_str()).x;
            const float room = slotWidth_ > 0 ? slotWidth_ : ImGui::GetContentRegionAvail().x;
            if (textWidth < room) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (room - textWidth) * 0.5f);
            ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(runs[0].color));
            ImGui::TextUnformatted(runs[0].text.c_str());
            ImGui::PopStyleColor();
        } else if (runs.size() == 1) {
            ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(runs[0].color));
            ImGui::PushTextWrapPos(slotWidth_ > 0 ? ImGui::GetCursorPosX() + slotWidth_ : 0.0f);
            ImGui::TextUnformatted(runs[0].text.c_str());
            ImGui::PopTextWrapPos();
            ImGui::PopStyleColor();
        } else if (runs.empty()) {
            ImGui::TextUnformatted("");
        } else {
            for (size_t i = 0; i < runs.size(); ++i) {
                if (i > 0) ImGui::SameLine(0.0f, 0.0f);
                ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(runs[i].color));
                ImGui::TextUnformatted(runs[i].text.c_str());
                ImGui::PopStyleColor();
            }
        }
        ImGui::SetWindowFontScale(1.0f);
        break;
    }
    case WidgetKind::Button: {
        auto& button = static_cast<Button&>(widget);
        ImGui::BeginDisabled(!button.interactable);
        ImGui::PushStyleColor(ImGuiCol_Button, ToImGui(button.color));
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(button.captionColor));
        const std::string& caption = button.caption.empty() ? button.Name() : button.caption;
        // Large touch targets: the full width (or the row's share) and a finger's height.
        const ImVec2 extent{size.x > 0 ? size.x : (slotWidth_ > 0 ? slotWidth_ : -FLT_MIN),
                            size.y > 0 ? size.y : DefaultButtonHeight * scale_};
        const bool clicked = ImGui::Button(caption.c_str(), extent);
        ImGui::PopStyleColor(2);
        ImGui::EndDisabled();
        if (ImGui::IsItemActivated()) Defer(widget, [](Widget& w) { static_cast<Button&>(w).PressDown(); });
        if (ImGui::IsItemDeactivated()) Defer(widget, [](Widget& w) { static_cast<Button&>(w).Release(); });
        if (clicked) Defer(widget, [](Widget& w) { static_cast<Button&>(w).Click(); });
        break;
    }
    case WidgetKind::InputField: {
        auto& field = static_cast<InputField&>(widget);
        // While the user edits, ImGui keeps the text; between frames it lives in our buffer.
        const bool editing = ImGui::GetActiveID() == ImGui::GetID("##text");
        auto found = editBuffers_.find(&widget);
        std::string buffer = editing && found != editBuffers_.end() ? found->second : field.text;
        ImGuiInputTextFlags flags = 0;
        if (field.content == InputContent::Integer) flags |= ImGuiInputTextFlags_CharsDecimal;
        if (field.content == InputContent::Decimal) flags |= ImGuiInputTextFlags_CharsScientific;
        if (!field.interactable) flags |= ImGuiInputTextFlags_ReadOnly;
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(field.textColor));
        ImGui::SetNextItemWidth(size.x > 0 ? size.x : (slotWidth_ > 0 ? slotWidth_ : -1.0f));
        ImGui::InputTextWithHint("##text", field.placeholder.c_str(), &buffer, flags);
        ImGui::PopStyleColor();
        const bool active = ImGui::IsItemActive();
        if (ImGui::IsItemDeactivatedAfterEdit()) {
            Defer(widget, [edited = buffer](Widget& w) { static_cast<InputField&>(w).EndEdit(edited); });
        } else if (ImGui::IsItemDeactivated()) {
            field.focused = false;
        }
        if (ImGui::IsItemActivated()) field.focused = true;
        seenBuffers_[&widget] = active ? buffer : field.text;
        break;
    }
    case WidgetKind::Image: {
        auto& image = static_cast<Image&>(widget);
        const ImVec2 extent{size.x > 0 ? size.x
                                       : (slotWidth_ > 0 ? slotWidth_ : ImGui::GetContentRegionAvail().x),
                            size.y > 0 ? size.y : 4.0f * scale_};
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled(at, {at.x + extent.x, at.y + extent.y},
                                                  ImGui::ColorConvertFloat4ToU32(ToImGui(image.color)));
        ImGui::Dummy(extent);
        break;
    }
    case WidgetKind::ScrollView: {
        auto& view = static_cast<ScrollView&>(widget);
        ImGui::BeginChild("scroll", {size.x, size.y > 0 ? size.y : 0.0f}, false);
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
        ImGui::EndChild();
        break;
    }
    case WidgetKind::DragList:
        DrawDragList(widget);
        break;
    }
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    seenRects_[&widget] = {min.x, min.y, max.x - min.x, max.y - min.y};
    ImGui::PopID();
}

void WidgetRenderer::DrawDragList(Widget& list) {
    auto& dragList = static_cast<DragList&>(list);
    ImGui::BeginGroup();
    int index = 0;
    for (const auto& row : list.Children()) {
        if (!row->IsShown()) {
            ++index;
            continue;
        }
        ImGui::PushID(row.get());
        const bool dragged = dragList.DraggedRow() == row.get();
        ImGui::PushStyleColor(ImGuiCol_Button,
                              dragged ? ImVec4{1.0f, 0.65f, 0.0f, 1.0f} : ImVec4{0.85f, 0.85f, 0.85f, 1.0f});
        ImGui::Button("=");
        ImGui::PopStyleColor();
        if (ImGui::IsItemActivated() && !dragList.IsDragging()) {
            dragList_ = list.Handle();
            dropTarget_ = index;
            Defer(list, [index](Widget& w) { static_cast<DragList&>(w).PickUp(index); });
        }
        ImGui::SameLine();
        const ImVec2 top = ImGui::GetCursorScreenPos();
        DrawWidget(*row);
        const ImVec2 bottom{top.x + ImGui::GetContentRegionAvail().x, ImGui::GetItemRectMax().y};
        if (!dragList_.expired() &&
            ImGui::IsMouseHoveringRect({0, top.y}, {bottom.x + 10000.0f, bottom.y}, false))
            dropTarget_ = index;
        ImGui::PopID();
        ++index;
    }
    ImGui::EndGroup();
}
