/*
 * Keeps a tree of widgets whose links run both ways: the parent's list owns each child, and the
 * child points back without owning. Attaching and detaching therefore change both sides together.
 * Lookups walk down the lists, while paths and visibility are worked out by walking up.
 */
#include "platform/ui/Widget.h"

#include <algorithm>

// A copy is a new widget: it must not share the original's owner, so the shared-from-this base
// starts afresh.
Widget::Widget(const Widget& other) // NOLINT(bugprone-copy-constructor-init)
    : std::enable_shared_from_this<Widget>(), anchoredPosition(other.anchoredPosition),
      preferredSize(other.preferredSize), childLayout(other.childLayout),
      keepsPlaceWhenHidden(other.keepsPlaceWhenHidden), name_(other.name_), kind_(other.kind_),
      shown_(other.shown_) {}

// The copy constructor is protected, so make_shared cannot reach it. Being virtual, this is where
// a subclass supplies a copy of its own type.
std::shared_ptr<Widget> Widget::CloneSelf() const {
    return std::shared_ptr<Widget>(new Widget(*this));
}

std::shared_ptr<Widget> Widget::Clone() const {
    std::shared_ptr<Widget> copy = CloneSelf();
    for (const auto& child : children_)
        copy->AddChild(child->Clone());
    return copy;
}

void Widget::SetShown(bool shown) {
    if (shown_ == shown) return;
    // Set before the handlers run, so they read the new state and a nested call with the same
    // value ends at once.
    shown_ = shown;
    // The handlers may destroy this widget (a screen that rebuilds its parent); keep it alive
    // until they return.
    auto keepAlive = weak_from_this().lock();
    if (shown)
        onShown.Invoke();
    else
        onHidden.Invoke();
}

bool Widget::IsShownInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (!w->shown_) return false;
    return true;
}

// The child must not be null, nor this widget or one of its ancestors, as a cycle would leave the
// upward walks without an end.
Widget& Widget::AddChild(std::shared_ptr<Widget> child) {
    Widget& ref = *child;
    if (child->parent_) {
        auto keep = child; // NOLINT(performance-unnecessary-copy-initialization): Destroy drops the old
                           // parent's reference
        child->Destroy();
    }
    child->parent_ = this;
    children_.push_back(std::move(child));
    return ref;
}

Widget* Widget::Find(std::string_view path) const {
    const Widget* current = this;
    if (path.empty()) return const_cast<Widget*>(current);
    // Every segment must name a child, so "A//B" and "A/" find nothing.
    for (;;) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Widget* next = nullptr;
        for (const auto& child : current->children_)
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) return const_cast<Widget*>(current);
        path = path.substr(slash + 1);
    }
}

// A child's whole subtree comes before its next sibling, so a deep match under the first child
// wins over a second child of that name.
Widget* Widget::FindDescendant(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (Widget* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

// With root > A > B, B gives "A/B", which Find on the root takes back.
std::string Widget::Path() const {
    if (!parent_) return {};
    std::string above = parent_->Path();
    return above.empty() ? name_ : above + "/" + name_;
}

int Widget::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index counts after removal: moving A to 2 in A, B, C, D leaves B, C, D, then B, C, A, D.
void Widget::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const int from = GetSiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    auto self = siblings[static_cast<size_t>(from)];
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
}

void Widget::Destroy() {
    if (!parent_) return;
    // Taken while parent_ is still set; it refers to the parent's list, so it outlives the
    // clearing below.
    auto& siblings = parent_->children_;
    parent_ = nullptr;
    // Erasing may free this widget; touch no member afterwards.
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (it != siblings.end()) siblings.erase(it);
}
