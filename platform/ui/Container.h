#pragma once

// An ordered parent of rows, stacked top to bottom. Rows are made from an entry template, a
// widget subtree kept outside the tree, and are destroyed with the list when it is rebuilt.
#include "platform/ui/Widget.h"

class Container : public Widget {
  public:
    explicit Container(std::string name, WidgetKind kind = WidgetKind::Container)
        : Widget(std::move(name), kind) {}

    // A shown copy of the template as the last child.
    Widget& InstantiateRow(const Widget& entryTemplate);
    template <typename T> T& InstantiateRowAs(const T& entryTemplate) {
        return static_cast<T&>(InstantiateRow(entryTemplate));
    }
    // Moves the child at `from` to `to` (both clamped); the others keep their order.
    void MoveChild(int from, int to);
    void DestroyChildren();

  protected:
    Container(const Container&) = default;
    std::shared_ptr<Widget> CloneSelf() const override {
        return std::shared_ptr<Widget>(new Container(*this));
    }
};
