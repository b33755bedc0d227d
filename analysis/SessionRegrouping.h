#pragma once

#include <cstddef>

#include "analysis/DerivedHistory.h"
#include "analysis/SessionGrouping.h"

// The regrouping after one change of the session list: it remakes only the groups near the front
// that the change can reach and keeps every other group of the previous run as it was. It needs
// what RecalculateWithMemo left in the memo, and gives up rather than guess.
namespace SessionGrouping {

// One change of the session list since the run that made `derived`: the sessions at positions
// [position, position + removed) of that run's list are now those at [position, position +
// inserted), and every other session is the same record, unchanged. A session added at the
// front is {0, 0, 1}, one removed is {p, 1, 0}, one corrected in place is {p, 1, 1}.
struct SessionSplice {
    size_t position = 0;
    size_t removed = 0;
    size_t inserted = 0;
};

// Brings `derived` up to date after `change`, remaking only the groups the change can reach, to
// exactly what Recalculate would give. Returns false, leaving `derived` and the exercise order as
// they were, whenever it cannot be sure (a change far from the front, lists that differ from the
// memo's, ties it cannot break); the caller then runs RecalculateWithMemo.
bool Regroup(const GroupingInput& input, const SessionSplice& change, GroupingMemo& memo,
             DerivedHistory& derived);

} // namespace SessionGrouping
