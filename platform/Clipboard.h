/*
 * A write-only clipboard interface: text is set here, not read back.
 */
#pragma once

#include <string>

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void SetText(const std::string& text) = 0;
};
