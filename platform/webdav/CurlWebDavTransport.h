#pragma once

// WebDAV exchanges through libcurl, for the desktop. One easy handle, reused, so the connection
// stays open between polls. Redirects are not followed (one could lead to plain HTTP with the
// password); certificates are checked against the system's store.
#include "platform/webdav/WebDavTransport.h"

class CurlWebDavTransport final : public WebDavTransport {
  public:
    CurlWebDavTransport();
    ~CurlWebDavTransport() override;
    CurlWebDavTransport(const CurlWebDavTransport&) = delete;
    CurlWebDavTransport& operator=(const CurlWebDavTransport&) = delete;

    WebDavResponse Send(const WebDavRequest& request, const WebDavCredentials& credentials) override;

  private:
    void* curl_ = nullptr;
};
