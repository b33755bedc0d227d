/*
 * Answers lookups from what the test has set, keyed by file name, and calls straight into the one
 * registered handler. A file the test never touched reads as an empty text and as not downloading.
 */
#include "FakeCloudProvider.h"

std::string FakeCloudProvider::GetCloudText(const std::string& fileName) {
    auto found = texts_.find(fileName);
    return found == texts_.end() ? std::string() : found->second;
}

bool FakeCloudProvider::IsStillDownloading(const std::string& fileName) {
    return downloading_.count(fileName) != 0;
}

void FakeCloudProvider::SetStillDownloading(const std::string& fileName, bool downloading) {
    if (downloading) {
        downloading_.insert(fileName);
    } else {
        downloading_.erase(fileName);
    }
}

bool FakeCloudProvider::RaiseFilesUpdated(const std::vector<std::string>& fileNames) {
    if (!handler_) return false;
    handler_(fileNames);
    return true;
}
