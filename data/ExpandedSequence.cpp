/*
 * Stores a sequence as runs and answers questions by walking them with a running start position,
 * using division and remainder to find the round and the member. The Append methods keep every run
 * non-empty with at least one round, which the divisions by the member count rely on. Sums and
 * products stop at the 64-bit maximum rather than wrap. Progress queries take the done counts from
 * a callback and compare them with how often an id has occurred so far.
 */
#include "data/ExpandedSequence.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// Doubles as the "nothing found" mark in FirstNotDone.
constexpr int64_t maxLength = std::numeric_limits<int64_t>::max();

// Lengths saturate: a routine listing a huge set many times would otherwise overflow.
int64_t AddSaturated(int64_t a, int64_t b) {
    int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? maxLength : sum;
}

// The operands here are sizes, counts and round numbers, none negative, so an overflow can only be
// upwards and the maximum is the right limit.
int64_t MultiplySaturated(int64_t a, int64_t b) {
    int64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? maxLength : product;
}

int64_t RunLength(const ExpandedSequence::Run& run) {
    return MultiplySaturated(static_cast<int64_t>(run.members.size()), run.rounds);
}

// Counts the id among the first `end` members; `end` must not exceed the member count.
int64_t CountIn(const std::vector<int>& members, size_t end, int exerciseId) {
    return std::count(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(end), exerciseId);
}

} // namespace

// Appending {1, 2} once and then {3} once gives the single run {1, 2, 3}; appending {1, 2} with 3
// rounds in between would keep three runs.
void ExpandedSequence::Append(const std::vector<int>& members, int64_t rounds) {
    if (members.empty() || rounds < 1) return;
    // Single plays in a row are one run, so a routine of plain exercises stays one list.
    if (rounds == 1 && !runs_.empty() && runs_.back().rounds == 1) {
        runs_.back().members.insert(runs_.back().members.end(), members.begin(), members.end());
    } else {
        runs_.push_back({members, rounds});
    }
    length_ = AddSaturated(length_, MultiplySaturated(static_cast<int64_t>(members.size()), rounds));
}

void ExpandedSequence::AppendSingle(int exerciseId) {
    // A last run with more rounds can't take the id, because it would then be repeated in each of
    // them.
    if (runs_.empty() || runs_.back().rounds != 1) runs_.push_back({{}, 1});
    runs_.back().members.push_back(exerciseId);
    length_ = AddSaturated(length_, 1);
}

void ExpandedSequence::Append(const ExpandedSequence& other) {
    for (const Run& run : other.runs_)
        Append(run.members, run.rounds);
}

// The map holds each id's index in `found`, which keeps the order of first occurrence that the
// unordered map would lose. Each member adds its run's rounds, so id 7 in {7, 8, 7} with 4 rounds
// ends at 8.
std::vector<ExpandedSequence::Occurrence> ExpandedSequence::Occurrences() const {
    std::vector<Occurrence> found;
    std::unordered_map<int, size_t> index;
    for (const Run& run : runs_) {
        for (int exerciseId : run.members) {
            auto [it, isNew] = index.try_emplace(exerciseId, found.size());
            if (isNew) found.push_back({exerciseId, 0});
            Occurrence& entry = found[it->second];
            entry.count = AddSaturated(entry.count, run.rounds);
        }
    }
    return found;
}

int64_t ExpandedSequence::OccurrencesOf(int exerciseId) const {
    int64_t count = 0;
    for (const Run& run : runs_)
        count = AddSaturated(
            count, MultiplySaturated(CountIn(run.members, run.members.size(), exerciseId), run.rounds));
    return count;
}

// Whole runs before the position are added in one step; the run that holds it is split into full
// rounds and the start of one more. For {7, 8, 7} with 4 rounds, id 7 and position 7: two full
// rounds give 4, the first two members of the third give 1, so the answer is 5. A position past
// the end gives the total.
int64_t ExpandedSequence::CountUpTo(int exerciseId, int64_t position) const {
    if (position < 0) return 0;
    int64_t count = 0;
    int64_t start = 0;
    for (const Run& run : runs_) {
        const int64_t length = RunLength(run);
        const int64_t perRound = CountIn(run.members, run.members.size(), exerciseId);
        // Comparing the difference avoids adding start and length, which could overflow. `start`
        // never passes `position` here, so the difference isn't negative.
        if (position - start >= length) {
            count = AddSaturated(count, MultiplySaturated(perRound, run.rounds));
            start = AddSaturated(start, length);
            continue;
        }
        const int64_t within = position - start;
        const auto n = static_cast<int64_t>(run.members.size());
        const int64_t fullRounds = within / n;
        // The position itself counts, hence the + 1.
        const auto rest = static_cast<size_t>(within % n) + 1;
        return AddSaturated(count, fullRounds * perRound + CountIn(run.members, rest, exerciseId));
    }
    return count;
}

int ExpandedSequence::IdAt(int64_t position) const {
    if (position < 0) return -1;
    int64_t start = 0;
    for (const Run& run : runs_) {
        const int64_t length = RunLength(run);
        if (position - start < length)
            return run
                .members[static_cast<size_t>((position - start) % static_cast<int64_t>(run.members.size()))];
        start = AddSaturated(start, length);
    }
    return -1;
}

// Finds, for each member of a run, the first round in which it falls short, and takes the earliest
// resulting position. The first run with such a position decides, since later runs only hold later
// positions.
int64_t ExpandedSequence::FirstNotDone(const DoneCount& done) const {
    // How often each id occurred in the runs before the current one.
    std::unordered_map<int, int64_t> before;
    std::unordered_map<int, int64_t> doneOf;
    // Asks the callback once per distinct id and remembers the answer, as the same id can stand in
    // many members and runs.
    auto doneCount = [&](int exerciseId) {
        auto [it, isNew] = doneOf.try_emplace(exerciseId, 0);
        if (isNew) it->second = done(exerciseId);
        return it->second;
    };
    int64_t start = 0;
    for (const Run& run : runs_) {
        const auto n = static_cast<int64_t>(run.members.size());
        std::unordered_map<int, int64_t> perRound;
        for (int exerciseId : run.members)
            ++perRound[exerciseId];
        // Member j in round k is done while before + k * perRound + (its occurrences among the
        // members up to j) stays within what was done; the first round where it does not is
        // where that member first falls short.
        std::unordered_map<int, int64_t> prefix;
        int64_t first = maxLength;
        for (int64_t j = 0; j < n; ++j) {
            const int exerciseId = run.members[static_cast<size_t>(j)];
            const int64_t needed = AddSaturated(before[exerciseId], ++prefix[exerciseId]);
            const int64_t have = doneCount(exerciseId);
            // Take {7, 8, 7} with 4 rounds, id 7 done 5 times and id 8 done 9 times. The first
            // member needs 1, so it falls short in round (5 - 1) / 2 + 1 = 3, position 9. The last
            // needs 2 and falls short in round (5 - 2) / 2 + 1 = 2, position 8. Id 8 lasts beyond
            // the 4 rounds, so the result is 8, where the sixth 7 stands.
            const int64_t round = needed > have ? 0 : (have - needed) / perRound[exerciseId] + 1;
            if (round < run.rounds) first = std::min(first, AddSaturated(MultiplySaturated(round, n), j));
        }
        if (first != maxLength) return AddSaturated(start, first);
        // Only after the whole run is passed do its counts join `before`; the members above rely
        // on it covering earlier runs alone.
        for (const auto& [exerciseId, count] : perRound)
            before[exerciseId] = AddSaturated(before[exerciseId], MultiplySaturated(count, run.rounds));
        start = AddSaturated(start, RunLength(run));
    }
    return length_;
}

// Counts the done rounds of each member separately and adds them up. Done positions needn't be
// contiguous, so this can differ from FirstNotDone.
int64_t ExpandedSequence::CountDoneWithin(const ExpandedSequence& outer, int64_t offset,
                                          const DoneCount& done) const {
    int64_t doneSteps = 0;
    int64_t start = 0;
    for (const Run& run : runs_) {
        const auto n = static_cast<int64_t>(run.members.size());
        for (int64_t j = 0; j < n; ++j) {
            const int exerciseId = run.members[static_cast<size_t>(j)];
            const int64_t have = done(exerciseId);
            // What the outer sequence asks for grows with the round, so the rounds in which this
            // member counts as done are a prefix: find its end by bisection.
            auto isDone = [&](int64_t round) {
                // Translates member and round into a position of the outer sequence: this
                // sequence's offset, the runs before this one, the full rounds, then the member.
                const int64_t position =
                    AddSaturated(offset, AddSaturated(start, AddSaturated(MultiplySaturated(round, n), j)));
                return have >= outer.CountUpTo(exerciseId, position);
            };
            int64_t low = 0;
            int64_t high = run.rounds; // rounds [0, low) are done, [high, rounds) are not
            while (low < high) {
                // Halving the distance rather than the sum keeps the middle from overflowing when
                // the round count is huge.
                const int64_t middle = low + (high - low) / 2;
                if (isDone(middle))
                    low = middle + 1;
                else
                    high = middle;
            }
            // `low` is now the number of done rounds, and each of them is one position of this
            // member.
            doneSteps = AddSaturated(doneSteps, low);
        }
        start = AddSaturated(start, RunLength(run));
    }
    return doneSteps;
}

// Memory and time grow with the full expanded length, unlike in the other queries.
std::vector<int> ExpandedSequence::ToList() const {
    std::vector<int> all;
    for (const Run& run : runs_)
        for (int64_t round = 0; round < run.rounds; ++round)
            all.insert(all.end(), run.members.begin(), run.members.end());
    return all;
}
