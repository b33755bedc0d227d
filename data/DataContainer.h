#pragma once

#include <memory>
#include <vector>

// The root record of a data file: the save stamp and the records, in the store's order.
// Records are shared so that whoever holds one keeps a valid object after the store drops it.
template <typename Record> struct DataContainer {
    double lastSaveSinceEpoch = 0; // whole seconds since 1970-01-01 UTC
    std::vector<std::shared_ptr<Record>> data;
};
