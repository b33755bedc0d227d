/*
 * Runs one drag at a time: PickUp remembers a row without owning it, and Drop ends the drag and
 * moves the row. Both raise their event last, so listeners see the finished state.
 */
#include "platform/ui/DragList.h"

#include <algorithm>

Widget* DragList::DraggedRow() const {
    auto row = dragged_.lock();
    // A row that has moved to another parent no longer counts as dragged.
    return row && row->Parent() == this ? row.get() : nullptr;
}

bool DragList::PickUp(int index) {
    if (IsDragging() || index < 0 || static_cast<size_t>(index) >= ChildCount()) return false;
    Widget& row = *Child(static_cast<size_t>(index));
    dragged_ = row.Handle();
    auto keepAlive = row.Handle().lock();
    onPickedUp.Invoke(PickUpEvent{row, index});
    return true;
}

bool DragList::Drop(int toIndex) {
    Widget* row = DraggedRow();
    // Cleared before the event, so a listener may pick up a row again.
    dragged_.reset();
    if (!row) return false;
    // Rows added or removed during the drag move the row's place; report where it really was.
    const int from = row->GetSiblingIndex();
    const int to = std::clamp(toIndex, 0, static_cast<int>(ChildCount()) - 1);
    row->SetSiblingIndex(to);
    auto keepAlive = row->Handle().lock();
    onDropped.Invoke(DropEvent{*row, from, to});
    return true;
}
