/*
 * Edits an exercise's tags on two temporary lists: the tags it has now and the tags to offer. Init
 * fills both from the exercise and the store, and showing the panel rebuilds the buttons from
 * them. Typed tags join both lists and force a rebuild, while a press on a button changes only the
 * first list and that button's colour. The exercise itself isn't written here; callers read the
 * result through GetTags or GetTagsString.
 */
#include "editors/EditTagsInterface.h"

#include <algorithm>

#include "data/Exercise.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

void AppendOnce(std::vector<std::string>& list, const std::string& text) {
    if (!Contains(list, text)) list.push_back(text);
}

} // namespace

EditTagsInterface::EditTagsInterface(const EditTagsInterfaceWidgets& widgets, ExerciseManager& store_,
                                     MobileVibrate& mobileVibrate_)
    : w(widgets), store(store_), mobileVibrate(mobileVibrate_) {
    lifecycle_.Hook(w.panel, [this] { UpdateTags(); });
}

EditTagsInterface::~EditTagsInterface() = default;

// Both lists are appended to, so ClearTemporaryTags has to run before the next exercise, or the
// earlier one's tags would carry over.
void EditTagsInterface::Init(const Exercise& exercise) {
    for (const std::string& tag : exercise.tags)
        editingExerciseTags.push_back(tag);
    for (const auto& e : store.GetExercises())
        for (const std::string& tag : e->tags)
            AppendOnce(allTags, tag);
}

std::string EditTagsInterface::GetTagsString() const {
    std::string joined;
    for (const std::string& tag : editingExerciseTags)
        joined += (joined.empty() ? "" : ", ") + tag;
    return joined;
}

// Splits the input at commas, trims each piece and skips empty ones: "Legs,, Core " gives Legs and
// Core. An empty input returns early without a rebuild.
void EditTagsInterface::AddNewTags() {
    if (!w.tagNameInput || w.tagNameInput->text.empty()) return;
    const std::string text = w.tagNameInput->text;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string piece = std::string(StringTools::Trimmed(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (!piece.empty()) {
            AppendOnce(editingExerciseTags, piece);
            // Being in the full list too, a new tag keeps its button when it is toggled off and
            // the buttons are rebuilt.
            AppendOnce(allTags, piece);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    w.tagNameInput->text.clear();
    UpdateTags();
}

void EditTagsInterface::ToggleTag(EditTagButton& button) {
    const std::string tag = button.tag();
    auto found = std::find(editingExerciseTags.begin(), editingExerciseTags.end(), tag);
    const bool added = found == editingExerciseTags.end();
    if (added)
        editingExerciseTags.push_back(tag);
    else
        editingExerciseTags.erase(found);
    // The button keeps its place for now; the next rebuild puts the added tags first.
    button.SetTag(tag, added);
}

void EditTagsInterface::ClearTemporaryTags() {
    editingExerciseTags.clear();
    allTags.clear();
}

void EditTagsInterface::UpdateTags() {
    ClearTags();
    GenerateTagButtons();
    UpdateChildLayout();
}

void EditTagsInterface::ClearTags() {
    buttons_.clear();
    positions_.clear();
    if (w.tagButtonParent) w.tagButtonParent->DestroyChildren();
}

void EditTagsInterface::GenerateTagButtons() {
    if (!w.tagButtonParent || !w.tagButtonPrefab) return;
    std::vector<std::string> order = editingExerciseTags;
    for (const std::string& tag : allTags)
        AppendOnce(order, tag);
    for (const std::string& tag : order) {
        auto* button = dynamic_cast<Button*>(&w.tagButtonParent->InstantiateRow(*w.tagButtonPrefab));
        if (!button) continue;
        auto tagButton = std::make_shared<EditTagButton>(*button, mobileVibrate,
                                                         [this](EditTagButton& b) { ToggleTag(b); });
        // The click handlers hold the controller weakly, since buttons_ owns it: once ClearTags
        // has emptied that list, a late click does nothing.
        std::weak_ptr<EditTagButton> weak = tagButton;
        button->AddClickAction([weak] {
            if (auto live = weak.lock()) live->ButtonVibrate();
        });
        button->AddClickAction([weak] {
            if (auto live = weak.lock()) live->OnButtonPressed();
        });
        tagButton->SetTag(tag, Contains(editingExerciseTags, tag));
        buttons_.push_back(std::move(tagButton));
    }
}

// With width 100 and three buttons 40, 50 and 30 wide, all 20 high, the second starts at x 50 and
// just fits, as 50 + 50 is not above 100. The third would start at 110, so it wraps to x 0, y 30.
std::vector<Vec2> EditTagsInterface::WrappedPositions(const std::vector<Vec2>& sizes, float width) {
    std::vector<Vec2> positions;
    float x = 0, y = 0;
    bool rowHasButton = false;
    for (const Vec2& size : sizes) {
        // A button wider than the whole row still gets a row of its own, but no empty row above.
        if (rowHasButton && x + size.x > width) {
            y += size.y + spacing;
            x = 0;
        }
        positions.push_back({x, y});
        x += size.x + spacing;
        rowHasButton = true;
    }
    return positions;
}

void EditTagsInterface::UpdateChildLayout() {
    Container* parent = w.tagButtonParent;
    if (!parent) return;
    std::vector<Vec2> sizes;
    // The children are held here because adding row panels to the parent below changes the list
    // this loop walks.
    std::vector<std::shared_ptr<Widget>> made;
    for (const auto& child : parent->Children()) {
        const auto* button = dynamic_cast<const Button*>(child.get());
        const Vec2 size = w.measureButton && button ? w.measureButton(button->caption) : child->preferredSize;
        child->preferredSize = size;
        sizes.push_back(size);
        made.push_back(child);
    }
    positions_ = WrappedPositions(sizes, w.rowWidth);
    // The widget tree stacks its children, so each row of the layout becomes a row panel.
    Widget* row = nullptr;
    float rowY = -1;
    for (size_t i = 0; i < made.size(); ++i) {
        // Exact comparison works because rowY is copied from this same list, where the buttons of
        // one row share an identical y.
        if (!row || positions_[i].y != rowY) {
            row = &parent->Add<Panel>(rowName);
            row->childLayout = ChildLayout::Row;
            rowY = positions_[i].y;
        }
        row->AddChild(made[i]);
    }
}
