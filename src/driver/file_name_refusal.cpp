/*
 * Turns the form's file name check into a refusal that names the message and the field to correct.
 */
#include "driver/file_name_refusal.h"

#include "tic/sendable_form.h"

namespace morvak::driver {

std::optional<MissingField> FindUnsendableFileName(const tic::HatchForm& form) {
  if (tic::IsSendableFileName(form)) {
    return std::nullopt;
  }
  return MissingField{tic::kFileNameHoldsControls, tic::HatchField::FileName};
}

}  // namespace morvak::driver
