#pragma once

// The cloud copies of the data files kept in a folder on a WebDAV server (Nextcloud, Apache's
// mod_dav, rclone, ...), reached with a user name and an app password.
//
// What it does:
//  - a worker thread of its own does every request, so no frame ever waits on the network;
//  - at connect it fetches each file once (until then the file reports itself as still
//    downloading, so start-up waits for it), then polls at a modest interval, a HEAD per file
//    and a GET only when the ETag moved;
//  - our saves (PutCloudText) go out with If-Match on the ETag last seen, or If-None-Match: *
//    for a file the server does not have, so a copy changed meanwhile is never overwritten: a
//    412 fetches the new copy and lets the store merge it, and the store's next save goes out;
//  - changed copies are reported through the files-updated handler on the frame thread, when
//    the frame calls DeliverOnFrame; what the worker logged is written then too.
//
// What it does not do: choose or merge copies (the store does), write anything on this device,
// or keep the password anywhere but in memory. Plain HTTP is refused except to this machine.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/CloudProvider.h"
#include "platform/DebugLog.h"
#include "platform/webdav/WebDavTransport.h"

class WebDavProvider final : public CloudProvider {
  public:
    struct Settings {
        std::string folderUrl;
        WebDavCredentials credentials;
    };

    // Why a folder address cannot be used, in a line for the user; empty when it can.
    static std::string RefusedUrl(const std::string& url);

    WebDavProvider(std::unique_ptr<WebDavTransport> transport, std::vector<std::string> fileNames,
                   std::chrono::milliseconds pollInterval);
    ~WebDavProvider() override;
    WebDavProvider(const WebDavProvider&) = delete;
    WebDavProvider& operator=(const WebDavProvider&) = delete;

    // Starts syncing with the folder (anew, if it was syncing elsewhere); returns the refusal
    // (RefusedUrl) and changes nothing when the address cannot be used.
    std::string Connect(Settings settings);
    // Stops syncing and forgets the password and what it knew of the folder.
    void Disconnect();
    bool IsConnected() const;
    std::string FolderUrl() const;
    std::string User() const;

    std::string GetCloudText(const std::string& fileName) override;
    bool IsStillDownloading(const std::string& fileName) override;
    void SetFilesUpdatedHandler(FilesUpdatedHandler handler) override;
    void PutCloudText(const std::string& fileName, std::string text) override;
    // While it syncs the file: every save of it then goes to the server.
    bool WantsCloudText(const std::string& fileName) const override;
    std::string StatusLine() const override;

    // On the frame thread: the files whose copy changed go to the handler, the worker's lines
    // to the log.
    void DeliverOnFrame(DebugLog& log);
    // Some of our saves have not reached the server (and something stands in the way).
    bool ChangesWaiting() const;
    bool ChangesHeldBack() const;
    // Called from the worker after each round, so a frame loop that waits for input takes in
    // what it brought; unset, the frame must come by itself.
    void SetWake(std::function<void()> wake);
    // A round of polling and sending now, not at the next interval.
    void PollNow();
    // Until a round that started after this call has ended; false when `timeout` passed first.
    bool WaitForRound(std::chrono::milliseconds timeout);

  private:
    struct FileState {
        bool fetched = false;  // an answer about this file has come since connecting
        bool onServer = false; // the server has a copy, `etag` names it (when not empty)
        std::string etag;
        std::string text;                  // the copy last known to be on the server
        std::optional<std::string> unsent; // our newest save, not on the server yet
        // Copies taken in that differ from the one before, and how many of them the store had
        // been handed when `unsent` was saved: a save made before the store saw the newest copy
        // is not sent, since it could lack that copy's records (the store saves its merge next).
        uint64_t copiesTaken = 0;
        uint64_t copiesDelivered = 0;
        uint64_t unsentAfter = 0;
    };
    enum class Blocked { No, Credentials };

    void Run();
    void Round(std::unique_lock<std::mutex>& lock);
    // Each returns false when the round must end (no answer, refused, or new settings).
    bool Refresh(std::unique_lock<std::mutex>& lock, const std::string& name);
    bool Send(std::unique_lock<std::mutex>& lock, const std::string& name);
    WebDavResponse Exchange(std::unique_lock<std::mutex>& lock, const WebDavRequest& request);
    // Takes a GET's answer in; false when it was no usable answer.
    bool TakeCopy(const std::string& name, const WebDavResponse& response);
    bool Refused(const WebDavResponse& response, const std::string& what);
    std::string UrlOf(const std::string& name) const;
    void Note(LogLevel level, std::string line);

    std::unique_ptr<WebDavTransport> transport_;
    const std::vector<std::string> fileNames_;
    const std::chrono::milliseconds pollInterval_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable roundEnded_;
    bool stopping_ = false;
    bool pollRequested_ = false;
    std::chrono::steady_clock::time_point nextPoll_;
    uint64_t roundsStarted_ = 0;
    uint64_t roundsEnded_ = 0;
    // Bumped by Connect and Disconnect: a round that sees it move drops what it was doing.
    uint64_t generation_ = 0;
    std::optional<Settings> settings_;
    Blocked blocked_ = Blocked::No;
    std::map<std::string, FileState> files_;
    std::string problem_; // what stands in the way now
    std::string notice_;  // what happened last that the user should hear of
    std::vector<std::string> updated_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
    FilesUpdatedHandler handler_;
    std::function<void()> wakeLoop_;
    std::thread worker_; // last: it runs on everything above
};
