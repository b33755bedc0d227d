#pragma once

// One HTTP exchange with a WebDAV server, behind an interface so the sync logic runs against a
// fake in tests and against libcurl (CurlWebDavTransport) in the app. Send blocks: it is only
// ever called from the provider's own worker thread.
#include <string>
#include <utility>
#include <vector>

struct WebDavRequest {
    std::string method; // "GET", "HEAD" or "PUT"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct WebDavResponse {
    int status = 0; // 0: no answer at all; `error` says why
    std::string etag;
    std::string body;
    std::string error;
};

struct WebDavCredentials {
    std::string user;
    std::string password;
};

class WebDavTransport {
  public:
    virtual ~WebDavTransport() = default;
    virtual WebDavResponse Send(const WebDavRequest& request, const WebDavCredentials& credentials) = 0;
};
