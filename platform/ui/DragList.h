#pragma once

// A container whose rows the user reorders by dragging. Picking a row up raises onPickedUp;
// dropping it moves the row and raises onDropped with its index before the drag and its index
// after it (counted with the row taken out of its old place). CancelDrag ends a drag without a
// move. A row destroyed while it is being dragged ends the drag: its drop does nothing.
#include "platform/ui/Container.h"

class DragList : public Container {
  public:
    struct PickUpEvent {
        Widget& row;
        int fromIndex;
    };
    struct DropEvent {
        Widget& row;
        int fromIndex;
        int toIndex;
    };

    explicit DragList(std::string name) : Container(std::move(name), WidgetKind::DragList) {}

    // False when a drag is already under way or the index names no row.
    bool PickUp(int index);
    // The target is clamped to the rows; false when nothing is being dragged.
    bool Drop(int toIndex);
    void CancelDrag() { dragged_.reset(); }

    bool IsDragging() const { return DraggedRow() != nullptr; }
    Widget* DraggedRow() const;

    Signal<const PickUpEvent&> onPickedUp;
    Signal<const DropEvent&> onDropped;

  protected:
    DragList(const DragList& other) : Container(other) {}
    std::shared_ptr<Widget> CloneSelf() const override {
        return std::shared_ptr<Widget>(new DragList(*this));
    }

  private:
    std::weak_ptr<Widget> dragged_;
};
