/*
 * Keeps a fixed list of files in step with a WebDAV folder from one worker thread, so the app's
 * saves and reads do not wait for the network. They change or read state under mutex_ and wake
 * Run, whose rounds first send waiting saves and then fetch newer copies. Results wait in updated_
 * and lines_ until DeliverOnFrame hands them on. The mutex is released during each exchange, so
 * Connect and Disconnect raise generation_, and a round that finds it changed drops what it was
 * doing.
 */
#include "platform/webdav/WebDavProvider.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Succeeded(int status) {
    return status >= 200 && status < 300;
}

} // namespace

std::string WebDavProvider::RefusedUrl(const std::string& url) {
    const std::string lower = Lower(url);
    const bool https = lower.starts_with("https://");
    const bool http = lower.starts_with("http://");
    if (!https && !http) return "The address must start with https://.";
    // The lengths of the two prefixes. Lowering keeps the length, so positions found in `url` also
    // fit `lower`.
    const size_t start = https ? 8 : 7;
    const size_t end = url.find_first_of("/?#", start);
    const std::string authority =
        lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A password in the address would sit in the clear wherever the address is kept or shown.
    if (authority.find('@') != std::string::npos)
        return "Leave the user name and password out of the address; enter them in their fields.";
    if (url.find_first_of("?#") != std::string::npos)
        return "The address must name a folder, with no ? or #.";
    std::string host = authority;
    // An IPv6 address has colons of its own, so it is cut after its bracket: "[::1]:8080" gives
    // "[::1]". Other hosts are cut at the port's colon.
    if (host.starts_with("[")) {
        const size_t close = host.find(']');
        if (close == std::string::npos) return "The address's host is not complete.";
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return "The address has no server name.";
    // Anyone on the way could read an app password sent over plain HTTP, except to this machine.
    if (http && host != "localhost" && host != "127.0.0.1" && host != "[::1]")
        return "Plain http:// is only for this machine (localhost); use https://.";
    return {};
}

// Members are set up in the order the class declares them, so whatever Run uses must be declared
// before worker_, or the thread could read it unmade. The first poll is due one interval from now,
// or earlier if one is asked for.
WebDavProvider::WebDavProvider(std::unique_ptr<WebDavTransport> transport, std::vector<std::string> fileNames,
                               std::chrono::milliseconds pollInterval)
    : transport_(std::move(transport)), fileNames_(std::move(fileNames)), pollInterval_(pollInterval),
      nextPoll_(std::chrono::steady_clock::now() + pollInterval), worker_([this] { Run(); }) {}

WebDavProvider::~WebDavProvider() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot miss it between testing it and going to sleep.
        // A round already under way finishes before join returns.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// Returns why the address was refused, in which case the settings in use stay as they were, or an
// empty text.
std::string WebDavProvider::Connect(Settings settings) {
    std::string refused = RefusedUrl(settings.folderUrl);
    if (!refused.empty()) return refused;
    // UrlOf only joins folder and name, so without the slash /dav and sessions.data would become
    // /davsessions.data.
    if (!settings.folderUrl.ends_with("/")) settings.folderUrl += "/";
    {
        std::lock_guard lock(mutex_);
        // An exchange still running belongs to the old folder; its answer is dropped when the
        // worker sees the new number.
        ++generation_;
        settings_ = std::move(settings);
        blocked_ = Blocked::No;
        // Texts, ETags and unsent saves of the folder before go. Each name gets a fresh entry,
        // which is what lets PutCloudText accept it.
        files_.clear();
        for (const std::string& name : fileNames_)
            files_[name];
        problem_.clear();
        notice_.clear();
        pollRequested_ = true;
        lines_.emplace_back(LogLevel::Normal, "WebDAV: syncing with " + settings_->folderUrl);
    }
    wake_.notify_all();
    return {};
}

// With files_ empty, later saves are ignored until the next Connect. The log line has to come
// before the reset, as it reads the address.
void WebDavProvider::Disconnect() {
    std::lock_guard lock(mutex_);
    ++generation_;
    if (settings_)
        lines_.emplace_back(LogLevel::Normal, "WebDAV: no longer syncing with " + settings_->folderUrl);
    settings_.reset();
    files_.clear();
    problem_.clear();
    notice_.clear();
    blocked_ = Blocked::No;
}

bool WebDavProvider::IsConnected() const {
    std::lock_guard lock(mutex_);
    return settings_.has_value();
}

std::string WebDavProvider::FolderUrl() const {
    std::lock_guard lock(mutex_);
    return settings_ ? settings_->folderUrl : std::string();
}

std::string WebDavProvider::User() const {
    std::lock_guard lock(mutex_);
    return settings_ ? settings_->credentials.user : std::string();
}

// An empty text can mean that the file is not on the server, that it is not known yet or that it
// is empty. IsStillDownloading tells the second case apart.
std::string WebDavProvider::GetCloudText(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    auto found = files_.find(fileName);
    return found != files_.end() && found->second.onServer ? found->second.text : std::string();
}

bool WebDavProvider::IsStillDownloading(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    auto found = files_.find(fileName);
    return found != files_.end() && !found->second.fetched;
}

void WebDavProvider::SetFilesUpdatedHandler(FilesUpdatedHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

bool WebDavProvider::WantsCloudText(const std::string& fileName) const {
    std::lock_guard lock(mutex_);
    return files_.count(fileName) != 0;
}

// Only the newest save is kept: one made before the last went out replaces it, and the text in
// between is never sent.
void WebDavProvider::PutCloudText(const std::string& fileName, std::string text) {
    {
        std::lock_guard lock(mutex_);
        auto found = files_.find(fileName);
        if (found == files_.end()) return; // not syncing, or not one of ours
        FileState& file = found->second;
        // Taking the server's copy in is saved here too; it need not go back.
        if (file.onServer && file.text == text && !file.unsent) return;
        file.unsent = std::move(text);
        // Records which copies the app had been given when it made this save. If 3 were taken and
        // 2 delivered, the save carries 2, and Send drops it because it was made without the
        // third.
        file.unsentAfter = file.copiesDelivered;
        pollRequested_ = true;
    }
    wake_.notify_all();
}

std::string WebDavProvider::StatusLine() const {
    std::lock_guard lock(mutex_);
    // A problem hides the notice until a whole round gets through and clears it.
    return problem_.empty() ? notice_ : problem_;
}

void WebDavProvider::DeliverOnFrame(DebugLog& log) {
    std::vector<std::string> updated;
    std::vector<std::pair<LogLevel, std::string>> lines;
    FilesUpdatedHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Everything is moved out under the lock and used after it. The handler may call
        // GetCloudText or PutCloudText, which take the same mutex and would deadlock if it were
        // still held here.
        updated.swap(updated_);
        lines.swap(lines_);
        handler = handler_;
        // Whatever the store saves from now on was made with these copies in.
        for (const std::string& name : updated)
            if (auto found = files_.find(name); found != files_.end())
                found->second.copiesDelivered = found->second.copiesTaken;
    }
    for (const auto& [level, line] : lines)
        log.Write(level, line);
    if (!updated.empty() && handler) handler(updated);
}

bool WebDavProvider::ChangesWaiting() const {
    std::lock_guard lock(mutex_);
    return std::any_of(files_.begin(), files_.end(),
                       [](const auto& file) { return file.second.unsent.has_value(); });
}

// The lock must be released before ChangesWaiting, which takes it again; the two answers are
// therefore from slightly different moments.
bool WebDavProvider::ChangesHeldBack() const {
    {
        std::lock_guard lock(mutex_);
        if (problem_.empty()) return false;
    }
    return ChangesWaiting();
}

// The worker calls this function while it holds the mutex, so it must not call back into the
// provider, only wake the loop.
void WebDavProvider::SetWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wakeLoop_ = std::move(wake);
}

void WebDavProvider::PollNow() {
    {
        std::lock_guard lock(mutex_);
        pollRequested_ = true;
    }
    wake_.notify_all();
}

bool WebDavProvider::WaitForRound(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // A round already running may have passed the file the caller cares about, so only a later one
    // counts. With 5 started and 4 ended the target is 6, and the end of round 5 does not satisfy
    // it. False means the time ran out first.
    const uint64_t target = roundsStarted_ + 1;
    pollRequested_ = true;
    wake_.notify_all();
    return roundEnded_.wait_for(lock, timeout, [&] { return roundsEnded_ >= target; });
}

// Holds the mutex throughout, except while it waits and where Round's exchanges release it.
void WebDavProvider::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!pollRequested_ && std::chrono::steady_clock::now() < nextPoll_) {
            // Waking proves nothing, as it may be a stop, a request, the time or no reason at all;
            // `continue` tests them all again.
            wake_.wait_until(lock, nextPoll_);
            continue;
        }
        // Cleared before the round, so a save that arrives during it sets the flag again and gets
        // a round of its own straight after.
        pollRequested_ = false;
        ++roundsStarted_;
        // A refused password is not tried again and again (servers lock accounts for that):
        // only new settings end it.
        if (settings_ && blocked_ == Blocked::No) Round(lock);
        // Counted from the end of the round, so a slow server does not bring rounds back to back.
        // Rounds with no folder or a refused password count as well, and WaitForRound does not
        // hang on them.
        nextPoll_ = std::chrono::steady_clock::now() + pollInterval_;
        ++roundsEnded_;
        roundEnded_.notify_all();
        if (wakeLoop_) wakeLoop_();
    }
}

// Stops at the first file that fails, leaving the rest for the next round, so an unreachable
// server costs one timeout and not one for each file.
void WebDavProvider::Round(std::unique_lock<std::mutex>& lock) {
    const uint64_t generation = generation_;
    // Our saves first: If-Match guards them, and a copy changed meanwhile comes back with the
    // 412 as it would with a look first.
    for (const std::string& name : fileNames_)
        if (!Send(lock, name)) return;
    for (const std::string& name : fileNames_)
        if (generation != generation_ || !Refresh(lock, name)) return;
    // Reached only when every file got through; an early return leaves the problem standing for
    // StatusLine.
    if (generation == generation_) problem_.clear();
}

std::string WebDavProvider::UrlOf(const std::string& name) const {
    return settings_->folderUrl + name;
}

// Call it with the lock held and settings present. The credentials are copied because Disconnect
// may reset the settings during the exchange. Afterwards the caller must compare generation_ and
// look its file up again: Connect may have emptied files_, which leaves old references dangling.
WebDavResponse WebDavProvider::Exchange(std::unique_lock<std::mutex>& lock, const WebDavRequest& request) {
    const WebDavCredentials credentials = settings_->credentials;
    lock.unlock();
    WebDavResponse response = transport_->Send(request, credentials);
    lock.lock();
    return response;
}

// An error becomes the problem shown to the user, anything else the notice; both also go to the
// log.
void WebDavProvider::Note(LogLevel level, std::string line) {
    lines_.emplace_back(level, line);
    if (level == LogLevel::Error)
        problem_ = std::move(line);
    else
        notice_ = std::move(line);
}

// Notes the failure and returns true if the exchange cannot be used. 404 and 412 are left to the
// callers: the first says that there is no such file, the second that a condition did not hold.
// 401 and 403 also block further rounds until Connect or Disconnect lifts it, while a 503 is
// simply met again at the next poll.
bool WebDavProvider::Refused(const WebDavResponse& response, const std::string& what) {
    if (response.status == 401 || response.status == 403) {
        blocked_ = Blocked::Credentials;
        Note(LogLevel::Error,
             "WebDAV: the server refused the user name or app password (" + std::to_string(response.status) +
                 "); your changes stay on this device. Enter them again on the tools screen.");
        return true;
    }
    if (response.status == 0) {
        Note(LogLevel::Error, "WebDAV: the server does not answer (" + response.error +
                                  "); your changes stay on this device and go out when it answers.");
        return true;
    }
    if (!Succeeded(response.status) && response.status != 404 && response.status != 412) {
        Note(LogLevel::Error, "WebDAV: the server answered " + std::to_string(response.status) + " to " +
                                  what + "; your changes stay on this device.");
        return true;
    }
    return false;
}

// Stores an answer as the known copy and queues the name for the app. A 404 is an answer too: the
// file counts as fetched but not on the server. Returns false if the answer was refused.
bool WebDavProvider::TakeCopy(const std::string& name, const WebDavResponse& response) {
    if (Refused(response, "reading " + name)) {
        // Start-up must not wait for a server that does not answer: the local files serve, and
        // the store hears that nothing more is coming for now.
        for (auto& [fileName, file] : files_) {
            if (file.fetched) continue;
            file.fetched = true;
            if (std::find(updated_.begin(), updated_.end(), fileName) == updated_.end())
                updated_.push_back(fileName);
        }
        return false;
    }
    FileState& file = files_[name];
    const bool first = !file.fetched;
    file.fetched = true;
    const bool onServer = Succeeded(response.status);
    // With A known, a body of A only renews the ETag, while B, or a file that came or went, counts
    // as a new copy. That count makes Send drop saves made without it.
    const bool changed = onServer != file.onServer || (onServer && response.body != file.text);
    if (changed) ++file.copiesTaken;
    file.onServer = onServer;
    file.etag = onServer ? response.etag : std::string();
    file.text = onServer ? response.body : std::string();
    // The first answer ends the file's download, which the store waits for.
    if ((first || changed) && std::find(updated_.begin(), updated_.end(), name) == updated_.end())
        updated_.push_back(name);
    return true;
}

bool WebDavProvider::Refresh(std::unique_lock<std::mutex>& lock, const std::string& name) {
    const uint64_t generation = generation_;
    // A copy, not a reference, because the entry may change or vanish while the lock is released.
    const FileState known = files_[name];
    if (known.fetched && known.onServer && !known.etag.empty()) {
        const WebDavResponse head = Exchange(lock, {"HEAD", UrlOf(name), {}, {}});
        if (generation != generation_) return false;
        // Goes through TakeCopy, which also ends the wait for files not fetched yet, so that the
        // app is not held up by a server that is away.
        if (head.status == 0 || head.status == 401 || head.status == 403) return TakeCopy(name, head);
        if (Refused(head, "a look at " + name)) return false;
        // The same ETag means the same contents, so the body need not be loaded. Another one, or a
        // 404, goes on to the GET.
        if (Succeeded(head.status) && head.etag == known.etag) return true;
    }
    const WebDavResponse got = Exchange(lock, {"GET", UrlOf(name), {}, {}});
    if (generation != generation_) return false;
    return TakeCopy(name, got);
}

// Returns true when the round may go on, even if this file's save still waits, and false when it
// should stop. At most two PUTs are made per call.
bool WebDavProvider::Send(std::unique_lock<std::mutex>& lock, const std::string& name) {
    const uint64_t generation = generation_;
    for (int attempt = 0;; ++attempt) {
        FileState& file = files_[name];
        if (!file.unsent) return true;
        // The save was made before the app had the newest copy, so sending it would undo that
        // copy. The app has been or will be told of the copy and can save again with it in.
        if (file.unsentAfter < file.copiesTaken) {
            file.unsent.reset();
            return true;
        }
        // Copied because PutCloudText may replace the waiting save during the exchange; the copy
        // later shows whether that happened.
        const std::string text = *file.unsent;
        WebDavRequest put{"PUT", UrlOf(name), {}, text};
        if (file.onServer && !file.etag.empty()) {
            put.headers.emplace_back("If-Match", file.etag);
        } else if (!file.onServer) {
            // Asks the server to refuse if the file exists by now. A save made before the first
            // download thus cannot overwrite a copy that nobody here has read.
            put.headers.emplace_back("If-None-Match", "*");
        } else {
            // A server that names no versions cannot be asked to refuse a newer copy: ours waits.
            Note(LogLevel::Error, "WebDAV: the server gives no ETags, so " + name +
                                      " cannot be sent without risking another device's changes.");
            return false;
        }
        const WebDavResponse answer = Exchange(lock, put);
        if (generation != generation_) return false;
        if (answer.status == 412) {
            // Noted before the GET releases the lock, to tell a real change from a refusal with
            // the same contents.
            const std::string known = files_[name].text;
            const bool knownOnServer = files_[name].onServer;
            const WebDavResponse got = Exchange(lock, {"GET", UrlOf(name), {}, {}});
            if (generation != generation_) return false;
            if (Refused(got, "reading " + name)) return false;
            if (knownOnServer && Succeeded(got.status) && got.body == known) {
                // The copy we knew after all: the server would not vouch for its version yet (a
                // weak ETag, given for a second after a write). Ours goes again a moment later.
                files_[name].etag = got.etag;
                // Refused twice with our known copy still there: the save stays waiting for a
                // later round, and the other files get their turn.
                if (attempt > 0) return true;
                // The app's calls must not wait out this pause.
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1100));
                lock.lock();
                if (generation != generation_) return false;
                continue;
            }
            // Changed meanwhile: ours is not sent. The store merges the new copy in and saves,
            // and that save goes out.
            TakeCopy(name, got);
            FileState& after = files_[name];
            if (after.unsent == text) after.unsent.reset();
            // TakeCopy queues the name only for a first or changed copy; here the app has to hear
            // of it in any case, since its save was dropped.
            if (std::find(updated_.begin(), updated_.end(), name) == updated_.end()) updated_.push_back(name);
            Note(LogLevel::Warning,
                 "WebDAV: " + name +
                     " was changed on another device meanwhile; that copy was taken in, not overwritten.");
            return true;
        }
        // A WebDAV server gives 409 to a PUT whose parent folder is missing. The save stays
        // waiting for a later round.
        if (answer.status == 409) {
            Note(LogLevel::Error,
                 "WebDAV: the folder " + settings_->folderUrl +
                     " does not exist on the server; make it there, and your changes go out.");
            return false;
        }
        if (Refused(answer, "saving " + name)) return false;
        FileState& after = files_[name];
        // If the app saved again during the exchange, the texts differ and the newer save stays
        // for the next round.
        if (after.unsent == text) after.unsent.reset();
        after.onServer = true;
        // Our own text becomes the known copy, so the Refresh later in the round does not report
        // it to the app as a change.
        after.text = text;
        after.etag = answer.etag;
        lines_.emplace_back(LogLevel::Normal, "WebDAV: sent " + name);
        if (after.etag.empty()) {
            // Some servers name the new version only when asked; what comes back must be ours.
            const WebDavResponse got = Exchange(lock, {"GET", UrlOf(name), {}, {}});
            if (generation != generation_) return false;
            // If the body is ours, TakeCopy only learns the ETag. If another device wrote in
            // between, the difference counts as a new copy and the app is told.
            if (!TakeCopy(name, got)) return false;
        }
        return true;
    }
}
