#pragma once

#include <functional>
#include <string>
#include <vector>

// A document service that may hold a second copy of each data file. The loader merges the
// two by their save stamps. On this platform there is none: see AbsentCloudProvider.
class CloudProvider {
  public:
    using FilesUpdatedHandler = std::function<void(const std::vector<std::string>& fileNames)>;

    virtual ~CloudProvider() = default;
    // The cloud copy's text of a named file; empty when there is none.
    virtual std::string GetCloudText(const std::string& fileName) = 0;
    virtual bool IsStillDownloading(const std::string& fileName) = 0;
    // The provider calls this (on the main thread) with the names of files whose cloud copy changed.
    virtual void SetFilesUpdatedHandler(FilesUpdatedHandler handler) = 0;
    // Our own save of a file: the provider keeps it as the new cloud copy. It may return before
    // the copy is out; a failure shows in StatusLine. The text is the provider's to keep: a save
    // hands over its own, so that a long file is not held twice.
    // By value for the providers that keep it; this one has no cloud to keep it in.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void PutCloudText(const std::string& /*fileName*/, std::string /*text*/) {}
    // Whether PutCloudText would keep the text of a save of this file. When no provider keeps it,
    // a long file is written a piece at a time and its text is never held whole.
    virtual bool WantsCloudText(const std::string& fileName) const {
        (void)fileName;
        return true;
    }
    // One line for the tools screen about the provider's state; empty when all is well.
    virtual std::string StatusLine() const { return {}; }
};

class AbsentCloudProvider final : public CloudProvider {
  public:
    std::string GetCloudText(const std::string&) override { return {}; }
    bool IsStillDownloading(const std::string&) override { return false; }
    void SetFilesUpdatedHandler(FilesUpdatedHandler) override {}
    bool WantsCloudText(const std::string&) const override { return false; }
};
