#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/DebugLog.h"

// The one thread that writes the data files, so that a save costs the frame only the hand-over.
//  - writes run one at a time, in the order they were handed over, so the writes of one file
//    reach the disk in order
//  - a write handed over while an earlier one of the same file still waits replaces it: only
//    the newest state of a file is worth writing
//  - what a write logs is kept with its outcome, so the debug log is only ever written by the
//    thread that takes the outcomes
// A writer made for the calling thread runs each write at once, inside Submit, with the same
// outcomes: runs that must be repeatable step for step (scripts, most tests) use it.
//
// The shared state is the queue, the finished outcomes and whether a write is running, all
// under one mutex; a job owns everything it writes.
class SaveWriter {
  public:
    enum class Mode { CallingThread, WriterThread };

    // A debug log for the job to write to while it runs; its lines go out with the outcome.
    class Lines final : public DebugLog {
      public:
        struct Line {
            LogLevel level;
            std::string message;
        };
        void Write(LogLevel level, std::string_view message) override {
            lines.push_back({level, std::string(message)});
        }
        std::vector<Line> lines;
    };
    struct Outcome {
        bool saved = false;
        std::string error;    // why, when not saved
        size_t fileBytes = 0; // the size of the file written whole; 0 when only a change was written
    };
    // Runs on the writer thread; it must touch nothing the frame uses meanwhile.
    using Job = std::function<Outcome(DebugLog& log)>;
    struct Finished {
        std::string fileName;
        uint64_t ticket = 0;
        Outcome outcome;
        std::vector<Lines::Line> log;
    };

    explicit SaveWriter(Mode mode);
    // Finishes every write handed over first: nothing handed over is lost on the way out.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // The ticket grows with every job; a finished job with the latest ticket of its file is the
    // file's newest state.
    uint64_t Submit(const std::string& fileName, Job job);
    // The outcomes finished since the last call, in the order they finished.
    std::vector<Finished> TakeFinished();
    // Returns once every job handed over has run.
    void WaitUntilIdle() const;
    // Whether a job is waiting or running.
    bool Busy() const;

  private:
    void Run();
    Finished RunJob(const std::string& fileName, uint64_t ticket, Job& job);

    struct Waiting {
        uint64_t ticket;
        Job job;
    };

    const Mode mode_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<std::string> order_;          // files with a waiting job, oldest hand-over first
    std::map<std::string, Waiting> waiting_; // per file, its newest job
    std::vector<Finished> finished_;
    uint64_t nextTicket_ = 1;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_; // last: it starts once everything above exists
};
