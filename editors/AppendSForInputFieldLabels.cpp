/*
 * Finished edits and Refresh both pass the input's text to OnEditEnd, which reads the number and
 * has AddS add or drop the label's last letter. Both widgets are held weakly, so either may go
 * first.
 */
#include "editors/AppendSForInputFieldLabels.h"

AppendSForInputFieldLabels::AppendSForInputFieldLabels(Label& label, InputField& input,
                                                       const Culture& culture)
    : label_(label.Handle()), input_(input.Handle()), culture_(culture) {
    listener_ = input.onEndEdit.Add([this](const std::string& text) { OnEditEnd(text); });
    Refresh();
}

AppendSForInputFieldLabels::~AppendSForInputFieldLabels() {
    // The listener captures this, so an input that outlives this object must forget it.
    if (auto* input = dynamic_cast<InputField*>(input_.lock().get())) input->onEndEdit.Remove(listener_);
}

void AppendSForInputFieldLabels::Refresh() {
    if (auto* input = dynamic_cast<InputField*>(input_.lock().get())) OnEditEnd(input->text);
}

void AppendSForInputFieldLabels::OnEditEnd(const std::string& text) {
    const NumberReading reading = culture_.ReadNumber(text);
    if (!reading.value) return;
    // Compared as float, so 1.00000001 rounds to 1 and is singular, while 0 and -1 take the s.
    AddS(static_cast<float>(*reading.value) != 1.0f);
}

void AppendSForInputFieldLabels::AddS(bool add) {
    auto* label = dynamic_cast<Label*>(label_.lock().get());
    if (!label || label->text.empty()) return;
    const bool endsInS = label->text.back() == 's';
    if (add && !endsInS) label->text += 's';
    if (!add && endsInS) label->text.pop_back();
}
