/*
 * Joins the failures of the four data files and of the store's other files into one list.
 */
#include "store/PendingSaves.h"

std::vector<SaveFailure> PendingSaves::Failures() const {
    std::vector<SaveFailure> failures;
    for (DataFile file : allDataFiles)
        if (auto it = failed_.find(file); it != failed_.end())
            failures.push_back({FileNameOf(file), it->second});
    for (const auto& [fileName, reason] : failedOthers_)
        failures.push_back({fileName, reason});
    return failures;
}
