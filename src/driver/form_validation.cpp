/*
 * Checks a filled form before it is committed and answers with the first refusal, so the operator
 * corrects one field at a time. The required fields stand in a table that pairs a reader of the
 * field with its message; the length of the file name is a separate check with its own refusal.
 */
#include "driver/form_validation.h"

#include <array>

#include "msgbase/msg_header.h"
#include "support/cp437.h"

namespace morvak::driver {
namespace {

using tic::HatchField;
using tic::HatchForm;

// Text is a plain function pointer, which a lambda without captures converts to; this lets the
// whole table be a compile-time constant. A new required field needs only a new row, placed where
// it should be reported.
struct RequiredField {
  std::string_view (*Text)(const HatchForm&);
  MissingField Missing;
};

// The order of this table is the order in which the operator is told.
constexpr std::array<RequiredField, 7> kRequired{{
    {[](const HatchForm& f) { return f.FileName.View(); },
     {"Es muss ein Dateiname angegeben werden"_cp437, HatchField::FileName}},
    {[](const HatchForm& f) { return f.Description.View(); },
     {"Es muss eine Beschreibung angegeben werden"_cp437, HatchField::Description}},
    {[](const HatchForm& f) { return f.RecipientName.View(); },
     {"Es muss eine Empfängername angegeben werden"_cp437, HatchField::RecipientName}},
    {[](const HatchForm& f) { return f.RecipientAddress.View(); },
     {"Es muss eine Zieladresse angegeben werden"_cp437, HatchField::RecipientAddress}},
    {[](const HatchForm& f) { return f.FileArea.View(); },
     {"Es muss eine FileArea angegeben werden"_cp437, HatchField::FileArea}},
    {[](const HatchForm& f) { return f.SenderAddress.View(); },
     {"Es muss eine Senderadresse angegeben werden"_cp437, HatchField::SenderAddress}},
    {[](const HatchForm& f) { return f.TicPassword.View(); },
     {"Es muss ein TIC-Passwort angegeben werden"_cp437, HatchField::TicPassword}},
}};

constexpr MissingField kFileNameTooLong{"Der Dateiname darf höchstens 71 Zeichen lang sein"_cp437,
                                        HatchField::FileName};

}  // namespace

std::optional<MissingField> FindFileNameTooLong(const HatchForm& form) {
  // A name of exactly 71 characters passes and one of 72 is refused.
  if (form.FileName.View().size() > msgbase::kSubjectLength) {
    return kFileNameTooLong;
  }
  return std::nullopt;
}

// Stops at the first empty text: with both Description and FileArea empty, only Description is
// reported.
std::optional<MissingField> FindMissingField(const HatchForm& form) {
  for (const RequiredField& required : kRequired) {
    if (required.Text(form).empty()) {
      return required.Missing;
    }
  }
  return std::nullopt;
}

}  // namespace morvak::driver
