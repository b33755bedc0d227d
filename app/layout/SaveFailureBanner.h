#pragma once

// The line shown over whichever screen is visible while a save is failing: which file, why, and
// that the data is kept in memory and will be saved again. Hidden once every save succeeded.
//
// It only shows what the store reports; the store keeps the failed data and retries the saves.
#include <string>
#include <vector>

#include "platform/ui/Widget.h"
#include "store/ExerciseManager.h"

namespace SaveFailureBanner {

inline constexpr const char* name = "SaveFailureBanner";
inline constexpr const char* textPath = "SaveFailureBanner/Text";

// A layer of its own above the panels, hidden, so it is drawn over any of them.
void Build(Widget& scene);
std::string Message(const std::vector<ExerciseManager::SaveFailure>& failures);
void Update(Widget& scene, const std::vector<ExerciseManager::SaveFailure>& failures);

} // namespace SaveFailureBanner
