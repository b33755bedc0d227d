#pragma once

// The signals by which the system ends a program that cannot be asked anything: SIGTERM (a
// shutdown, the desktop session ending, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP (the
// terminal closed). Their handler only notes the signal and writes a byte to a pipe, which is
// all a handler may safely do; a watcher thread reads the pipe and calls `wake`, so a frame loop
// that sleeps until its next event learns of it at once. The frame loop then asks Requested()
// and ends the run in its own time, saving what it holds.
//
// One may be installed at a time in a process. It does not end the program itself: a signal
// that arrives while it is installed is only noted. A signal the process was started ignoring
// (nohup) is left ignored.
#include <csignal>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

class TerminationSignals {
  public:
    // Null (with errno's reason in `error`) when the pipe or a handler cannot be set up.
    static std::unique_ptr<TerminationSignals> Install(std::function<void()> wake, std::string& error);
    // Puts the handlers back as they were before Install.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether one of the signals has arrived since Install.
    bool Requested() const;
    // The signal that arrived last; 0 when none has.
    int Signal() const;

    static constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

  private:
    explicit TerminationSignals(std::function<void()> wake);
    void Watch();

    std::function<void()> wake_;
    std::thread watcher_;
    int pipeRead_ = -1;
    struct sigaction previous_[std::size(handled)] = {};
    bool installed_[std::size(handled)] = {};
};
