/*
 * Runs one HTTP exchange at a time on a reused libcurl handle. Send sets all options anew, and
 * libcurl calls back into the functions above it while curl_easy_perform runs: TakeBody and
 * TakeHeader fill the response, GiveBody feeds an upload. A failed exchange comes back as an error
 * text, any answer of the server as its status.
 */
#include "platform/webdav/CurlWebDavTransport.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace {

// libcurl delivers the body in pieces of its own choosing. A return value other than the size
// given would make it abort the transfer.
size_t TakeBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

size_t TakeHeader(char* data, size_t size, size_t count, void* out) {
    const std::string_view line(data, size * count);
    // Each response of the exchange (an authentication round, say) brings its own headers.
    if (line.starts_with("HTTP/")) static_cast<std::string*>(out)->clear();
    constexpr std::string_view name = "etag:";
    if (line.size() > name.size()) {
        bool matches = true;
        // Header names have no fixed case, so the line is lowered to match `name`, which must stay
        // in lower case. The size check above keeps line[i] in range.
        for (size_t i = 0; i < name.size() && matches; ++i)
            matches = std::tolower(static_cast<unsigned char>(line[i])) == name[i];
        if (matches) {
            // Only the space around the value goes: quotes and a W/ prefix are part of the ETag
            // and must return unchanged in If-Match. The line ETag: "a1" with its CR LF gives
            // "a1", quotes included.
            std::string_view value = line.substr(name.size());
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
                value.remove_suffix(1);
            *static_cast<std::string*>(out) = std::string(value);
        }
    }
    return size * count;
}

// Borrows the request's body, which must stay alive until the transfer ends.
struct Upload {
    const std::string* body;
    size_t offset = 0;
};

// Gives as much as fits from where the last call stopped, and 0 at the end. A body of 40000 bytes
// with room for 16384 goes as 16384, 16384 and 7232.
size_t GiveBody(char* data, size_t size, size_t count, void* in) {
    auto* upload = static_cast<Upload*>(in);
    const size_t n = std::min(size * count, upload->body->size() - upload->offset);
    upload->body->copy(data, n, upload->offset);
    upload->offset += n;
    return n;
}

} // namespace

CurlWebDavTransport::CurlWebDavTransport() {
    // The global set-up must come before any handle and run once, even when several transports are
    // made on different threads.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
}

CurlWebDavTransport::~CurlWebDavTransport() {
    if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

WebDavResponse CurlWebDavTransport::Send(const WebDavRequest& request, const WebDavCredentials& credentials) {
    WebDavResponse response;
    auto* curl = static_cast<CURL*>(curl_);
    if (!curl) {
        response.error = "no network library";
        return response;
    }
    // Clears the last request's options, so a HEAD's NOBODY does not reach the next GET, but keeps
    // the open connections.
    curl_easy_reset(curl);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl's timeouts from using signals, which do not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, credentials.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, credentials.password.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, TakeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.etag);
    Upload upload{&request.body};
    if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (request.method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, GiveBody);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_slist* headers = nullptr;
    // A large PUT should not wait a second for "100 Continue".
    headers = curl_slist_append(headers, "Expect:");
    // curl_slist_append copies the text, so the temporary may go at once.
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    // The password must not outlive the exchange in the handle.
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "");
    if (result != CURLE_OK) {
        // libcurl does not fill the buffer for every failure; the general text stands in then.
        response.error = errorText[0] ? errorText : curl_easy_strerror(result);
        response.body.clear();
        response.etag.clear();
        return response;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    // An error page must not pass for the contents of a file.
    if (response.status < 200 || response.status >= 300) response.body.clear();
    return response;
}
