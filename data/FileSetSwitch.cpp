/*
 * Replaces a group of files so that a journal on disk, not anything in memory, decides between the
 * old and the new ones. Replace first settles any earlier journal through CompleteInterrupted,
 * then turns each name into a pair, writes the journal and the staged files, and commits before
 * CarryForward renames them. RollBack and CarryForward are the two ways out, shared by Replace and
 * by recovery, and both remove the journal as their last change. Recovery recomputes the pairs
 * with PairFor, so writing and checking have to stay in step.
 */
#include "data/FileSetSwitch.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// ReadJournal compares this line and the state words exactly, so after a change here a journal
// already on disk counts as damaged and CompleteInterrupted fails on it.
constexpr std::string_view journalHeader = "brisklantern file switch 1";
constexpr std::string_view preparedWord = "prepared";
constexpr std::string_view committedWord = "committed";

// Paths go one a field: bytes that would end a field or a line are written as %XX.
std::string Escape(std::string_view path) {
    std::string out;
    for (const char c : path) {
        // A plain char may be signed; bytes from 0x80 up would then be negative, pass the test for
        // control bytes and print more than two digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '%' || byte == 0x7f) {
            // Room for the percent sign, two digits and the terminator: a tab becomes %09, and a
            // percent sign itself %25, so Unescape can tell it from a code.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        for (size_t k = 1; k <= 2; ++k) {
            if (i + k >= text.size()) return false;
            const char h = text[i + k];
            value <<= 4;
            if (h >= '0' && h <= '9')
                value |= static_cast<unsigned>(h - '0');
            else if (h >= 'A' && h <= 'F')
                value |= static_cast<unsigned>(h - 'A' + 10);
            else
                return false;
        }
        out += static_cast<char>(value);
        // Skips the two digits, and the loop's own step skips the percent sign: for %09 the value
        // goes 0, then 9, and reading resumes after the 9.
        i += 2;
    }
    return true;
}

} // namespace

FileSetSwitch::FileSetSwitch(FileSystem& fileSystem, std::string folder, std::vector<std::string> names)
    : fs_(fileSystem), folder_(std::move(folder)), names_(std::move(names)) {}

std::string FileSetSwitch::StagedName(std::string_view name) {
    return "." + std::string(name) + ".brisklantern-staged";
}

std::string FileSetSwitch::Resolve(const std::string& path) const {
    return !path.empty() && path.front() == '/' ? path : folder_ + "/" + path;
}

// Bases the staged name on the file that FindRealFile reports, not on the name asked for. Inside
// the folder both halves are bare names; for a link from there to /b/x they are
// /b/.x.brisklantern-staged and /b/x.
IoResult FileSetSwitch::PairFor(const std::string& name, Pair& pair) {
    RealFile real;
    if (IoResult found = FindRealFile(fs_, folder_, name, real); !found) return found;
    const bool inFolder = real.directory == folder_;
    const std::string stagedName = StagedName(real.name);
    pair = {inFolder ? stagedName : real.directory + "/" + stagedName, inFolder ? real.name : real.Path()};
    return IoResult::Success();
}

IoResult FileSetSwitch::CheckPairs(const std::vector<Pair>& pairs) {
    std::vector<Pair> own;
    for (const std::string& name : names_) {
        Pair pair;
        // A link that leads nowhere now has no pair: a journal naming it cannot be checked.
        if (PairFor(name, pair)) own.push_back(std::move(pair));
    }
    for (const Pair& pair : pairs) {
        // Both halves must match the same computed pair: a known staged name next to another
        // file's target is refused.
        const bool known = std::any_of(own.begin(), own.end(), [&pair](const Pair& mine) {
            return mine.staged == pair.staged && mine.target == pair.target;
        });
        if (!known)
            return IoResult::Failure(folder_ + "/" + journalName + " names " + Escape(pair.staged) + " and " +
                                     Escape(pair.target) +
                                     ", which are not the app's own files; nothing was changed");
    }
    return IoResult::Success();
}

IoResult FileSetSwitch::WriteJournal(State state, const std::vector<Pair>& pairs) {
    std::string text(journalHeader);
    text += "\n";
    text += state == State::Prepared ? preparedWord : committedWord;
    text += "\n";
    for (const Pair& pair : pairs)
        text += Escape(pair.staged) + "\t" + Escape(pair.target) + "\n";
    return WriteFileAtomically(fs_, folder_, journalName, text);
}

IoResult FileSetSwitch::ReadJournal(State& state, std::vector<Pair>& pairs) {
    const std::string path = folder_ + "/" + journalName;
    std::string text;
    if (IoResult read = fs_.ReadFile(path, text); !read) return read;
    pairs.clear();
    auto damaged = [&path] { return IoResult::Failure(path + " is not a journal this app wrote"); };
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) return damaged(); // every line we write ends
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (lines.size() < 2 || lines[0] != journalHeader) return damaged();
    if (lines[1] == preparedWord)
        state = State::Prepared;
    else if (lines[1] == committedWord)
        state = State::Committed;
    else
        return damaged();
    for (size_t i = 2; i < lines.size(); ++i) {
        const size_t tab = lines[i].find('\t');
        if (tab == std::string_view::npos) return damaged();
        Pair pair;
        // An empty field is refused because Resolve would turn it into the folder itself with a
        // slash after it.
        if (!Unescape(lines[i].substr(0, tab), pair.staged) ||
            !Unescape(lines[i].substr(tab + 1), pair.target) || pair.staged.empty() || pair.target.empty())
            return damaged();
        pairs.push_back(std::move(pair));
    }
    return IoResult::Success();
}

// Removes staged files and leaves the targets alone. The first removal that fails ends it with the
// journal still in place, so the same call can be repeated.
IoResult FileSetSwitch::RollBack(const std::vector<Pair>& pairs) {
    std::set<std::string> folders;
    for (const Pair& pair : pairs) {
        const std::string staged = Resolve(pair.staged);
        if (fs_.Exists(staged))
            if (IoResult removed = fs_.Remove(staged); !removed) return removed;
        folders.insert(SplitPath(staged).directory);
    }
    for (const std::string& folder : folders)
        fs_.SyncDirectory(folder);
    // Only now: while a staged file is left, the journal must still say what it is.
    if (IoResult removed = fs_.Remove(folder_ + "/" + journalName); !removed) return removed;
    fs_.SyncDirectory(folder_);
    return IoResult::Success();
}

IoResult FileSetSwitch::CarryForward(const std::vector<Pair>& pairs) {
    std::set<std::string> folders;
    for (const Pair& pair : pairs) {
        const std::string staged = Resolve(pair.staged);
        // A missing staged file means its rename was done in an earlier run, since the committed
        // state is written only after all of them exist.
        if (fs_.Exists(staged))
            if (IoResult renamed = fs_.Rename(staged, Resolve(pair.target)); !renamed) return renamed;
        // Added even when nothing was renamed this time, because an earlier rename may not have
        // been synced. The target lies in the same directory, so one sync covers both names.
        folders.insert(SplitPath(staged).directory);
    }
    // The renames must be on disk before the journal that repeats them is gone.
    for (const std::string& folder : folders)
        if (IoResult synced = fs_.SyncDirectory(folder); !synced) return synced;
    if (IoResult removed = fs_.Remove(folder_ + "/" + journalName); !removed) return removed;
    fs_.SyncDirectory(folder_);
    return IoResult::Success();
}

IoResult FileSetSwitch::CompleteInterrupted(Recovery& recovery) {
    recovery = Recovery::Nothing;
    // What a crash inside one of the atomic writes leaves: never a file anyone reads.
    auto removeTemp = [this](const std::string& path) {
        const RealFile split = SplitPath(path);
        const std::string temp = split.directory + "/" + TempFileName(split.name);
        if (fs_.Exists(temp)) fs_.Remove(temp);
    };
    // Done before the existence check, since a crash in the very first journal write can leave a
    // temporary file and no journal.
    removeTemp(folder_ + "/" + journalName);
    if (!fs_.Exists(folder_ + "/" + journalName)) return IoResult::Success();
    State state = State::Prepared;
    std::vector<Pair> pairs;
    if (IoResult read = ReadJournal(state, pairs); !read) return read;
    // Has to come before the loop below, which already deletes files at paths taken from the
    // journal.
    if (IoResult checked = CheckPairs(pairs); !checked) return checked;
    for (const Pair& pair : pairs)
        removeTemp(Resolve(pair.staged));
    if (state == State::Prepared) {
        if (IoResult undone = RollBack(pairs); !undone) return undone;
        recovery = Recovery::RolledBack;
    } else {
        if (IoResult done = CarryForward(pairs); !done) return done;
        recovery = Recovery::Completed;
    }
    return IoResult::Success();
}

FileSetSwitch::Result FileSetSwitch::Replace(const std::vector<NewFile>& files) {
    Recovery earlier = Recovery::Nothing;
    // An unfinished journal must be settled first, as writing a new one over it would lose the
    // record of its staged files.
    if (IoResult finished = CompleteInterrupted(earlier); !finished)
        return {IoResult::Failure("an earlier restore is not finished: " + finished.error), false};

    std::vector<Pair> pairs;
    for (const NewFile& file : files) {
        if (std::find(names_.begin(), names_.end(), file.name) == names_.end())
            return {IoResult::Failure(file.name + " is not a file this switch replaces"), false};
        Pair pair;
        if (IoResult found = PairFor(file.name, pair); !found) return {found, false};
        // Entry i belongs to files[i]; the staging loop relies on that order.
        pairs.push_back(std::move(pair));
    }
    auto abandon = [&](IoResult failure) -> Result {
        // Nothing old was touched; what is left of the new files goes. Should that fail too,
        // the prepared journal lets the next start remove them.
        RollBack(pairs);
        return {std::move(failure), false};
    };

    if (IoResult prepared = WriteJournal(State::Prepared, pairs); !prepared) {
        // A failed journal write leaves the previous journal (none) or a whole "prepared" one.
        if (fs_.Exists(folder_ + "/" + journalName)) return abandon(prepared);
        return {prepared, false};
    }
    // If the second of three files fails, abandon removes the first one's staged copy as well, and
    // no target has changed yet.
    for (size_t i = 0; i < files.size(); ++i) {
        const RealFile staged = SplitPath(Resolve(pairs[i].staged));
        if (IoResult written = WriteFileAtomically(fs_, staged.directory, staged.name, files[i].bytes);
            !written)
            return abandon(written);
    }
    if (IoResult committed = WriteJournal(State::Committed, pairs); !committed) {
        // The journal on disk is the old one or the new one, whole; which one decides. When
        // even that cannot be read, nothing more is touched: the next start decides from it.
        State state = State::Prepared;
        std::vector<Pair> onDisk;
        if (IoResult read = ReadJournal(state, onDisk); !read)
            return {
                IoResult::Failure(committed.error + ", and the journal cannot be read back: " + read.error),
                true};
        // A journal read back as committed falls through to the renames, as though the write had
        // reported success.
        if (state == State::Prepared) return abandon(committed);
    }
    // From here on committed is true even on failure, as some renames may already be done and
    // their old files are gone.
    if (IoResult done = CarryForward(pairs); !done) return {done, true};
    return {IoResult::Success(), true};
}
