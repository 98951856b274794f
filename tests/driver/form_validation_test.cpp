/*
 * Checks that FindMissingField names the first empty required field of a HatchForm, with its
 * message and its HatchField, and returns an empty optional if none is empty. Each test starts
 * from FilledForm and clears fields, so a report can only come from what that test cleared.
 */
#include "driver/hatch_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/cp437.h"

namespace morvak::driver {
namespace {

using tic::HatchField;
using tic::HatchForm;

// Fills exactly the seven required fields. Replaces, SenderName and OutboundDir are left out on
// purpose: the table tests thereby run with the optional fields unset. A new required field has to
// be added here, or the other tests would report it instead of theirs.
HatchForm FilledForm() {
  HatchForm form;
  form.FileName = "hatch/FILE.ZIP";
  form.Description = "Neue Datei";
  form.RecipientName = "Hans Muster";
  form.RecipientAddress = "2:240/100";
  form.FileArea = "DEMOFILES";
  form.SenderAddress = "2:240/5.7";
  form.TicPassword = "GEHEIM";
  return form;
}

struct EmptyCase {
  const char* name;
  // A plain function pointer is enough, since the lambdas in the table capture nothing and convert
  // to it.
  void (*Empty)(HatchForm&);
  std::string_view message;
  HatchField field;
};

class EmptyRequiredField : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyRequiredField, IsReportedWithItsFieldNumber) {
  HatchForm form = FilledForm();
  GetParam().Empty(form);
  // The extra parentheses are needed: the preprocessor does not treat braces as grouping, and the
  // comma inside them would split the macro argument.
  EXPECT_EQ(FindMissingField(form), (MissingField{GetParam().message, GetParam().field}));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EmptyRequiredField,
    ::testing::Values(
        EmptyCase{"FileName", [](HatchForm& f) { f.FileName.Clear(); },
                  "Es muss ein Dateiname angegeben werden"_cp437, HatchField::FileName},
        EmptyCase{"Description", [](HatchForm& f) { f.Description.Clear(); },
                  "Es muss eine Beschreibung angegeben werden"_cp437, HatchField::Description},
        EmptyCase{"RecipientName", [](HatchForm& f) { f.RecipientName.Clear(); },
                  "Es muss eine Empfängername angegeben werden"_cp437, HatchField::RecipientName},
        EmptyCase{"RecipientAddress", [](HatchForm& f) { f.RecipientAddress.Clear(); },
                  "Es muss eine Zieladresse angegeben werden"_cp437, HatchField::RecipientAddress},
        EmptyCase{"FileArea", [](HatchForm& f) { f.FileArea.Clear(); },
                  "Es muss eine FileArea angegeben werden"_cp437, HatchField::FileArea},
        EmptyCase{"SenderAddress", [](HatchForm& f) { f.SenderAddress.Clear(); },
                  "Es muss eine Senderadresse angegeben werden"_cp437, HatchField::SenderAddress},
        EmptyCase{"TicPassword", [](HatchForm& f) { f.TicPassword.Clear(); },
                  "Es muss ein TIC-Passwort angegeben werden"_cp437, HatchField::TicPassword}),
    [](const auto& info) { return std::string(info.param.name); });

// Clears the fields in reverse order, then fills them one at a time, so the report must move from
// FileName to Description to TicPassword. This shows that the order is fixed by the function and
// not by which field was emptied first.
TEST(FindMissingField, ReportsOnlyTheFirstInCheckingOrder) {
  HatchForm form = FilledForm();
  form.TicPassword.Clear();
  form.Description.Clear();
  form.FileName.Clear();
  EXPECT_EQ(FindMissingField(form)->Field, HatchField::FileName);
  form.FileName = "x";
  EXPECT_EQ(FindMissingField(form)->Field, HatchField::Description);
  form.Description = "y";
  EXPECT_EQ(FindMissingField(form)->Field, HatchField::TicPassword);
}

TEST(FindMissingField, OptionalFieldsMayStayEmpty) {
  HatchForm form = FilledForm();
  form.Replaces.Clear();
  form.SenderName.Clear();
  form.OutboundDir.Clear();
  EXPECT_EQ(FindMissingField(form), std::nullopt);
}

}  // namespace
}  // namespace morvak::driver
