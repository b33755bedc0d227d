#pragma once

// The user's files in a browser: a file the app made is offered to the share sheet where the
// Web Share API takes files (phones), and downloaded otherwise; a file is picked through the
// page's file chooser (an <input type=file>), read into the app's memory file system, and
// handed to the app on the next frame after it has been read.
#include <string>

#include "platform/UserFiles.h"

class BrowserUserFiles final : public UserFiles {
  public:
    HandedOver HandOver(const std::string& name, const std::string& mediaType,
                        const std::string& bytes) override;
    void Pick(const std::string& accept) override;
    std::optional<Picked> TakePicked() override;

  private:
    std::string lastPicked_;
};
