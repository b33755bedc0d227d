#pragma once

// Keeps the unit word beside a number input singular or plural: "second" beside 1, "seconds"
// beside anything else. A text that is no number leaves the word as it is, and so does an empty
// label.
#include <memory>
#include <string>

#include "platform/Culture.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

class AppendSForInputFieldLabels {
  public:
    // Follows every edit of `input` from now on, and its present text at once; the text is read
    // in `culture` ("1,0" is one in German).
    AppendSForInputFieldLabels(Label& label, InputField& input, const Culture& culture);
    ~AppendSForInputFieldLabels();
    AppendSForInputFieldLabels(const AppendSForInputFieldLabels&) = delete;
    AppendSForInputFieldLabels& operator=(const AppendSForInputFieldLabels&) = delete;

    void OnEditEnd(const std::string& text);
    // The input's text was set from code (which raises no edit).
    void Refresh();
    void AddS(bool add);

  private:
    std::weak_ptr<Widget> label_;
    std::weak_ptr<Widget> input_;
    const Culture& culture_;
    Signal<const std::string&>::ListenerId listener_ = 0;
};
