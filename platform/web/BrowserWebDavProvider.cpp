/*
 * Drives the page's sync object, Module.blDav, and keeps no copy of its state here: each question
 * goes to the page as an operation name with up to three texts, and comes back as one text.
 * Nothing in the page calls into this class. DeliverOnFrame fetches the log lines and updated file
 * names, so the handler runs inside the frame that calls it.
 */
#include "platform/web/BrowserWebDavProvider.h"

#include <cstdlib>

#include <emscripten.h>

// clang-format off
EM_JS(void, bl_dav_names, (), {
    // A build without the page's script (the unit tests under Node) has no sync to drive.
    if (Module.blDav) Module.blDav.setNames(["routines.data", "exercises.data", "exercisesets.data", "sessions.data",
                                         "changes.data"]);
});
// Without the page's script `dav` is an empty object, the name becomes "" and no branch matches,
// so the answer is an empty text: not connected, no folder, nothing downloading.
EM_JS(char*, bl_dav_call, (const char* what, const char* a, int aLength, const char* b, int bLength,
                           const char* c, int cLength), {
    const dav = Module.blDav || {};
    const name = dav.connect ? UTF8ToString(what) : "";
    const first = a ? UTF8ToString(a, aLength) : "";
    const second = b ? UTF8ToString(b, bLength) : "";
    const third = c ? UTF8ToString(c, cLength) : "";
    let result = "";
    if (name === "connect") result = dav.connect(first, second, third);
    else if (name === "stored") dav.connectFromStorage();
    else if (name === "forget") dav.forget();
    else if (name === "connected") result = dav.connected() ? "1" : "";
    else if (name === "url") result = dav.url();
    else if (name === "user") result = dav.user();
    else if (name === "text") result = dav.text(first);
    else if (name === "downloading") result = dav.downloading(first) ? "1" : "";
    else if (name === "put") dav.put(first, second);
    else if (name === "status") result = dav.status();
    else if (name === "heldBack") result = dav.heldBack() ? "1" : "";
    else if (name === "updated") result = dav.takeUpdated();
    else if (name === "lines") result = dav.takeLines();
    else if (name === "poll") dav.pollNow();
    const size = lengthBytesUTF8(result) + 1;
    const out = _malloc(size);
    stringToUTF8(result, out, size);
    return out;
});
// clang-format on

namespace {

// The page answers in malloc'ed memory even for an empty result, so the text is copied out and the
// memory freed here, once for each call.
std::string Call(const char* what, const std::string& a = {}, const std::string& b = {},
                 const std::string& c = {}) {
    char* out = bl_dav_call(what, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                            c.data(), static_cast<int>(c.size()));
    std::string result(out);
    std::free(out);
    return result;
}

// A newline at the end adds no empty entry: "a\nb\n" gives a and b, as start reaches 4, the size,
// after the second. An empty text gives no lines, while an empty line in the middle is kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

// The page is told the file names first, before a connect can ask it for any of them.
BrowserWebDavProvider::BrowserWebDavProvider() {
    bl_dav_names();
}

void BrowserWebDavProvider::ConnectFromStorage() {
    Call("stored");
}
std::string BrowserWebDavProvider::Connect(const std::string& url, const std::string& user,
                                           const std::string& password) {
    return Call("connect", url, user, password);
}
void BrowserWebDavProvider::Disconnect() {
    Call("forget");
}
// Yes and no travel as "1" and an empty text, here and in the other yes-or-no questions.
bool BrowserWebDavProvider::IsConnected() const {
    return !Call("connected").empty();
}
std::string BrowserWebDavProvider::FolderUrl() const {
    return Call("url");
}
std::string BrowserWebDavProvider::User() const {
    return Call("user");
}
std::string BrowserWebDavProvider::GetCloudText(const std::string& fileName) {
    return Call("text", fileName);
}
bool BrowserWebDavProvider::IsStillDownloading(const std::string& fileName) {
    return !Call("downloading", fileName).empty();
}
// The handler stays on this side; the page only collects names for it.
void BrowserWebDavProvider::SetFilesUpdatedHandler(FilesUpdatedHandler handler) {
    handler_ = std::move(handler);
}
void BrowserWebDavProvider::PutCloudText(const std::string& fileName, std::string text) {
    Call("put", fileName, text);
}
std::string BrowserWebDavProvider::StatusLine() const {
    return Call("status");
}
void BrowserWebDavProvider::DeliverOnFrame(DebugLog& log) {
    for (const std::string& line : Lines(Call("lines")))
        log.Log(line);
    // The names are asked for whether or not a handler is set, so set it before the first frame
    // whose updates matter.
    const std::vector<std::string> updated = Lines(Call("updated"));
    if (!updated.empty() && handler_) handler_(updated);
}
bool BrowserWebDavProvider::ChangesHeldBack() const {
    return !Call("heldBack").empty();
}
void BrowserWebDavProvider::PollNow() {
    Call("poll");
}
