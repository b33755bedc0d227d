#pragma once

// Draws the shown part of a widget tree with Dear ImGui and turns the user's input into the
// tree's own events (click, press and release, end of edit, scrolling, drag and drop).
//  - each shown child of the root is a full-window layer, offset by its anchored position
//  - children are stacked top to bottom, or side by side for a widget laid out as a row (the
//    row's width is shared evenly among children without a preferred width). A row is one
//    line: each child starts at its own share; texts (captions, labels, a column's first
//    label) share one centre line and other children are centred on the row's height. A hidden
//    child that keeps its place leaves its width empty
//  - buttons are large touch targets: full width (or their share of a row) unless sized; under
//    the pointer or pressed they are their own colour lightened; a caption too long is drawn
//    smaller, then cut with an ellipsis
//  - labels draw their colour tags as coloured runs, each size from a font built for it
//    (ImGuiFontSizes); aligned left, centred or right, wrapped (after a space or a path's '/')
//    or cut with an ellipsis; a label with a preferred height keeps it, its text in the middle
//  - an image marked as a background tints its parent's whole area, behind the parent's content
//  - a chart draws its grid, axis labels, legend and lines with the window's draw list, leaving
//    room for a dot on the plot's edge to be drawn whole; a series denser than the plot's pixels
//    is reduced to each pixel column's lowest and highest point, so a frame costs the points
//    inside the range once, not a vertex each
//  - a drag-to-reorder list has a handle beside each row; a carried row is drawn, outlined,
//    where it would land if let go now, the other rows making room for it
//  - a finger (not a mouse) dragged over a scroll view moves its content and lets it glide on
//    after it lifts (TouchScroll); a press that turns into such a drag is taken from the
//    button it began on, which then neither clicks nor stays held. A finger on a text field,
//    a scroll bar or a drag handle keeps to that
//  - where each widget was drawn in the last frame is kept (LastRect), in pixels
//  - events are collected while drawing and raised by DispatchEvents after the frame, so a
//    handler may rebuild or destroy any part of the tree
//
// It is a generic look for every screen: it knows no screen and lays out nothing by name.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/TouchScroll.h"
#include "platform/ui/Widget.h"

class Chart;
class ImGuiFontSizes;
class Label;
struct ImFont;
struct ImVec2;

struct WidgetRect {
    float x = 0, y = 0, width = 0, height = 0; // window pixels from the top left
};

class WidgetRenderer {
  public:
    // Interface units of a button's height when the layout gives none.
    static constexpr float DefaultButtonHeight = 150.0f;
    // Interface units of the handle beside each row of a drag-to-reorder list.
    static constexpr float DragHandleWidth = 130.0f;
    // A chart's texts, relative to the normal text size.
    static constexpr float ChartTextScale = 0.8f;

    // The fonts labels are drawn with; without them every text is ImGui's current font scaled.
    void SetFonts(ImGuiFontSizes* fonts) { fonts_ = fonts; }
    // Tells the fonts every text size and every character the tree uses, shown or not, and
    // what is being typed, so that a screen shows its first frame in fonts built for it.
    void WantTextSizes(const Widget& root, ImGuiFontSizes& fonts) const;

    // Where a wrapped text's lines end, in ImGui's current font: a line ends after a space (the
    // space becomes the '\n') or after a path's '/', so a folder name or a date in it stays
    // whole. Only a piece longer than a whole line is left to be broken anywhere.
    static std::string BreakAtSeparators(const std::string& text, float room);

    // `scale` is pixels per interface unit; sizes of widgets are in interface units.
    void Draw(Widget& root, float scale, float displayWidth, float displayHeight);
    void DispatchEvents();
    void DiscardEvents() {
        events_.clear();
        answerPending_ = false;
    }
    // Whether the keyboard focus may still move without new input: a click is yet to be
    // answered (its handler may open a field that takes the keys), a field the widget model
    // focused has not taken the keyboard yet, or Tab is moving it. What the user types
    // meanwhile should wait.
    bool KeyboardFocusSettling() const { return answerPending_ || focusPending_; }
    // None when the widget was not drawn in the last frame.
    std::optional<WidgetRect> LastRect(const Widget& widget) const;
    // A field the page edits in an element of its own (a phone's keyboard types there): drawn
    // from the widget model's text, which that element keeps current, with that element's caret
    // or selection (byte offsets into the text), and never edited by ImGui meanwhile. Null for
    // none.
    void SetEditedElsewhere(const Widget* field, size_t selectionStart, size_t selectionEnd) {
        editedElsewhere_ = field;
        elsewhereSelection_[0] = selectionStart;
        elsewhereSelection_[1] = selectionEnd;
    }
    // Whether the left button's next press comes from a finger (SDL's touch mouse).
    void SetPressIsTouch(bool touch) { pressIsTouch_ = touch; }
    // A list still glides after the finger let go: the next frames differ without input.
    bool InMotion() const { return touchScroll_.Gliding(); }

  private:
    void DrawCaption(const std::string& caption);
    void DrawWidget(Widget& widget);
    void DrawChildren(Widget& widget);
    void DrawRow(Widget& row);
    void DrawDragList(Widget& list);
    void DrawLabel(Label& label);
    void DrawBackgroundPanel(Widget& panel, Widget& background);
    void DrawChart(Chart& chart);
    // The height a child of a row will take, before it is drawn.
    float RowChildHeight(Widget& child, float width) const;
    // From a row child's top to the middle of its first line of text; -1 when it has none.
    float TextMiddle(const Widget& child, float height) const;
    struct LabelFont {
        ImFont* font = nullptr;
        float scale = 1;
    };
    LabelFont FontOf(const Label& label) const;
    LabelFont FontFor(float textScale) const;
    void Defer(Widget& widget, std::function<void(Widget&)> event);
    // The finger's part of a frame, before anything is drawn.
    void FollowFinger();
    // Inside a scroll view's child window, after its content.
    void ScrollUnderFinger(Widget& view);

    ImGuiFontSizes* fonts_ = nullptr;
    float scale_ = 1;
    // The width a child of a row gets; 0 outside rows (the full width).
    float slotWidth_ = 0;
    std::unordered_map<const Widget*, WidgetRect> rects_, seenRects_;
    std::vector<std::function<void()>> events_;
    // Per-widget state that lives only while the widget is drawn; keyed by address and
    // rebuilt every frame, so a destroyed widget's entry goes with the next frame.
    std::unordered_map<const Widget*, std::string> editBuffers_, seenBuffers_;
    // Fields that asked ImGui for the keyboard, with the frames since: asked once, then waited
    // for, FocusFrames at most.
    static constexpr int FocusFrames = 6;
    std::unordered_map<const Widget*, int> focusRequests_, seenFocusRequests_;
    bool focusPending_ = false;
    const Widget* editedElsewhere_ = nullptr;
    size_t elsewhereSelection_[2] = {0, 0};
    bool answerPending_ = false;
    std::unordered_map<const Widget*, float> scrollPositions_, seenScroll_;
    bool pressIsTouch_ = false;
    bool fingerPressedThisFrame_ = false;
    TouchScroll touchScroll_;
    std::weak_ptr<Widget> touchScrollView_; // the innermost scroll view under the finger
    float touchScrollY_ = 0;                // its content's offset, kept finer than ImGui's whole pixels
    unsigned touchPressedButton_ = 0;       // the ImGui id of a button the finger's press activated
    // A chart's line for this frame, kept to reuse its memory.
    std::vector<ImVec2> chartLine_;
    std::weak_ptr<Widget> dragList_;
    int dropTarget_ = -1;
};
