#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "tui/edit_field.h"
#include "tui/commands.h"
#include "tui/field_editor_binding.h"
#include "tui/picture.h"
#include "tui/push_button.h"
#include "tui/static_text.h"

namespace morvak::tui {

// One command read while a dialog box is processed: the command number, the
// key that gave it and, for a mouse click, the box-relative cell (1-based).
struct DialogInput {
  std::uint16_t Command = kCmdNone;
  std::uint16_t Key = 0;
  int Column = 0;
  int Row = 0;
};

// Control colour roles of a dialog box, the order of its 11-pair control
// colour set.
enum class ControlColor : std::uint8_t {
  HotKeyText = 0,    // reserved for hot keys in static texts
  Button = 1,
  DefaultButton = 2,
  ButtonHotKey = 3,
  FocusedButton = 4,
  ButtonShadow = 5,  // reserved
  Disabled = 6,      // reserved
  Field = 7,
  FieldPrompt = 8,   // reserved
  EditedField = 9,   // reserved
  FocusedField = 10,
};

// A modal box of static texts, push buttons and at most one edit field. The
// focus moves between the buttons and the field; processing ends on a
// pressed button's command, on 3 (accept), 4 (cancel), 5, commands from 200
// upward and on mouse clicks that no control takes (6, 134). Owned by the
// call that builds it.
class DialogBox {
 public:
  // Unit code, error code and text of an error the box reports.
  using ErrorRoutine = std::function<void(std::uint8_t, std::uint16_t, std::string_view)>;
  using HelpRoutine = std::function<void(std::uint16_t helpIndex)>;

  // `innerWidth` x `innerHeight` is the area the control coordinates refer to.
  DialogBox(int innerWidth, int innerHeight);
  DialogBox(const DialogBox&) = delete;
  DialogBox& operator=(const DialogBox&) = delete;

  // Adding a control outside the area records error 8301 and adds nothing.
  void AddStaticText(int row, int column, std::string_view text);
  // Gives the button's number (0-based) or -1. A new default button takes
  // the default from an earlier one.
  int AddButton(std::string_view label, int column, int row, int width, std::uint16_t command,
                std::uint16_t helpIndex = 0, bool isDefault = false);
  // The box's one edit field; a second one records error 8300.
  bool AddEditField(int row, int column, std::size_t width, Picture picture, TextBinding binding,
                    std::uint16_t helpIndex = 0);

  const std::vector<StaticText>& Texts() const { return texts_; }
  const std::vector<PushButton>& Buttons() const { return buttons_; }
  EditField* Field() { return field_.get(); }
  const EditField* Field() const { return field_.get(); }

  // Focus: a button number, or FieldFocus for the edit field; -1 when the
  // box has no control.
  static constexpr int kFieldFocus = -2;
  int Focus() const { return focus_; }
  void FocusField();
  void FocusButton(int button);

  void SetErrorRoutine(ErrorRoutine routine) { error_ = std::move(routine); }
  void SetHelpRoutine(HelpRoutine help) { help_ = std::move(help); }
  void SetBell(std::function<void()> bell) { bell_ = std::move(bell); }

  // 0, or the toolkit error code of the last failure in building the box.
  std::uint16_t ErrorStatus() const { return errorStatus_; }

  // Begins a processing pass: reads the bound text again.
  void Start();
  // Handles one command; gives the command that ends the processing, if any.
  std::optional<std::uint16_t> Process(const DialogInput& input);

 private:
  bool Fits(int row, int column, int width) const;
  std::vector<int> FocusOrder() const;
  void MoveFocus(int direction);
  std::optional<std::uint16_t> Press(int button);
  std::optional<std::uint16_t> Enter();
  std::optional<std::uint16_t> Click(const DialogInput& input);
  std::optional<int> HotKeyButton(std::uint16_t key) const;
  bool EditInField(const DialogInput& input);
  // False (and the error reported) when the focused field holds a character
  // its picture does not admit.
  bool FieldMayBeLeft();
  std::uint16_t FocusedHelpIndex() const;
  void Bell() const;

  int innerWidth_;
  int innerHeight_;
  std::vector<StaticText> texts_;
  std::vector<PushButton> buttons_;
  std::unique_ptr<EditField> field_;
  int focus_ = -1;
  std::uint16_t errorStatus_ = 0;
  ErrorRoutine error_;
  HelpRoutine help_;
  std::function<void()> bell_;
};

}  // namespace morvak::tui
