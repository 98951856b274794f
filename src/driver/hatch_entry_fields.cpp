/*
 * Builds the hatch screen's fields from the layout table and binds each to its text in the form,
 * then locks those the operator may not edit. Layout row, binding and HatchField value must agree
 * in order, since fields are later addressed by the enum's number. AddHatchFields has to succeed
 * before ProtectHatchFields is called.
 */
#include "driver/hatch_entry_fields.h"

#include <array>
#include <string>

#include "driver/hatch_screen_layout.h"
#include "tui/views/field_editor_binding.h"
#include "tui/views/picture.h"

namespace morvak::driver {
namespace {

using tic::HatchField;

// The position ties each binding to the row of kHatchFields with the same index; swapping two
// entries would make a prompt edit the wrong text.
std::array<tui::TextBinding, 10> Bindings(tic::HatchForm& form) {
  using tui::TextBinding;
  return {TextBinding::To(form.FileName),         TextBinding::To(form.Replaces),
          TextBinding::To(form.Description),      TextBinding::To(form.RecipientName),
          TextBinding::To(form.RecipientAddress), TextBinding::To(form.FileArea),
          TextBinding::To(form.SenderName),       TextBinding::To(form.SenderAddress),
          TextBinding::To(form.TicPassword),      TextBinding::To(form.OutboundDir)};
}

int Index(HatchField field) { return static_cast<int>(field); }

}  // namespace

bool AddHatchFields(tui::EntryScreen& screen, tic::HatchForm& form) {
  auto bindings = Bindings(form);
  for (std::size_t i = 0; i < kHatchFields.size(); ++i) {
    const HatchFieldPlace& place = kHatchFields[i];
    tui::EntryFieldLayout layout;
    layout.Prompt = std::string(place.Prompt);
    layout.PromptRow = place.PromptRow;
    layout.PromptColumn = place.PromptColumn;
    layout.FieldRow = place.FieldRow;
    layout.FieldColumn = place.FieldColumn;
    layout.Width = place.Width;
    layout.FieldPicture = tui::Picture::AnyText(place.MaxLength);
    // Help numbers start at 1, so the file name at index 0 gets help 1.
    layout.HelpNumber = static_cast<std::uint16_t>(i + 1);
    if (screen.AddField(std::move(layout), std::move(bindings[i])) < 0) {
      // Fields added before the failure stay on the screen, and the password is not yet masked.
      return false;
    }
  }
  screen.Field(Index(HatchField::TicPassword)).SetMasked(true);
  return true;
}

void ProtectHatchFields(tui::EntryScreen& screen, bool descriptionImported) {
  for (HatchField field : {HatchField::RecipientAddress, HatchField::SenderName, HatchField::SenderAddress}) {
    screen.SetReadOnly(Index(field), true);
  }
  if (descriptionImported) {
    screen.SetReadOnly(Index(HatchField::Description), true);
    // Black on black hides the prompt.
    screen.SetReadOnlyPromptColor(Index(HatchField::Description), tui::ColorPair{0x00, 0x00});
  }
}

}  // namespace morvak::driver
