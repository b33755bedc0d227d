#pragma once

#include <memory>
#include <vector>

#include "data/Session.h"

// Session sets point at sessions they do not own: the store keeps its records alive. A test
// that fills a set by hand keeps its sessions here, for as long as the test.
class HeldSessions {
  public:
    Session* Hold(std::shared_ptr<Session> session) {
        held_.push_back(std::move(session));
        return held_.back().get();
    }

  private:
    std::vector<std::shared_ptr<Session>> held_;
};
