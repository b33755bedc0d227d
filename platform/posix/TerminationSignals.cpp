#include "platform/posix/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// What the handler may touch: a lock-free flag and a file descriptor, nothing else.
volatile sig_atomic_t lastSignal = 0;
volatile sig_atomic_t pipeWrite = -1;

constexpr char signalByte = 's';
constexpr char stopByte = 'q';

extern "C" void NoteSignal(int signal) {
    const int savedErrno = errno;
    lastSignal = signal;
    const int fd = pipeWrite;
    // A full pipe already holds a byte the watcher has not read: nothing is lost.
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, &signalByte, 1);
    }
    errno = savedErrno;
}

} // namespace

std::unique_ptr<TerminationSignals> TerminationSignals::Install(std::function<void()> wake,
                                                                std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("no pipe for the signals: ") + std::strerror(errno);
        return nullptr;
    }
    // The handler must never block on a pipe the watcher is slow to empty.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    std::unique_ptr<TerminationSignals> signals(new TerminationSignals(std::move(wake)));
    signals->pipeRead_ = fds[0];
    lastSignal = 0;
    pipeWrite = fds[1];
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and waits go on; the frame loop is woken through the pipe instead.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(handled); ++i) {
        if (sigaction(handled[i], &action, &signals->previous_[i]) != 0) {
            error = std::string("cannot handle signal ") + std::to_string(handled[i]) + ": " +
                    std::strerror(errno);
            return nullptr; // the destructor restores those already set
        }
        signals->installed_[i] = true;
        // A signal the program was started ignoring (nohup) stays ignored: the user asked for that.
        if (signals->previous_[i].sa_handler == SIG_IGN) {
            sigaction(handled[i], &signals->previous_[i], nullptr);
            signals->installed_[i] = false;
        }
    }
    signals->watcher_ = std::thread([raw = signals.get()] { raw->Watch(); });
    return signals;
}

TerminationSignals::TerminationSignals(std::function<void()> wake) : wake_(std::move(wake)) {}

TerminationSignals::~TerminationSignals() {
    for (size_t i = 0; i < std::size(handled); ++i)
        if (installed_[i]) sigaction(handled[i], &previous_[i], nullptr);
    const int fd = pipeWrite;
    if (watcher_.joinable()) {
        // Blocking, unlike the handler's write: the watcher is there to take it.
        const int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        [[maybe_unused]] const ssize_t written = write(fd, &stopByte, 1);
        watcher_.join();
    }
    pipeWrite = -1;
    if (fd >= 0) close(fd);
    if (pipeRead_ >= 0) close(pipeRead_);
}

bool TerminationSignals::Requested() const {
    return lastSignal != 0;
}

int TerminationSignals::Signal() const {
    return lastSignal;
}

void TerminationSignals::Watch() {
    for (;;) {
        char byte = 0;
        const ssize_t got = read(pipeRead_, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == stopByte) return;
        if (wake_) wake_();
    }
}
