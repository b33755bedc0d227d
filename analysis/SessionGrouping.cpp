#include "analysis/SessionGrouping.h"

// Placeholder until the grouping lands: nothing is derived yet.
DerivedHistory SessionGrouping::Recalculate(const GroupingInput&) { return {}; }
