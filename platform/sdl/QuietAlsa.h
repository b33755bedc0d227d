#pragma once

// Keeps libasound from printing to standard error while SDL probes for a sound device: with no
// sound card every start would otherwise show a screenful of "ALSA lib ..." lines. SDL loads
// the library by name, so the handler set on the same loaded library here applies to its calls
// too. The library stays loaded while this object lives; without libasound it does nothing.
class QuietAlsa {
  public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

    bool Active() const { return library_ != nullptr; }

  private:
    void* library_ = nullptr;
};
