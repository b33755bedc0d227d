/*
 * Keeps a list entry's row weakly and finds its named parts, giving none once the row is gone.
 */
#include "exerciselist/ExerciseListItemBase.h"

ExerciseListItemBase::ExerciseListItemBase(Widget& row, const ExerciseListServices& services_)
    : services(services_), row_(row.Handle()) {}

std::weak_ptr<Widget> ExerciseListItemBase::PartOf(const char* name) const {
    Widget* root = row();
    return root ? root->FindDescendantHandle(name) : std::weak_ptr<Widget>();
}
