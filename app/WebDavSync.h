#pragma once

// The run's WebDAV sync, where the build has one (the desktop): the provider, set up before the
// store loads from --webdav (or the address the tools screen kept) and the user name and app
// password in the environment, or later on the tools screen. The address and the user name are
// kept in the preferences; the password is held in memory for the run only, never written.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/FrameDue.h"

class CloudProvider;
class DebugLog;
class PreferenceStore;
class WebDavProvider;

class WebDavSync {
  public:
    static constexpr const char* urlKey = "webdavUrl";
    static constexpr const char* userKey = "webdavUser";
    static constexpr const char* userVariable = "BRISKLANTERN_WEBDAV_USER";
    static constexpr const char* passwordVariable = "BRISKLANTERN_WEBDAV_PASSWORD";

    WebDavSync();
    ~WebDavSync();
    WebDavSync(const WebDavSync&) = delete;
    WebDavSync& operator=(const WebDavSync&) = delete;

    bool Available() const { return provider_ != nullptr; }
    // Where the password is kept, for the user, in a sentence.
    static const char* PasswordKeeping();
    // Once per run, before the first load; a refused address comes back as the line why.
    std::string StartBeforeLoad(const std::optional<std::string>& commandLineUrl, bool fromPreferences,
                                PreferenceStore& preferences);
    // The tools screen's setup: the address and user are kept, the password is not.
    std::string Connect(const std::string& url, const std::string& user, const std::string& password,
                        PreferenceStore& preferences);
    void Forget(PreferenceStore& preferences);
    bool IsConnected() const;
    std::string FolderUrl() const;
    std::string User() const;
    std::string StatusLine() const;
    bool ChangesHeldBack() const;

    // How the provider ends the frame loop's wait when it brings something; unset (or in the
    // browser), a frame a second comes to look.
    void SetWake(std::function<void()> wake);
    // The provider to load through; null when there is none.
    CloudProvider* Provider();
    void DeliverOnFrame(DebugLog& log);
    FrameDue NextFrameDue() const;
    // At the end of a run: the last saves get a few seconds to reach the server (they are on
    // this device's disk whatever happens, and go out at the next start otherwise).
    void SendBeforeQuitting();
    // A script's `sync`: a round of polling and sending; false when it did not end in time.
    bool WaitForRound(std::chrono::milliseconds timeout);

  private:
    std::unique_ptr<WebDavProvider> provider_;
    bool started_ = false;
    bool wakes_ = false;
};
