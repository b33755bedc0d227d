#pragma once

// The cloud copies of the data files in a WebDAV folder, for the browser: the requests are the
// page's own fetches (BrowserWebDav.js), which never hold up a frame; this side reads what they
// brought between frames. The same operations as the desktop's WebDavProvider, so the app's
// WebDavSync drives either.
#include <string>

#include "platform/CloudProvider.h"
#include "platform/DebugLog.h"

class BrowserWebDavProvider : public CloudProvider {
  public:
    BrowserWebDavProvider();

    // The folder kept in this origin's storage, if any.
    void ConnectFromStorage();
    std::string Connect(const std::string& url, const std::string& user, const std::string& password);
    void Disconnect();
    bool IsConnected() const;
    std::string FolderUrl() const;
    std::string User() const;

    std::string GetCloudText(const std::string& fileName) override;
    bool IsStillDownloading(const std::string& fileName) override;
    void SetFilesUpdatedHandler(FilesUpdatedHandler handler) override;
    void PutCloudText(const std::string& fileName, std::string text) override;
    bool WantsCloudText(const std::string&) const override { return true; } // every save is its copy
    std::string StatusLine() const override;

    void DeliverOnFrame(DebugLog& log);
    bool ChangesHeldBack() const;
    void PollNow();

  private:
    FilesUpdatedHandler handler_;
};
