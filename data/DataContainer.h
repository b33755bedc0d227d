#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// The root record of a data file: the save stamp and the records, in the store's order.
// Records are shared so that whoever holds one keeps a valid object after the store drops it.
//
// A long list read from a file is held in one block: its handles then point into `storage`
// without owning a share each (a million counted shares cost more than the records' reading),
// and stay valid as long as the storage does. Copying or moving the container takes the storage
// along; whoever takes such a handle into another container or keeps it past this container
// must keep the storage too, or copy the record.
// The room a long list is given for `count` entries: a day adds a few sessions, and the groups
// made of them, and a list that is full would move (a million handles, 16 MB) to take each;
// doubling instead would hold as much again for them.
inline size_t WithRoomToGrow(size_t count) {
    return count + count / 64 + 16;
}

template <typename Record> struct DataContainer {
    double lastSaveSinceEpoch = 0; // whole seconds since 1970-01-01 UTC
    std::vector<std::shared_ptr<Record>> data;
    std::vector<std::shared_ptr<const void>> storage;

    // The first record with that id (a damaged file may hold two); an empty pointer when none.
    const std::shared_ptr<Record>& Find(int id) const {
        static const std::shared_ptr<Record> none;
        for (const auto& record : data)
            if (record->id == id) return record;
        return none;
    }

    // Whether `record` keeps its object alive by itself, rather than through a container's storage.
    static bool OwnsItself(const std::shared_ptr<Record>& record) { return record.use_count() > 0; }
};
