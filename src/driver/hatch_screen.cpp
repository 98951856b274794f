#include "driver/hatch_screen.h"

#include <array>
#include <string>

#include "msgbase/msg_header.h"
#include "support/cp437.h"
#include "support/directory_services.h"
#include "tic/sendable_form.h"
#include "tui/views/commands.h"
#include "tui/views/field_editor_binding.h"
#include "tui/views/picture.h"

namespace morvak::driver {

using tic::HatchField;
using tic::HatchForm;

namespace {

// Pairs up by position with kHatchFields: entry 0 belongs to the file name's place, entry 9 to the
// outbound's. The entries have one type, so the compiler cannot notice two that are swapped; the
// operator would then edit one value under another's prompt.
std::array<tui::TextBinding, 10> Bindings(tic::HatchForm& form) {
  using tui::TextBinding;
  return {TextBinding::To(form.FileName),         TextBinding::To(form.Replaces),
          TextBinding::To(form.Description),      TextBinding::To(form.RecipientName),
          TextBinding::To(form.RecipientAddress), TextBinding::To(form.FileArea),
          TextBinding::To(form.SenderName),       TextBinding::To(form.SenderAddress),
          TextBinding::To(form.TicPassword),      TextBinding::To(form.OutboundDir)};
}

int Index(HatchField field) { return static_cast<int>(field); }

// Text is a plain function pointer: the lambdas in the table capture nothing and so convert to it,
// which lets the table be constexpr.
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

// The file name is looked up by its bytes, as the tosser that sends the
// file attach looks it up. A name typed or written in code page 437 whose
// file a Linux tool stored under the UTF-8 name is found by neither, so the
// operator is told why.
std::string FileNotFoundText(support::FileSystem& files, const std::string& name) {
  std::string text = "Kann " + name + std::string(" nicht finden"_cp437);
  const std::string utf8Name = support::Cp437ToUtf8(name);
  if (utf8Name != name && support::FileExists(files, utf8Name)) {
    text += "\nDer Dateiname ist dort in UTF-8 gespeichert"_cp437;
  }
  return text;
}

// The 71 is spelled out in the text while FindFileNameTooLong compares with
// msgbase::kSubjectLength, so both must change together.
constexpr MissingField kFileNameTooLong{"Der Dateiname darf höchstens 71 Zeichen lang sein"_cp437,
                                        HatchField::FileName};

}  // namespace

tui::ColorSet HatchScreenColors() {
  using tui::ColorRole;
  // In a color attribute the high digit is the background and the low one the foreground: 0x1F is
  // bright white on blue. The fill has to come before the single assignments, or it would
  // overwrite them.
  tui::ColorSet set;
  // Pairs this screen does not show keep a quiet grey on blue.
  set.Pairs.fill({0x17, 0x07});
  set[ColorRole::Text] = {0x0B, 0x0F};
  set[ColorRole::Control] = {0x1E, 0x0F};
  set[ColorRole::Frame] = {0x07, 0x07};
  set[ColorRole::Header] = {0x0F, 0x70};
  set[ColorRole::Shadow] = {0x08, 0x0F};
  set[ColorRole::Highlight] = {0x4F, 0x70};
  set[ColorRole::Prompt] = {0x03, 0x07};
  set[ColorRole::SelectedPrompt] = {0x0E, 0x07};
  set[ColorRole::ProtectedPrompt] = {0x08, 0x07};
  set[ColorRole::Field] = {0x1B, 0x07};
  set[ColorRole::SelectedField] = {0x1F, 0x0F};
  set[ColorRole::ProtectedField] = {0x0B, 0x07};
  set[ColorRole::ScrollBar] = {0x13, 0x07};
  set[ColorRole::Slider] = {0x1F, 0x0F};
  set[ColorRole::HotSpot] = {0x71, 0x0F};
  set[ColorRole::MouseCursor] = {0x4F, 0x70};
  return set;
}

tui::ToolkitError BuildEntryScreen(std::unique_ptr<tui::EntryScreen>& screen, tui::Toolkit& toolkit,
                                   tic::HatchForm& form, const tui::ColorSet& colors) {
  screen = std::make_unique<tui::EntryScreen>(toolkit, kHatchWindowInner, tui::kSingleFrame, colors,
                                              kHatchWindowOptions);
  tui::Window& window = screen->GetWindow();
  if (window.InitStatus() != tui::ToolkitError{}) {
    return window.InitStatus();
  }
  window.ActiveFrame().AddText(kHatchFooter, tui::FramePlace::BottomCentre);
  window.ActiveFrame().AddText(kHatchTitle, tui::FramePlace::TopLeft);
  screen->SetWrapMode(true);
  AddHatchFields(*screen, form);
  return screen->ErrorStatus();
}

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
    layout.HelpNumber = static_cast<std::uint16_t>(i + 1);
    // A failure keeps the fields added so far and skips the masking below, so such a screen must
    // not be shown.
    if (screen.AddField(std::move(layout), std::move(bindings[i])) < 0) {
      return false;
    }
  }
  screen.Field(Index(HatchField::TicPassword)).SetMasked(true);
  return true;
}

// Needs the fields added first, as it addresses them by number. RecipientName stays editable.
void ProtectHatchFields(tui::EntryScreen& screen, bool descriptionImported) {
  for (HatchField field : {HatchField::RecipientAddress, HatchField::SenderName, HatchField::SenderAddress}) {
    screen.SetReadOnly(Index(field), true);
  }
  if (descriptionImported) {
    screen.SetReadOnly(Index(HatchField::Description), true);
    screen.SetReadOnlyPromptColor(Index(HatchField::Description), tui::ColorPair{0x00, 0x00});
  }
}

// The lambdas hold `this`, so the hooks object must stay alive and in place for as long as the
// screen can call them.
void HatchScreenHooks::InstallOn(tui::EntryScreen& screen) {
  screen.SetPreEditHook([this](tui::EntryScreen& s) { PreEdit(s); });
  screen.SetPostEditHook([this](tui::EntryScreen& s) { PostEdit(s); });
  screen.SetErrorHook([this](std::uint8_t unit, std::uint16_t code, std::string_view text) {
    FieldError(unit, code, text);
  });
  screen.Commands().SetHelpRoutine([this](std::uint8_t unit, std::uint16_t field, std::uint16_t helpNumber) {
    Help(unit, field, helpNumber);
  });
}

void HatchScreenHooks::PreEdit(tui::EntryScreen&) {}

void HatchScreenHooks::PostEdit(tui::EntryScreen& screen) {
  if (screen.LastCommand() == tui::Command::Cancel) {
    return;
  }
  switch (static_cast<HatchField>(screen.CurrentField())) {
    case HatchField::FileName:
      if (!support::FileExists(files_, form_.FileName)) {
        Refuse(screen, HatchField::FileName, FileNotFoundText(files_, form_.FileName.Str()));
      }
      break;
    case HatchField::OutboundDir:
      if (!support::DirExists(files_, form_.OutboundDir)) {
        Refuse(screen, HatchField::OutboundDir, form_.OutboundDir.Str() + " existiert nicht");
      }
      break;
    default:
      break;
  }
}

// `text` can view a temporary string of the caller that is gone after this call, so showError_
// must not keep it for later.
void HatchScreenHooks::Refuse(tui::EntryScreen& screen, HatchField field, std::string_view text) {
  showError_(text);
  screen.SetNextField(static_cast<int>(field));
  screen.SetLastCommand(tui::Command::None);
}

void HatchScreenHooks::FieldError(std::uint8_t, std::uint16_t, std::string_view) { beep_(); }

void HatchScreenHooks::Help(std::uint8_t, std::uint16_t, std::uint16_t) {}

std::optional<MissingField> FindMissingField(const HatchForm& form) {
  // The first hit ends the search: with both Description and TicPassword empty, the description is
  // reported, and the password only on a later call.
  for (const RequiredField& required : kRequired) {
    if (required.Text(form).empty()) {
      return required.Missing;
    }
  }
  return std::nullopt;
}

std::optional<MissingField> FindFileNameTooLong(const HatchForm& form) {
  // The entry field takes up to 79 characters, so the limit can be passed by typing: 71 are
  // accepted, 72 are refused.
  if (form.FileName.View().size() > msgbase::kSubjectLength) {
    return kFileNameTooLong;
  }
  return std::nullopt;
}

std::optional<MissingField> FindUnsendableValue(const HatchForm& form) {
  if (const auto refusal = tic::FindUnsendableValue(form)) {
    return MissingField{refusal->Message, refusal->Field};
  }
  return std::nullopt;
}

}  // namespace morvak::driver
