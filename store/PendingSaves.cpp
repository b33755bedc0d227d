#include "store/PendingSaves.h"

std::vector<SaveFailure> PendingSaves::Failures() const {
    std::vector<SaveFailure> failures;
    for (DataFile file : allDataFiles)
        if (auto it = failed_.find(file); it != failed_.end())
            failures.push_back({FileNameOf(file), it->second});
    return failures;
}
