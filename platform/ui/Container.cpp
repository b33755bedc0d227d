/*
 * Builds rows by cloning a template, and reorders or destroys them through the widgets' own calls.
 */
#include "platform/ui/Container.h"

Widget& Container::InstantiateRow(const Widget& entryTemplate) {
    std::shared_ptr<Widget> row = entryTemplate.Clone();
    row->SetShown(true);
    return AddChild(std::move(row));
}

void Container::MoveChild(int from, int to) {
    if (from < 0 || static_cast<size_t>(from) >= ChildCount()) return;
    Child(static_cast<size_t>(from))->SetSiblingIndex(to);
}

void Container::DestroyChildren() {
    // The loop relies on Destroy taking the child out at once.
    while (ChildCount() > 0)
        Child(ChildCount() - 1)->Destroy();
}
