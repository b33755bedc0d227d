#pragma once

// A cloud document service under a test's control: each file's cloud text and downloading flag
// are set by the test, and RaiseFilesUpdated delivers the document-updated event as a real
// provider would (on the calling thread).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/CloudProvider.h"

class FakeCloudProvider final : public CloudProvider {
  public:
    std::string GetCloudText(const std::string& fileName) override;
    bool IsStillDownloading(const std::string& fileName) override;
    void SetFilesUpdatedHandler(FilesUpdatedHandler handler) override { handler_ = std::move(handler); }
    void PutCloudText(const std::string& fileName, std::string text) override {
        puts_[fileName] = std::move(text);
    }
    // The text last put as the copy of the file; empty when none was.
    std::string PutText(const std::string& fileName) const {
        auto found = puts_.find(fileName);
        return found == puts_.end() ? std::string() : found->second;
    }

    void SetCloudText(const std::string& fileName, std::string text) { texts_[fileName] = std::move(text); }
    void SetStillDownloading(const std::string& fileName, bool downloading);
    // Returns false when nobody listens.
    bool RaiseFilesUpdated(const std::vector<std::string>& fileNames);

  private:
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::string> puts_;
    std::set<std::string> downloading_;
    FilesUpdatedHandler handler_;
};
