#include "tic/sendable_form.h"

#include <array>
#include <string>

#include "support/text_breaks.h"

namespace morvak::tic {

namespace {

template <std::size_t N>
void Cut(support::BoundedText<N>& value) {
  value = std::string(support::CutAtTextBreak(value.View()));
}

struct ControlledValue {
  std::string_view (*Text)(const HatchForm&);
  UnsendableValue Refusal;
};

// In field order: the operator is told of the first.
constexpr std::array<ControlledValue, 6> kControlledValues{{
    {[](const HatchForm& f) { return f.FileName.View(); }, {kFileNameHoldsControls, HatchField::FileName}},
    {[](const HatchForm& f) { return f.Replaces.View(); },
     {"Der Name der ersetzten Datei enthält Steuerzeichen"_cp437, HatchField::Replaces}},
    {[](const HatchForm& f) { return f.RecipientAddress.View(); },
     {"Die Zieladresse enthält Steuerzeichen"_cp437, HatchField::RecipientAddress}},
    {[](const HatchForm& f) { return f.FileArea.View(); },
     {"Die FileArea enthält Steuerzeichen"_cp437, HatchField::FileArea}},
    {[](const HatchForm& f) { return f.SenderAddress.View(); },
     {"Die Senderadresse enthält Steuerzeichen"_cp437, HatchField::SenderAddress}},
    {[](const HatchForm& f) { return f.TicPassword.View(); },
     {"Das TIC-Passwort enthält Steuerzeichen"_cp437, HatchField::TicPassword}},
}};

}  // namespace

// Must be given the form as entered: in SendableForm's result the break is already cut away.
bool IsSendableFileName(const HatchForm& form) { return !support::HoldsTextBreak(form.FileName); }

std::optional<UnsendableValue> FindUnsendableValue(const HatchForm& form) {
  if (!IsSendableFileName(form)) return kControlledValues.front().Refusal;
  for (const ControlledValue& value : kControlledValues) {
    if (support::HoldsTerminalControl(value.Text(form))) return value.Refusal;
  }
  return std::nullopt;
}

HatchForm SendableForm(const HatchForm& form) {
  HatchForm sendable = form;
  Cut(sendable.FileName);
  Cut(sendable.Replaces);
  Cut(sendable.Description);
  Cut(sendable.RecipientName);
  Cut(sendable.RecipientAddress);
  Cut(sendable.FileArea);
  Cut(sendable.SenderName);
  Cut(sendable.SenderAddress);
  Cut(sendable.TicPassword);
  Cut(sendable.OutboundDir);
  return sendable;
}

}  // namespace morvak::tic
