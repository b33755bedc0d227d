#pragma once

#include "analysis/DerivedHistory.h"
#include "analysis/SessionGrouping.h"

// The grouping done the plain way, step by step, with no caching at all: every exercise's
// sessions are looked up by scanning the whole session list, the recency sort scans it again
// for every comparison, and every routine and saved set is tested against every group through
// the position operations. Slow on long histories; it is the reference the real grouping is
// checked against and measured with.
//
// It breaks ties the same way as the real grouping: exercises whose newest sessions end at the
// same instant keep the order of those sessions in the list; exercises never done keep theirs.
namespace LiteralSessionGrouping {
DerivedHistory Recalculate(const GroupingInput& input);
} // namespace LiteralSessionGrouping
