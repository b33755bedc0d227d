/*
 * Connects the app to a WebDAV folder and keeps the chosen address and user in the preferences.
 * Two builds share one class: the native one has a provider over curl that works in rounds, the
 * browser one a provider belonging to the page. Each build defines its own start, waiting and
 * waking, while the functions after the last #endif serve both through provider_. StartBeforeLoad
 * acts once, and Connect and Forget change the connection later on.
 */
#include "app/WebDavSync.h"

#include <cstdlib>

#include "platform/PreferenceStore.h"

#ifndef __EMSCRIPTEN__
#include "platform/webdav/CurlWebDavTransport.h"
#include "platform/webdav/WebDavProvider.h"
#else
#include "platform/web/BrowserWebDavProvider.h"
#endif

#ifndef __EMSCRIPTEN__

namespace {

// Often enough to see the other device's session soon after it was saved, rarely enough to
// cost a server nothing.
constexpr std::chrono::seconds pollInterval{30};

// An unset variable reads as empty, because a std::string must not be made from a null pointer.
// Callers therefore cannot tell unset from empty.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Gives this build's provider the same call shape as the browser's, so that the shared Connect
// needs no #ifdef.
std::string ConnectProvider(WebDavProvider& provider, const std::string& url, const std::string& user,
                            const std::string& password) {
    return provider.Connect({url, {user, password}});
}

} // namespace

WebDavSync::WebDavSync()
    : provider_(std::make_unique<WebDavProvider>(std::make_unique<CurlWebDavTransport>(),
                                                 std::vector<std::string>{"routines.data", "exercises.data",
                                                                          "exercisesets.data",
                                                                          "sessions.data", "changes.data"},
                                                 pollInterval)) {}

WebDavSync::~WebDavSync() = default;

const char* WebDavSync::PasswordKeeping() {
    return "Use an app password; it is kept for this run only.";
}

// Returns what the user should be told, or an empty string when there is nothing to say. An
// address from the command line wins over the saved one, and a user from the environment over the
// saved user; the password comes from the environment alone. Nothing is written to the preferences
// here.
std::string WebDavSync::StartBeforeLoad(const std::optional<std::string>& commandLineUrl,
                                        bool fromPreferences, PreferenceStore& preferences) {
    if (started_) return {};
    // Set before the address is looked for, so a call that finds none still uses up the only
    // attempt.
    started_ = true;
    std::string url = commandLineUrl.value_or("");
    if (url.empty() && fromPreferences) url = preferences.GetString(urlKey);
    if (url.empty()) return {};
    std::string user = Environment(userVariable);
    if (user.empty() && fromPreferences) user = preferences.GetString(userKey);
    const std::string password = Environment(passwordVariable);
    // Without a password the tools screen asks for it.
    if (password.empty())
        return commandLineUrl ? "WebDAV: no app password in " + std::string(passwordVariable) +
                                    "; enter it on the tools screen."
                              : "";
    return provider_->Connect({url, {user, password}});
}

bool WebDavSync::WaitForRound(std::chrono::milliseconds timeout) {
    return provider_->WaitForRound(timeout);
}
void WebDavSync::SetWake(std::function<void()> wake) {
    // Read before the move, which leaves the function in an unspecified state. An empty wake
    // counts as none and makes NextFrameDue ask for regular frames.
    wakes_ = static_cast<bool>(wake);
    provider_->SetWake(std::move(wake));
}
FrameDue WebDavSync::NextFrameDue() const {
    if (wakes_ || !provider_->IsConnected()) return FrameDue::None();
    // The worker cannot wake this frame loop: a frame a second takes in what it found.
    return FrameDue::In(1.0);
}
// Quitting is held up only when there is something to send, and then with a limit of five seconds.
// The result is ignored, so a round that does not end in time does not stop the app from quitting.
void WebDavSync::SendBeforeQuitting() {
    if (provider_->IsConnected() && provider_->ChangesWaiting())
        provider_->WaitForRound(std::chrono::seconds(5));
}

#else

// In the browser the provider is the page's own, on fetch; this name stands for it here.
class WebDavProvider final : public BrowserWebDavProvider {};

namespace {

// The browser provider takes three plain strings; this hides the difference from the shared
// Connect.
std::string ConnectProvider(WebDavProvider& provider, const std::string& url, const std::string& user,
                            const std::string& password) {
    return provider.Connect(url, user, password);
}

} // namespace

WebDavSync::WebDavSync() : provider_(std::make_unique<WebDavProvider>()) {}

WebDavSync::~WebDavSync() = default;

const char* WebDavSync::PasswordKeeping() {
    return "Use an app password; this browser keeps it for this page until you stop syncing.";
}

// The command line address and the preferences are not used in this build. Without fromPreferences
// nothing is connected, yet the single attempt is still spent.
std::string WebDavSync::StartBeforeLoad(const std::optional<std::string>&, bool fromPreferences,
                                        PreferenceStore&) {
    if (started_) return {};
    started_ = true;
    // The page keeps its folder, user and password in this origin's storage.
    if (fromPreferences) provider_->ConnectFromStorage();
    return {};
}

// The timeout plays no part here, and the result is true whatever the poll brings, so callers
// cannot take it as proof that a round has finished.
bool WebDavSync::WaitForRound(std::chrono::milliseconds) {
    provider_->PollNow();
    return true;
}

void WebDavSync::SendBeforeQuitting() {}

// The wake is dropped and wakes_ is left alone, so NextFrameDue does not come to rely on a wake
// that would never be called.
void WebDavSync::SetWake(std::function<void()>) {}

FrameDue WebDavSync::NextFrameDue() const {
    // The answers of the page's fetches cannot wake the frame loop: a frame a second looks.
    return !wakes_ && provider_->IsConnected() ? FrameDue::In(1.0) : FrameDue::None();
}

#endif

// Returns the provider's reason when it refuses, and an empty string on success. The preferences
// are written only after it accepts, so a mistyped address does not replace a saved one that
// worked. The password is not saved with them.
std::string WebDavSync::Connect(const std::string& url, const std::string& user, const std::string& password,
                                PreferenceStore& preferences) {
    std::string refused = ConnectProvider(*provider_, url, user, password);
    if (!refused.empty()) return refused;
    preferences.SetString(urlKey, url);
    preferences.SetString(userKey, user);
    return {};
}

// With the address gone from the preferences, a later native start connects only if the command
// line names one. started_ stays set, so StartBeforeLoad does not connect again in this run.
void WebDavSync::Forget(PreferenceStore& preferences) {
    provider_->Disconnect();
    preferences.DeleteKey(urlKey);
    preferences.DeleteKey(userKey);
}

bool WebDavSync::IsConnected() const {
    return provider_->IsConnected();
}
std::string WebDavSync::FolderUrl() const {
    return provider_->FolderUrl();
}
std::string WebDavSync::User() const {
    return provider_->User();
}
std::string WebDavSync::StatusLine() const {
    return provider_->StatusLine();
}
bool WebDavSync::ChangesHeldBack() const {
    return provider_->ChangesHeldBack();
}
// The provider stays owned by this object, so the pointer must not be deleted or kept beyond its
// life.
CloudProvider* WebDavSync::Provider() {
    return provider_.get();
}
void WebDavSync::DeliverOnFrame(DebugLog& log) {
    provider_->DeliverOnFrame(log);
}
