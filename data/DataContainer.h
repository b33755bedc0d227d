#pragma once

#include <memory>
#include <vector>

// The root record of a data file: the save stamp and the records, in the store's order.
// Records are shared so that whoever holds one keeps a valid object after the store drops it.
template <typename Record> struct DataContainer {
    double lastSaveSinceEpoch = 0; // whole seconds since 1970-01-01 UTC
    std::vector<std::shared_ptr<Record>> data;

    // The first record with that id (a damaged file may hold two); an empty pointer when none.
    const std::shared_ptr<Record>& Find(int id) const {
        static const std::shared_ptr<Record> none;
        for (const auto& record : data)
            if (record->id == id) return record;
        return none;
    }
};
