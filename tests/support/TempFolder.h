#pragma once

// A fresh folder under $TMPDIR (or /tmp) for one test, removed with everything in it at the
// end. Small helpers read and write whole files in it by name.
#include <string>
#include <string_view>
#include <vector>

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

    void Write(std::string_view name, std::string_view bytes) const;
    // The whole file; empty when it does not exist.
    std::string Read(std::string_view name) const;
    bool Exists(std::string_view name) const;
    // Entry names, sorted.
    std::vector<std::string> List() const;
    // Entry names that start with `prefix`, sorted.
    std::vector<std::string> ListStartingWith(std::string_view prefix) const;

  private:
    std::string path_;
};
