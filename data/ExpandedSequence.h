#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// The sequence of single exercises a set or routine plays, held as runs: a member list played a
// number of rounds in a row. A saved set is one run; a routine is its items' runs one after the
// other. Every question is answered by arithmetic on the runs, so a repetition count of any size
// a file can hold costs no more than a count of 1; nothing here builds the step-by-step list
// except ToList, which is meant for small sets only.
//
// Positions and counts are 64-bit: a damaged file can make the sequence longer than an int.
class ExpandedSequence {
  public:
    struct Run {
        std::vector<int> members; // never empty
        int64_t rounds = 1;       // at least 1
    };
    struct Occurrence {
        int exerciseId;
        int64_t count;
    };
    // How many sessions of an exercise are done.
    using DoneCount = std::function<int64_t(int exerciseId)>;

    // Runs with no members or fewer than one round play nothing and are dropped.
    void Append(const std::vector<int>& members, int64_t rounds);
    void Append(const ExpandedSequence& other);
    void AppendSingle(int exerciseId);

    const std::vector<Run>& Runs() const { return runs_; }
    int64_t Length() const { return length_; }
    bool Empty() const { return length_ == 0; }

    // Each distinct id in order of first occurrence, with how often it occurs.
    std::vector<Occurrence> Occurrences() const;
    int64_t OccurrencesOf(int exerciseId) const;
    // How often the id occurs at positions 0 .. position inclusive; 0 for a negative position.
    int64_t CountUpTo(int exerciseId, int64_t position) const;
    // The id at a position; -1 outside the sequence.
    int IdAt(int64_t position) const;
    // The first position whose exercise is done fewer times than it occurs up to and including
    // that position; Length() when every position is done.
    int64_t FirstNotDone(const DoneCount& done) const;
    // How many positions p of this sequence (numbered from 0) are done when counted the way
    // `outer` counts: done(id at p) >= outer.CountUpTo(id at p, offset + p). `outer` is the
    // routine this sequence stands in, starting at position `offset`.
    int64_t CountDoneWithin(const ExpandedSequence& outer, int64_t offset, const DoneCount& done) const;

    // Step by step, for small sets only (tests and the reference implementation).
    std::vector<int> ToList() const;

  private:
    std::vector<Run> runs_;
    int64_t length_ = 0;
};

// A 64-bit count or position as the int the records and screens use, clamped to its range.
inline int ClampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
