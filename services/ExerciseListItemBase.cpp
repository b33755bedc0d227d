/*
 * Keeps a handle to its row and finds parts by name, giving an empty handle when either is
 * missing.
 */
#include "services/ExerciseListItemBase.h"

ExerciseListItemBase::ExerciseListItemBase(Widget& row, const ExerciseListServices& services_)
    : services(services_), row_(row.Handle()) {}

std::weak_ptr<Widget> ExerciseListItemBase::PartOf(const char* name) const {
    Widget* root = row();
    Widget* found = root ? root->FindDescendant(name) : nullptr;
    return found ? found->Handle() : std::weak_ptr<Widget>();
}
