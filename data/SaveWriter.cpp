/*
 * Runs save jobs either inside Submit or on one background thread. For the thread, Submit leaves a
 * file's newest job in `waiting_` and its name in `order_`; Run takes them out, works without the
 * lock and puts the outcome in `finished_` until TakeFinished collects it. One condition variable
 * serves both the thread and those waiting for it to become idle.
 */
#include "data/SaveWriter.h"

#include <utility>

SaveWriter::SaveWriter(Mode mode) : mode_(mode) {
    if (mode_ == Mode::WriterThread) thread_ = std::thread([this] { Run(); });
}

// The flag only ends the thread once the queue is empty, so the join can last as long as the
// writes still waiting.
SaveWriter::~SaveWriter() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

uint64_t SaveWriter::Submit(const std::string& fileName, Job job) {
    if (mode_ == Mode::CallingThread) {
        const uint64_t ticket = nextTicket_++;
        Finished done = RunJob(fileName, ticket, job);
        finished_.push_back(std::move(done));
        return ticket;
    }
    uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        auto it = waiting_.find(fileName);
        if (it == waiting_.end()) {
            waiting_.emplace(fileName, Waiting{ticket, std::move(job)});
            order_.push_back(fileName);
        } else {
            // The older state would only be overwritten by this one: it keeps its place in line.
            it->second = Waiting{ticket, std::move(job)};
        }
    }
    // Wakes all, since a caller of WaitUntilIdle may sleep on the same condition variable as the
    // writer.
    changed_.notify_all();
    return ticket;
}

std::vector<SaveWriter::Finished> SaveWriter::TakeFinished() {
    std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

void SaveWriter::WaitUntilIdle() const {
    std::unique_lock lock(mutex_);
    // An empty queue isn't enough: a job leaves the queue before it runs.
    changed_.wait(lock, [this] { return order_.empty() && !running_; });
}

bool SaveWriter::Busy() const {
    std::lock_guard lock(mutex_);
    return !order_.empty() || running_;
}

SaveWriter::Finished SaveWriter::RunJob(const std::string& fileName, uint64_t ticket, Job& job) {
    Lines lines;
    Finished done{fileName, ticket, job(lines), {}};
    done.log = std::move(lines.lines);
    return done;
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !order_.empty(); });
        if (order_.empty()) return; // stopping, and everything handed over is written
        std::string fileName = std::move(order_.front());
        order_.pop_front();
        auto it = waiting_.find(fileName);
        Waiting next = std::move(it->second);
        waiting_.erase(it);
        // Set before the lock is released, so Busy sees no gap between waiting and running. A job
        // submitted for this file from here on gets a new place in line.
        running_ = true;
        lock.unlock();
        Finished done = RunJob(fileName, next.ticket, next.job);
        next.job = nullptr; // its snapshot goes before the next one is made
        lock.lock();
        finished_.push_back(std::move(done));
        running_ = false;
        changed_.notify_all();
    }
}
