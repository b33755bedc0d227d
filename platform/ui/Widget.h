#pragma once

// The retained widget tree that screen controllers write to. It knows nothing of drawing or
// input: the SDL renderer draws it and turns input into its events, and tests raise the same
// events directly.
//
// Ownership: a parent owns its children. Widgets are always made through shared pointers (see
// Create and AddChild), so anyone who must remember a row that a rebuild may destroy keeps its
// Handle(), a weak pointer that expires with the row.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Signal.h"

enum class WidgetKind { Panel, Label, InputField, Button, Image, ScrollView, Container, DragList, Chart };

// How a widget's children are placed: stacked top to bottom, or side by side in one row that
// shares the width evenly among the children without a preferred width (rows of buttons).
enum class ChildLayout { Column, Row };

class Widget : public std::enable_shared_from_this<Widget> {
  public:
    explicit Widget(std::string name, WidgetKind kind = WidgetKind::Panel)
        : name_(std::move(name)), kind_(kind) {}
    virtual ~Widget() = default;
    Widget& operator=(const Widget&) = delete;

    // A free-standing widget (a root, or an entry template kept outside any tree).
    template <typename T = Widget, typename... Args> static std::shared_ptr<T> Create(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }

    const std::string& Name() const { return name_; }
    WidgetKind Kind() const { return kind_; }

    // Changing the flag runs onShown / onHidden at once; setting it to what it is runs nothing.
    bool IsShown() const { return shown_; }
    void SetShown(bool shown);
    // Shown, and so are all its ancestors.
    bool IsShownInHierarchy() const;

    Widget* Parent() const { return parent_; }
    const std::vector<std::shared_ptr<Widget>>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    Widget* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

    // Makes a new child at the end and returns it.
    template <typename T = Widget, typename... Args> T& Add(Args&&... args) {
        auto child = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *child;
        AddChild(std::move(child));
        return ref;
    }
    // Takes the widget out of its old parent, if any, and appends it here.
    Widget& AddChild(std::shared_ptr<Widget> child);

    // "A/B/C": the child named A, its child named B, ... (the first of equal names).
    Widget* Find(std::string_view path) const;
    template <typename T> T* FindAs(std::string_view path) const { return dynamic_cast<T*>(Find(path)); }
    // The first widget of that name anywhere below, depth first.
    Widget* FindDescendant(std::string_view name) const;
    // The same as a handle, which a screen keeps: empty when there is none.
    std::weak_ptr<Widget> FindDescendantHandle(std::string_view name) const {
        Widget* found = FindDescendant(name);
        return found ? found->Handle() : std::weak_ptr<Widget>();
    }
    // Names from the root down, joined by '/'; the root's own name is left out.
    std::string Path() const;

    int GetSiblingIndex() const;
    // Clamped to the parent's children; no effect on a widget without parent.
    void SetSiblingIndex(int index);

    // Takes the widget out of its parent. Its handles expire unless someone still holds a
    // strong reference (an event of the widget that is running holds one until it returns).
    void Destroy();
    std::weak_ptr<Widget> Handle() { return weak_from_this(); }

    // A deep copy of the properties and children, without listeners and without parent.
    std::shared_ptr<Widget> Clone() const;

    Signal<> onShown;
    Signal<> onHidden;

    // Offset from where the layout puts the widget, in interface units (a panel slides with it).
    Vec2 anchoredPosition;
    // Preferred size in interface units; 0 leaves that side to the renderer.
    Vec2 preferredSize;
    ChildLayout childLayout = ChildLayout::Column;
    // In a row, a hidden widget that keeps its place still takes its width, so the others do
    // not move under the pointer when it goes.
    bool keepsPlaceWhenHidden = false;

  protected:
    Widget(const Widget& other);
    virtual std::shared_ptr<Widget> CloneSelf() const;

  private:
    std::string name_;
    WidgetKind kind_;
    bool shown_ = true;
    Widget* parent_ = nullptr;
    std::vector<std::shared_ptr<Widget>> children_;
};

// A full-screen screen, a sub-panel or a row: a widget that only groups others.
using Panel = Widget;

// The widget a handle leads to, as a T; null when it is gone or is no T.
template <typename T> T* LockedAs(const std::weak_ptr<Widget>& handle) {
    return dynamic_cast<T*>(handle.lock().get());
}
