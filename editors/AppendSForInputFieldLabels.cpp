/*
 * After each finished edit, reads the number and adds or drops a final 's' on the label. Both
 * widgets are held weakly, so either may be gone before this object.
 */
#include "editors/AppendSForInputFieldLabels.h"

#include "editors/NumberText.h"

AppendSForInputFieldLabels::AppendSForInputFieldLabels(Label& label, InputField& input)
    : label_(label.Handle()), input_(input.Handle()) {
    listener_ = input.onEndEdit.Add([this](const std::string& text) { OnEditEnd(text); });
    Refresh();
}

AppendSForInputFieldLabels::~AppendSForInputFieldLabels() {
    // The listener captures `this`, so it must not outlast this object.
    if (auto* input = dynamic_cast<InputField*>(input_.lock().get())) input->onEndEdit.Remove(listener_);
}

void AppendSForInputFieldLabels::Refresh() {
    if (auto* input = dynamic_cast<InputField*>(input_.lock().get())) OnEditEnd(input->text);
}

void AppendSForInputFieldLabels::OnEditEnd(const std::string& text) {
    const std::optional<float> value = NumberText::ParseFloat(text);
    if (!value) return;
    AddS(*value != 1.0f);
}

void AppendSForInputFieldLabels::AddS(bool add) {
    auto* label = dynamic_cast<Label*>(label_.lock().get());
    if (!label || label->text.empty()) return;
    // Checking the last letter makes repeated calls harmless: with 2, "seconds" stays; with 1, it
    // becomes "second".
    const bool endsInS = label->text.back() == 's';
    if (add && !endsInS) label->text += 's';
    if (!add && endsInS) label->text.pop_back();
}
