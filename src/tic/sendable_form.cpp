/*
 * Tests a form's file name for text breaks and makes a cut copy of the whole form, leaving the
 * entered one unchanged.
 */
#include "tic/sendable_form.h"

#include <string>

#include "support/text_breaks.h"

namespace morvak::tic {

namespace {

template <std::size_t N>
void Cut(support::BoundedText<N>& value) {
  value = std::string(support::CutAtTextBreak(value.View()));
}

}  // namespace

// Must be given the form as entered: in SendableForm's result the break is already cut away.
bool IsSendableFileName(const HatchForm& form) { return !support::HoldsTextBreak(form.FileName); }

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
