#pragma once

// Draws the shown part of a widget tree with Dear ImGui and turns the user's input into the
// tree's own events (click, press and release, end of edit, scrolling, drag and drop).
//  - each shown child of the root is a full-window layer, offset by its anchored position
//  - children are stacked top to bottom; labels draw their colour tags as coloured runs
//  - events are collected while drawing and raised by DispatchEvents after the frame, so a
//    handler may rebuild or destroy any part of the tree
//
// It is a generic look for every screen: it knows no screen and lays out nothing by name.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/Widget.h"

class WidgetRenderer {
public:
    // `scale` is pixels per interface unit; sizes of widgets are in interface units.
    void Draw(Widget& root, float scale, float displayWidth, float displayHeight);
    void DispatchEvents();

private:
    void DrawWidget(Widget& widget);
    void DrawChildren(Widget& widget);
    void DrawDragList(Widget& list);
    void Defer(Widget& widget, std::function<void(Widget&)> event);

    float scale_ = 1;
    std::vector<std::function<void()>> events_;
    // Per-widget state that lives only while the widget is drawn; keyed by address and
    // rebuilt every frame, so a destroyed widget's entry goes with the next frame.
    std::unordered_map<const Widget*, std::string> editBuffers_, seenBuffers_;
    std::unordered_map<const Widget*, float> scrollPositions_, seenScroll_;
    std::weak_ptr<Widget> dragList_;
    int dropTarget_ = -1;
};
